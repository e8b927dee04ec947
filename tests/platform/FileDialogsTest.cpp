// The open-file dialog service: the program's filter list in Qt's syntax, and
// the real Qt dialog driven as a user would, choosing a file or cancelling.

#include "platform/FileDialogs.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>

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

namespace {

// Answers the file dialog that opens next as a user does: types the file's
// full path into its name field and confirms, or cancels when there is no
// file. Polls, since the dialog opens inside the call under test, and goes
// on until the dialog has closed.
class DialogAnswer
{
public:
    explicit DialogAnswer(QString file) : m_file(std::move(file))
    {
        QObject::connect(&m_poll, &QTimer::timeout, [this] { answer(); });
        m_poll.start(20);
    }
    QStringList filtersSeen;

private:
    void answer()
    {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *dialog = qobject_cast<QFileDialog *>(w);
            if (!dialog || !dialog->isVisible())
                continue;
            filtersSeen = dialog->nameFilters();
            if (m_file.isEmpty()) {
                dialog->reject();
            } else {
                auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
                ASSERT_NE(name, nullptr);
                name->setText(m_file);
                QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
            }
            return;
        }
    }

    QString m_file;
    QTimer m_poll;
};

} // namespace

TEST(FileDialogs, QtDialogReturnsTheChosenFileOrNothing)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("clip.rmvb");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    QtFileDialogs dialogs;
    {
        DialogAnswer choose(path);
        EXPECT_EQ(dialogs.openFile(nullptr, "打开影音文件", "Real(*.rm)|*.rm;*.rmvb|All|*.*|"), path);
        EXPECT_EQ(choose.filtersSeen, (QStringList{"Real(*.rm) (*.rm *.rmvb)", "All (*.*)"}));
    }
    DialogAnswer cancel{QString()};
    EXPECT_EQ(dialogs.openFile(nullptr, "打开影音文件", "All|*.*|"), std::nullopt);
}
