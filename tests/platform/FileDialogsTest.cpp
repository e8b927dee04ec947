// The open-file dialog service: the program's filter list in Qt's syntax, and
// the real Qt dialog driven as a user would, choosing a file or cancelling.

#include "platform/FileDialogs.h"
#include "platform/QtTranslations.h"
#include "support/FileDialogAnswer.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QTranslator>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kestova;

// Each description|patterns pair becomes "description (patterns)", with the semicolons turned into
// spaces. The description is kept as it is, even when it already holds its own bracketed patterns.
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
    // A trailing description with no patterns after it is dropped.
    EXPECT_EQ(qtFileFilters("A|*.a|B"), QStringList{"A (*.a)"});
    // An empty string gives no filters at all.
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
        // While this answer lives, its filtersSeen holds the filters the dialog offered. The next
        // lines check that they are in Qt syntax and in the same order.
        test::FileDialogAnswer choose(path);
        EXPECT_EQ(dialogs.openFile(nullptr, "打开影音文件", "Real(*.rm)|*.rm;*.rmvb|All|*.*|"), path);
        EXPECT_EQ(choose.filtersSeen, (QStringList{"Real(*.rm) (*.rm *.rmvb)", "All (*.*)"}));
    }
    // With an empty path the dialog is cancelled, so openFile gives nullopt.
    test::FileDialogAnswer cancel{QString()};
    EXPECT_EQ(dialogs.openFile(nullptr, "打开影音文件", "All|*.*|"), std::nullopt);
}

TEST(FileDialogs, QtsOwnTextsFollowTheSystemLocale)
{
    struct Case
    {
        const char *posixName;
        const char *lookIn, *open, *cancel;
    };
    // zh_SG expects the same simplified texts as zh_CN, and zh_TW expects traditional ones.
    const Case cases[] = {
        {"zh_CN.UTF-8", "查找范围：", "打开(&O)", "取消"},
        {"zh_SG.UTF-8", "查找范围：", "打开(&O)", "取消"},
        {"zh_TW.UTF-8", "尋找於：", "開啟(&O)", "取消"},
        {"C", "Look in:", "&Open", "Cancel"},
    };
    // Both the value and whether LC_ALL was set at all are kept, so that an unset variable is
    // unset again rather than set to empty.
    const QByteArray localeBefore = qgetenv("LC_ALL");
    const bool localeWasSet = qEnvironmentVariableIsSet("LC_ALL");
    QtFileDialogs dialogs;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.posixName);
        // LC_ALL is changed only around the install and restored at once, so later cases and tests
        // see the original environment. The translator that was picked stays installed.
        qputenv("LC_ALL", c.posixName);
        QTranslator *translator = installSystemQtTranslations(*QCoreApplication::instance());
        if (localeWasSet)
            qputenv("LC_ALL", localeBefore);
        else
            qunsetenv("LC_ALL");
        // Only the "C" locale gets no translator. Each Chinese locale gets one.
        EXPECT_EQ(translator != nullptr, std::string(c.posixName) != "C");

        QString lookIn, open, cancel;
        // openFile blocks in the dialog's modal loop, so a 20 ms timer looks for the visible
        // QFileDialog. It reads the label and button texts by their object names and then rejects
        // the dialog, so openFile returns nullopt.
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                auto *dialog = qobject_cast<QFileDialog *>(w);
                if (!dialog || !dialog->isVisible())
                    continue;
                lookIn = dialog->findChild<QLabel *>(QStringLiteral("lookInLabel"))->text();
                auto *buttons = dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
                open = buttons->button(QDialogButtonBox::Open)->text();
                cancel = buttons->button(QDialogButtonBox::Cancel)->text();
                dialog->reject();
            }
        });
        poll.start(20);
        EXPECT_EQ(dialogs.openFile(nullptr, "打开影音文件", "All|*.*|"), std::nullopt);
        EXPECT_EQ(lookIn, QString::fromUtf8(c.lookIn));
        EXPECT_EQ(open, QString::fromUtf8(c.open));
        EXPECT_EQ(cancel, QString::fromUtf8(c.cancel));
        // The translator is removed and deleted so that the next locale's texts do not layer over
        // this one's.
        if (translator) {
            QCoreApplication::removeTranslator(translator);
            delete translator;
        }
    }
}
