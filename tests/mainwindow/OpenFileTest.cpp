// The open-media dialog with real events over a main window and recording
// players: its design, confirming, the empty-input message, browsing, and
// dragging it away by its prompt.

#include "TVscreenTestSupport.h"

#include "catalogue/ChannelCatalogue.h"
#include "mainwindow/OpenFile.h"
#include "mainwindow/PointerState.h"
#include "mainwindow/TVscreenPlayback.h"
#include "platform/FileDialogs.h"
#include "platform/StatisticsRequest.h"
#include "playback/VolumeState.h"
#include "widgets/PictureBox.h"
#include "widgets/SkinImage.h"

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTimer>

#include <gtest/gtest.h>

using namespace kestova;
using namespace kestova::test;

namespace {

class RecordingFileDialogs final : public FileDialogs
{
public:
    // Records each title and the filter string, and returns the preset answer; an empty optional
    // stands for a cancelled dialog.
    std::optional<QString> openFile(QWidget *, const QString &title, const QString &filters) override
    {
        titles << title;
        lastFilters = filters;
        return answer;
    }
    std::optional<QString> answer;
    QStringList titles;
    QString lastFilters;
};

class NoStatistics final : public StatisticsRequest
{
public:
    // Keeps every URL sent, so a test can check that none went out.
    void send(const QUrl &url) override { sent << url; }
    QList<QUrl> sent;
};

struct DialogFixture : ScreenFixture
{
    // The locale feeds both the window fixture and the rule used by the playback and the dialog,
    // so a Taiwan fixture shows its texts through markBig5.
    explicit DialogFixture(std::uint32_t locale = LocaleChinesePrc)
        : ScreenFixture(locale), rule{locale, markBig5}
    {
        playback = new TVscreenPlayback(*screen, catalogue, volume, pointer, rule, &statistics);
        dialog = std::make_unique<OpenFile>(playback->playback().openMedia(), dialogs, rule);
        screen->setOpenFileDialog(dialog.get());
        // Ties the dialog's detached signal to stopping Timer6, which the drag test checks.
        QObject::connect(dialog.get(), &OpenFile::detached, screen->controls().Timer6, &QTimer::stop);
        start();
    }
    ~DialogFixture() { dialog.reset(); }

    void show()
    {
        press(screen->controls().tv_open);
        // The open image toggles the dialog; the wait returns once the dialog is on screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    }
    // A click in the dialog as the window system delivers it: the pointer
    // comes over the control, then the button goes down and up.
    void clickIn(QWidget *w)
    {
        QWindow *handle = w->window()->windowHandle();
        const QPoint centre = w->mapTo(w->window(), w->rect().center());
        // Moving to (1, 1) first and then to the centre gives the control a pointer entry before
        // the press. Both the cursor and the window get each move.
        QCursor::setPos(w->window()->mapToGlobal(QPoint(1, 1)));
        QTest::mouseMove(handle, QPoint(1, 1));
        QCursor::setPos(w->window()->mapToGlobal(centre));
        QTest::mouseMove(handle, centre);
        QTest::mouseClick(handle, Qt::LeftButton, {}, centre);
        QCoreApplication::processEvents();
    }

    const LocaleRule rule;
    ChannelCatalogue catalogue;
    VolumeState volume{40, false};
    PointerState pointer;
    NoStatistics statistics;
    RecordingFileDialogs dialogs;
    TVscreenPlayback *playback = nullptr;
    std::unique_ptr<OpenFile> dialog;
};

// Accepts the next message box and returns its text.
QString acceptNextMessageBox(const std::function<void()> &trigger)
{
    QString text;
    // The timer is set before trigger runs, so it can fire while a modal box waits inside trigger.
    // With no modal box active at that moment, the text stays empty.
    QTimer::singleShot(50, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            text = box->text();
            box->accept();
        }
    });
    trigger();
    return text;
}

} // namespace

TEST(OpenFileDialog, DesignedTextsAndOptions)
{
    DialogFixture f;
    OpenFile &d = *f.dialog;
    // The dialog stays on top, starts hidden and has the first player option checked.
    EXPECT_TRUE(d.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.BrwFile()->Caption(), "浏览");
    EXPECT_EQ(d.BrwFile()->toolTip(), "选择文件进行播放");
    EXPECT_EQ(d.FileOK()->Caption(), "确定");
    EXPECT_EQ(d.CancelFile()->Caption(), "取消");
    EXPECT_EQ(d.MediaSelect(0)->text(), "MediaPlay");
    EXPECT_EQ(d.MediaSelect(0)->toolTip(), "播放wmv、asf、asx、avi、mpg、mpeg、mp3、swf");
    EXPECT_EQ(d.MediaSelect(1)->text(), "RealOne");
    EXPECT_EQ(d.MediaSelect(1)->toolTip(), "播放rmvb、rm");
    EXPECT_TRUE(d.MediaSelect(0)->isChecked());
    EXPECT_EQ(d.PromptTip()->text(), "请输入您所要播放计算机或者网络上的媒体文件的路径");

    DialogFixture taiwan(LocaleChineseTaiwan);
    // Taiwan passes texts through markBig5, but option names such as "RealOne" stay as they are.
    EXPECT_EQ(taiwan.dialog->FileOK()->Caption(), markBig5("确定"));
    EXPECT_EQ(taiwan.dialog->PromptTip()->text(), markBig5("请输入您所要播放计算机或者网络上的媒体文件的路径"));
    EXPECT_EQ(taiwan.dialog->MediaSelect(1)->text(), "RealOne");
}

TEST(OpenFileDialog, TypedUrlPlaysInTheChosenPlayerAndTheDialogGoes)
{
    DialogFixture f;
    f.show();
    QTest::keyClicks(f.dialog->MovieUrl(), "http://127.0.0.1:9/news/clip.asf");
    // OK hides the dialog, plays in the first player, titles the window "Kestova---" plus the
    // URL's last segment and sends no statistics.
    f.clickIn(f.dialog->FileOK());
    EXPECT_FALSE(f.dialog->isVisible());
    EXPECT_EQ(f.TVPlayer.url, "http://127.0.0.1:9/news/clip.asf");
    EXPECT_EQ(f.screen->windowTitle(), "Kestova---clip.asf");
    EXPECT_EQ(f.playback->playback().state().OpenMode, "local");
    EXPECT_TRUE(f.statistics.sent.isEmpty());
    // The text stays for the next time.
    EXPECT_EQ(f.dialog->MovieUrl()->text(), "http://127.0.0.1:9/news/clip.asf");

    // The second option sends what no rule knows to the second player, with
    // the level of the slider. (The main window, active again once the
    // dialog went, shows it at the next press.)
    f.activate();
    f.show();
    f.clickIn(f.dialog->MediaSelect(1));
    ASSERT_TRUE(f.dialog->MediaSelect(1)->isChecked());
    // With the second option checked, the same URL goes to TVPlayer2 at the VolumeState level of
    // 40, and Maskit2 is shown.
    f.clickIn(f.dialog->FileOK());
    EXPECT_EQ(f.TVPlayer2.source, "http://127.0.0.1:9/news/clip.asf");
    EXPECT_EQ(f.TVPlayer2.volumeValue, 40);
    EXPECT_TRUE(f.screen->controls().Maskit2->isVisibleTo(f.screen.get()));
}

TEST(OpenFileDialog, AnInputFromOutsideIsConfirmedAsATypedOne)
{
    // A file on the command line or dropped on the window: the dialog never
    // shows, the players start as for a confirmed input, and the desktop's
    // controls hear of it.
    DialogFixture f;
    QSignalSpy opened(f.dialog.get(), &OpenFile::mediaOpened);
    // The surrounding spaces are trimmed before the input reaches TVPlayer2, and mediaOpened
    // carries the trimmed text.
    f.dialog->openInput(QStringLiteral(" http://127.0.0.1:9/films/movie.rm "));
    EXPECT_EQ(f.TVPlayer2.source, "http://127.0.0.1:9/films/movie.rm");
    EXPECT_FALSE(f.dialog->isVisible());
    ASSERT_EQ(opened.count(), 1);
    EXPECT_EQ(opened.first().first().toString(), "http://127.0.0.1:9/films/movie.rm");

    // Nothing to open: the message, and nothing opened.
    const QString shown = acceptNextMessageBox([&] { f.dialog->openInput(QStringLiteral("  ")); });
    EXPECT_EQ(shown, "请输入您所要播放计算机或者网络上的媒体文件的路径！");
    // The blank input adds no signal: mediaOpened has still fired only once.
    EXPECT_EQ(opened.count(), 1);
}

TEST(OpenFileDialog, EmptyInputAsksForAPathAndStays)
{
    DialogFixture f;
    f.show();
    QTest::keyClicks(f.dialog->MovieUrl(), "   ");
    // Clearing ownCalls first keeps earlier calls out, so only what the click caused is checked.
    f.TVPlayer.ownCalls.clear();
    const QString shown = acceptNextMessageBox([&] { f.clickIn(f.dialog->FileOK()); });
    EXPECT_EQ(shown, "请输入您所要播放计算机或者网络上的媒体文件的路径！");
    // The dialog stays open after the message, so the input can be corrected.
    EXPECT_TRUE(f.dialog->isVisible());
    EXPECT_TRUE(f.TVPlayer.ownCalls.isEmpty()) << f.TVPlayer.ownCalls.join(' ').toStdString();
}

TEST(OpenFileDialog, BrowseFillsThePathUnlessCancelled)
{
    DialogFixture f;
    f.show();
    f.dialog->MovieUrl()->setText("http://before");
    f.dialogs.answer.reset();
    f.clickIn(f.dialog->BrwFile());
    EXPECT_EQ(f.dialog->MovieUrl()->text(), "http://before");
    // One browse so far, carrying its title and the dialog's own filter string.
    ASSERT_EQ(f.dialogs.titles, QStringList{"打开影音文件"});
    EXPECT_EQ(f.dialogs.lastFilters, OpenFile::browseFilters());

    f.dialogs.answer = QStringLiteral("/home/user/Videos/film.rmvb");
    f.clickIn(f.dialog->BrwFile());
    // A chosen file replaces the field's text.
    EXPECT_EQ(f.dialog->MovieUrl()->text(), "/home/user/Videos/film.rmvb");
}

TEST(OpenFileDialog, DraggingThePromptMovesTheDialogAndDetachesIt)
{
    DialogFixture f;
    f.show();
    ASSERT_TRUE(f.screen->controls().Timer6->isActive());
    QSignalSpy detached(f.dialog.get(), &OpenFile::detached);
    QLabel *tip = f.dialog->PromptTip();
    QWindow *handle = f.dialog->windowHandle();
    // A point 10 right and 5 down inside the prompt label, in the dialog's coordinates.
    const QPoint grab = tip->mapTo(f.dialog.get(), QPoint(10, 5));
    const QPoint before = f.dialog->pos();
    QTest::mousePress(handle, Qt::LeftButton, {}, grab);
    // The press alone detaches the dialog, exactly once, and stops Timer6.
    EXPECT_EQ(detached.count(), 1);
    EXPECT_FALSE(f.screen->controls().Timer6->isActive());
    QTest::mouseMove(handle, grab + QPoint(30, 20));
    QCoreApplication::processEvents();
    // The dialog moves by exactly the pointer's offset, (30, 20).
    EXPECT_EQ(f.dialog->pos(), before + QPoint(30, 20));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, grab + QPoint(30, 20));
    // Released: moves no longer carry it.
    const QPoint dropped = f.dialog->pos();
    QTest::mouseMove(handle, grab + QPoint(60, 60));
    EXPECT_EQ(f.dialog->pos(), dropped);

    // The open image shows it beside the window again and follows it.
    f.press(f.screen->controls().tv_open); // hides
    f.press(f.screen->controls().tv_open); // shows
    // Showing the dialog again through the open image restarts Timer6.
    EXPECT_TRUE(f.screen->controls().Timer6->isActive());
}

TEST(OpenFileDialog, CancelHides)
{
    DialogFixture f;
    f.show();
    f.clickIn(f.dialog->CancelFile());
    EXPECT_FALSE(f.dialog->isVisible());
    // Cancel hides the dialog without opening anything.
    EXPECT_TRUE(f.TVPlayer.url.isEmpty());
}

TEST(OpenFileDialog, EscCancelsWhereverTheFocusIs)
{
    DialogFixture f;
    for (QWidget *focus : std::initializer_list<QWidget *>{f.dialog->MovieUrl(), f.dialog->FileOK(),
                                                           f.dialog->MediaSelect(1)}) {
        f.show();
        f.dialog->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(f.dialog.get()));
        // Esc is expected to hide the dialog and play nothing, whether the field, the OK button or
        // the second option holds the focus.
        focus->setFocus();
        QTest::keyClick(f.dialog->windowHandle(), Qt::Key_Escape);
        EXPECT_FALSE(f.dialog->isVisible()) << focus->objectName().toStdString();
        EXPECT_TRUE(f.TVPlayer.url.isEmpty());
        f.press(f.screen->controls().tv_open); // the main window's toggle, as after 取消
    }
}
