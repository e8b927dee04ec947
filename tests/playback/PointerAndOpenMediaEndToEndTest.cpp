// End to end over the real window and players, with clips served on
// 127.0.0.1: reaching the last of 1000 channels with the scroll bar and the
// wheel, seeking and the volume slider, and the open-media dialog with a
// typed URL, an .rm clip, a local file chosen in the file dialog and a file
// no player can read.

#include "MediaSuite.h"
#include "PlayerWindow.h"
#include "support/FileDialogAnswer.h"
#include "support/PointerMove.h"
#include "support/SilentTcpServer.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QRadioButton>
#include <QWheelEvent>

#include <gtest/gtest.h>

using namespace kestova;
using namespace kestova::test;

namespace {

// 999 channels on a closed port, then the live stream as channel 1000.
QString thousandChannels(const QString &live)
{
    QStringList records;
    const int closed = MediaFixture::closedPort();
    for (int k = 1; k < 1000; ++k)
        records << QStringLiteral("C%1|http://127.0.0.1:%2/%1.ts|m").arg(k).arg(closed);
    records << QStringLiteral("Last|%1|m").arg(live);
    return records.join(QStringLiteral("##"));
}

class PointerAndOpenMedia : public MediaSuite
{
protected:
    void SetUp() override { ASSERT_TRUE(media->ok()) << media->error().toStdString(); }

    static bool inView(PlayerWindow &w, int k)
    {
        const QWidget *button = w.window.ChangeChannel(k);
        const QRect rect(button->mapTo(w.window.controls().Picture5, QPoint(0, 0)), button->size());
        return w.window.controls().Picture5->rect().contains(rect);
    }
    static void press(PlayerWindow &w, QWidget *control, QPoint inside)
    {
        QTest::mousePress(w.window.windowHandle(), Qt::LeftButton, {}, control->mapTo(&w.window, inside));
        QCoreApplication::processEvents();
    }
    static void moveTo(PlayerWindow &w, QWidget *control, QPoint inside)
    {
        QTest::mouseMove(w.window.windowHandle(), control->mapTo(&w.window, inside));
        QCoreApplication::processEvents();
    }
    static void release(PlayerWindow &w, QWidget *control, QPoint inside)
    {
        QTest::mouseRelease(w.window.windowHandle(), Qt::LeftButton, {}, control->mapTo(&w.window, inside));
        QCoreApplication::processEvents();
    }
    static void wheelDown(QWidget *over)
    {
        const QPointF at = over->rect().center();
        QWheelEvent event(at, over->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(over, &event);
        QCoreApplication::processEvents();
    }
    static void backToTop(PlayerWindow &w)
    {
        LayoutModel m = w.window.layout();
        m.s3.rect.Top = m.s1.rect.Height;
        m.morechannel.rect.Top = 0;
        w.window.setLayout(m);
        ASSERT_TRUE(inView(w, 1));
    }
    // A click in the open-media dialog: the pointer is put over the control
    // and left there for the window system's own enter and motion events,
    // then the button goes down and up.
    static void clickInDialog(PlayerWindow &w, QWidget *control)
    {
        QWindow *handle = w.openFile->windowHandle();
        const QPoint p = control->mapTo(w.openFile.get(), control->rect().center());
        test::movePointerTo(w.openFile->mapToGlobal(p));
        QTest::mouseMove(handle, p);
        QTest::mousePress(handle, Qt::LeftButton, {}, p);
        QTest::mouseRelease(handle, Qt::LeftButton, {}, p);
        QCoreApplication::processEvents();
    }
    // Types into the dialog and presses 确定, as the user does.
    static void openMedia(PlayerWindow &w, const QString &text, int option = 0)
    {
        OpenFile &dialog = *w.openFile;
        if (!dialog.isVisible()) {
            w.window.activateWindow();
            QEvent activate(QEvent::WindowActivate);
            QCoreApplication::sendEvent(&w.window, &activate);
            w.click(w.window.controls().tv_open);
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        }
        dialog.MediaSelect(option)->setChecked(true);
        dialog.MovieUrl()->clear();
        QTest::keyClicks(dialog.MovieUrl(), text);
        clickInDialog(w, dialog.FileOK());
    }
};

} // namespace

TEST_F(PointerAndOpenMedia, TheLastOfAThousandChannelsIsReachedAndPlays)
{
    PlayerWindow w(thousandChannels(media->url("live.ts")));
    const TVscreenControls &ui = w.window.controls();
    ASSERT_EQ(w.window.channelCount(), 1000);
    ASSERT_FALSE(inView(w, 1000));

    // Holding the down arrow.
    press(w, ui.s2, {5, 5});
    EXPECT_TRUE(QTest::qWaitFor([&] { return inView(w, 1000); }, 20000));
    release(w, ui.s2, {5, 5});
    EXPECT_FALSE(ui.Timer4->isActive());

    // Dragging the thumb down past the end of the track.
    backToTop(w);
    press(w, ui.s3, {5, 5});
    moveTo(w, ui.s3, {5, 60});
    moveTo(w, ui.s3, {5, 3000});
    release(w, ui.s3, {5, 5});
    EXPECT_TRUE(inView(w, 1000));

    // The wheel over the channel buttons.
    backToTop(w);
    for (int notch = 0; notch < 400 && !inView(w, 1000); ++notch)
        wheelDown(w.window.ChangeChannel(1));
    ASSERT_TRUE(inView(w, 1000));

    w.click(w.window.ChangeChannel(1000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.wmp.playState() == WmpControl::Playing; }, kPlayTimeoutMs))
        << w.info().toStdString();
    EXPECT_EQ(w.window.windowTitle(), "Kestova---Last");
}

TEST_F(PointerAndOpenMedia, TypedUrlPlaysAndTheSliderSetsTheVolume)
{
    PlayerWindow w(QStringLiteral("Live|%1|m").arg(media->url("live.ts")));
    openMedia(w, media->url("clip.mp4"));
    EXPECT_FALSE(w.openFile->isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.wmp.playState() == WmpControl::Playing; }, kPlayTimeoutMs));
    EXPECT_EQ(w.window.windowTitle(), "Kestova---clip.mp4");
    // The length arrives with the engine's next property report.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.wmp.duration() > 4.0; }, 5000)) << w.wmp.duration();

    // A drag draws the bar to the pointer. (This test server has no ranges,
    // so libmpv cannot seek the clip; the seek is checked on a local file.)
    QWidget *bar = w.window.controls().Picture3;
    const int x = int(w.window.controls().Picture1->width() * 0.8);
    press(w, bar, {5, 5});
    moveTo(w, bar, {x, 5});
    release(w, bar, {x, 5});
    EXPECT_FALSE(w.window.controls().Picture3->drawing().empty());

    // The volume slider sets the engine's volume.
    QWidget *slider = w.window.controls().vol1;
    press(w, slider, {10, 3});
    moveTo(w, slider, {slider->width() / 4, 3});
    release(w, slider, {slider->width() / 4, 3});
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.wmp.volume() == 25; }, 3000)) << w.wmp.volume();
    EXPECT_EQ(w.volume.VolumeLevel, 25);
}

TEST_F(PointerAndOpenMedia, AnRmUrlGoesToTheSecondPlayer)
{
    PlayerWindow w(QStringLiteral("Live|%1|m").arg(media->url("live.ts")));
    openMedia(w, media->url("clip.rm"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.real.GetPlayState() == RealControl::Playing; }, kPlayTimeoutMs));
    EXPECT_EQ(w.window.windowTitle(), "Kestova");
    EXPECT_TRUE(w.window.controls().TVPlayer2Video->isVisible());
    EXPECT_NE(w.wmp.playState(), WmpControl::Playing);
}

TEST_F(PointerAndOpenMedia, ALocalFileChosenInTheFileDialogIsOnDemand)
{
    PlayerWindow w(QStringLiteral("Live|%1|m").arg(media->url("live.ts")));
    const QString file = QDir(media->folder()).filePath("clip.mp4");
    w.click(w.window.controls().tv_open);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.openFile.get()));
    {
        FileDialogAnswer answer(file);
        // The pointer is put over the button and left there for the window
        // system's own enter and motion events, then the button is clicked.
        clickInDialog(w, w.openFile->BrwFile());
        EXPECT_TRUE(QTest::qWaitFor([&] { return w.openFile->MovieUrl()->text() == file; }, 10000));
    }
    // Enter in the text field confirms as 确定 does. (On the offscreen
    // platform a synthetic press right after the modal file dialog loses its
    // release, so this test confirms by key; the others press 确定.)
    QTest::keyClick(w.openFile->MovieUrl(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.wmp.playState() == WmpControl::Playing; }, kPlayTimeoutMs));
    EXPECT_TRUE(w.playback->playback().state().OnDemand);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.wmp.duration() > 4.0; }, 5000)) << w.wmp.duration();

    // Stop pauses an on-demand file; play goes on.
    w.click(w.window.controls().tv_stop);
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.wmp.playState() == WmpControl::Paused; }, 5000))
        << w.wmp.playState();
    w.click(w.window.controls().tv_play);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.wmp.playState() == WmpControl::Playing; }, 5000))
        << w.wmp.playState();

    // A drag to four fifths of the strip jumps to the clip's fifth second,
    // well ahead of where the clip would stand had it only played on, and
    // the clock jumps with it at its next tick.
    QWidget *bar = w.window.controls().Picture3;
    const int x = int(w.window.controls().Picture1->width() * 0.8);
    const double before = w.wmp.currentPosition();
    QElapsedTimer sinceDrag;
    sinceDrag.start();
    press(w, bar, {5, 5});
    moveTo(w, bar, {x, 5});
    release(w, bar, {x, 5});
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.wmp.currentPosition() > 3.5; }, 3000)) << w.wmp.currentPosition();
    const double playedOn = before + double(sinceDrag.elapsed()) / 1000.0;
    EXPECT_GT(w.wmp.currentPosition(), playedOn + 1.5) << "from " << before << " after " << sinceDrag.elapsed() << " ms";
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.clock() >= "00:03"; }, 2000)) << w.clock().toStdString();
}

TEST_F(PointerAndOpenMedia, AnUnreadableFileIsReportedOnceThenChannelsTalkAgain)
{
    PlayerWindow w(QStringLiteral("Live|%1|m").arg(media->url("live.ts")));
    StatusLog status(w.window.controls().info);
    openMedia(w, media->url("garbage.mp4"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.info() == "播放出错！文件无法识别或无法访问。"; }, kPlayTimeoutMs))
        << status.dump();
    status.sample(); // the wait may have seen the text before the log's own poll
    EXPECT_TRUE(w.playback->playback().state().OpenMode.isEmpty());

    w.click(w.window.ChangeChannel(1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return RateText.match(w.info()).hasMatch(); }, kPlayTimeoutMs))
        << status.dump();
    status.sample();
    EXPECT_EQ(status.texts().count("播放出错！文件无法识别或无法访问。"), 1) << status.dump();
}

TEST_F(PointerAndOpenMedia, AServerThatNeverAnswersATypedAddressIsReportedAfterTheTimeout)
{
    // MMS over TCP typed into the dialog, to a server that takes the
    // connection and says nothing: the player gives it up after its network
    // time-out (5 s here), as it does a silent HTTP server, and the dialog's
    // start reports its error.
    SilentTcpServer silent;
    ASSERT_TRUE(silent.listening());
    PlayerWindow w(QStringLiteral("Live|%1|m").arg(media->url("live.ts")));
    StatusLog status(w.window.controls().info);
    const double timeout = PlayerWindow::config().networkTimeoutSeconds;
    QElapsedTimer clock;
    clock.start();
    openMedia(w, QStringLiteral("mmst://127.0.0.1:%1/live").arg(silent.port()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.info() == "播放出错！文件无法识别或无法访问。"; },
                                int(timeout * 1000) + 10000))
        << status.dump();
    EXPECT_GE(clock.elapsed(), qint64(timeout * 1000 * 0.8));
    EXPECT_LT(clock.elapsed(), qint64(timeout * 1000) + 5000);
    EXPECT_EQ(w.wmp.errorCode(), WmpError::NoResponse) << std::hex << w.wmp.errorCode();
    EXPECT_GE(silent.connections(), 1);
}
