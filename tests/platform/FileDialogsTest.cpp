// The open-file dialog service: the program's filter list in Qt's syntax, and
// the real Qt dialog driven as a user would, choosing a file or cancelling.

#include "platform/FileDialogs.h"
#include "support/FileDialogAnswer.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kestova;

TEST(FileDialogs, BarSeparatedFiltersInQtSyntaxAndOrder)
{
    const QString filters = QStringLiteral(
        "视频文件(*.avi;*.mpg;*.mpeg)|*.avi;*.mpg;*.mpeg|Media文件(*.wmv;*.asf;*.asx)|*.wmv;*.asf;*.asx|"
        "RealOne文件(*.rmvb;*.rm;*.ram)|*.rmvb;*.rm;*.ram|MP3音乐(*.mp3;*.m3u)|*.mp3;*.m3u|"
        "Flash动画(*.swf)|*.swf|所有文件(*.*)|*.*|");
    EXPECT_EQ(qtFileFilters(filters), (QStringList{
                                          "视频文件(*.avi;*.mpg;*.mpeg) (*.avi *.mpg *.mpeg)",
                                          "Media文件(*.wmv;*.asf;*.asx) (*.wmv *.asf *.asx)",
                                          "RealOne文件(*.rmvb;*.rm;*.ram) (*.rmvb *.rm *.ram)",
                                          "MP3音乐(*.mp3;*.m3u) (*.mp3 *.m3u)",
                                          "Flash动画(*.swf) (*.swf)",
                                          "所有文件(*.*) (*.*)",
                                      }));
    // Without the closing bar, and a description without its patterns.
    EXPECT_EQ(qtFileFilters("A|*.a;*.b"), QStringList{"A (*.a *.b)"});
    EXPECT_EQ(qtFileFilters("A|*.a|B"), QStringList{"A (*.a)"});
    EXPECT_TRUE(qtFileFilters("").isEmpty());
}


TEST(FileDialogs, QtDialogReturnsTheChosenFileOrNothing)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("clip.rmvb");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    QtFileDialogs dialogs;
    {
        test::FileDialogAnswer choose(path);
        EXPECT_EQ(dialogs.openFile(nullptr, "打开影音文件", "Real(*.rm)|*.rm;*.rmvb|All|*.*|"), path);
        EXPECT_EQ(choose.filtersSeen, (QStringList{"Real(*.rm) (*.rm *.rmvb)", "All (*.*)"}));
    }
    test::FileDialogAnswer cancel{QString()};
    EXPECT_EQ(dialogs.openFile(nullptr, "打开影音文件", "All|*.*|"), std::nullopt);
}
