// Full screen end to end: the real main window over the real players, with
// the pointer and the keyboard. Under a window manager (the openbox run) the
// window really covers the screen and comes back to where it was; offscreen
// the same rules hold for the window's own state and its controls.

#include "MediaSuite.h"
#include "PlayerWindow.h"

#include "mainwindow/WindowPlacement.h"
#include "widgets/ScreenLayer.h"

#include <gtest/gtest.h>

#include <QScreen>
#include <QTest>
#include <QWindow>

#include <algorithm>

using namespace kestova;
using namespace kestova::test;

namespace {

class FullScreen : public test::MediaSuite
{
protected:
    void SetUp() override { ASSERT_TRUE(media->ok()) << media->error().toStdString(); }
};

// A pointer event as the window system delivers it: to whatever control
// lies on top at the control's centre.
void doubleClick(PlayerWindow &w, const QWidget *control)
{
    QWindow *handle = w.window.windowHandle();
    const QPoint p = control->mapTo(&w.window, control->rect().center());
    QTest::mouseMove(handle, p);
    QTest::mouseDClick(handle, Qt::LeftButton, {}, p);
    QCoreApplication::processEvents();
}

// The window's own place and size while it is not full screen, settled:
// a window manager places a new window a moment after it is shown.
QRect settledGeometry(QWidget &window)
{
    QRect last = window.geometry();
    for (int i = 0; i < 20; ++i) {
        QTest::qWait(50);
        if (window.geometry() == last && i >= 4)
            break;
        last = window.geometry();
    }
    return last;
}

bool waitForGeometry(QWidget &window, const QRect &wanted)
{
    return QTest::qWaitFor([&] { return window.geometry() == wanted; }, 5000);
}

std::string text(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

// Every other control of the window lies under the video, and the video
// covers the whole window: nothing but the picture can be seen.
::testing::AssertionResult onlyTheVideoShows(QWidget &window, QWidget *video)
{
    if (video->parentWidget() != &window)
        return ::testing::AssertionFailure() << "the video left the window";
    if (!video->isVisible())
        return ::testing::AssertionFailure() << "the video is hidden";
    if (video->geometry() != window.rect())
        return ::testing::AssertionFailure()
               << "video at " << text(video->geometry()) << ", window " << text(window.rect());
    const QObjectList &children = window.children();
    const qsizetype at = children.indexOf(video);
    for (qsizetype i = at + 1; i < children.size(); ++i) {
        auto *w = qobject_cast<QWidget *>(children.at(i));
        if (w && !w->isWindow() && w->isVisible())
            return ::testing::AssertionFailure() << w->metaObject()->className() << " "
                                                 << w->objectName().toStdString() << " lies over the video";
    }
    return ::testing::AssertionSuccess();
}

bool isAbove(const QWidget *upper, const QWidget *lower)
{
    const QObjectList &children = upper->parentWidget()->children();
    return children.indexOf(const_cast<QWidget *>(upper)) > children.indexOf(const_cast<QWidget *>(lower));
}

} // namespace

TEST_F(FullScreen, TheVideoAloneCoversTheScreenUntilEscape)
{
    PlayerWindow w(QStringLiteral("Live|%1|m").arg(media->url("cbr.ts")));
    const QRect before = settledGeometry(w.window);
    const LayoutModel layoutBefore = w.window.layout();
    ASSERT_TRUE(layoutBefore.expanded());
    w.click(w.window.ChangeChannel(1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.wmp.playState() == WmpControl::Playing; }, kPlayTimeoutMs));
    QWidget *video = w.wmp.videoWidget();
    const QRect videoBefore = video->geometry();

    w.click(w.window.controls().tv_fullscreen);
    ASSERT_TRUE(w.window.isFullScreen());
    const QRect screen = w.window.screen()->geometry();
    EXPECT_TRUE(waitForGeometry(w.window, screen))
        << "window " << text(w.window.geometry()) << ", screen " << text(screen);
    EXPECT_TRUE(onlyTheVideoShows(w.window, video));
    if (onScreen()) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return w.colouredShare(video) > 0.3; }, 3000)) << "no picture";
        w.screenshot(QStringLiteral("fullscreen.png"));
    }

    QTest::keyClick(video, Qt::Key_Escape);
    EXPECT_FALSE(w.window.isFullScreen());
    EXPECT_TRUE(waitForGeometry(w.window, before))
        << "window " << text(w.window.geometry()) << ", was " << text(before);
    EXPECT_EQ(video->geometry(), videoBefore);
    // The size and the panel as they were, and the video in its place.
    const LayoutModel after = w.window.layout();
    EXPECT_EQ(after.W, layoutBefore.W);
    EXPECT_EQ(after.H, layoutBefore.H);
    EXPECT_EQ(after.switchSkin, layoutBefore.switchSkin);
    EXPECT_EQ(after.TVPlayer, layoutBefore.TVPlayer);
    EXPECT_EQ(after.Maskit, layoutBefore.Maskit);
    EXPECT_TRUE(isAbove(w.window.controls().Maskit, video)) << "the empty screen lies over the video again";
    EXPECT_EQ(w.wmp.playState(), WmpControl::Playing);
}

TEST_F(FullScreen, DoubleClicksAndTheImageEnterAndLeave)
{
    PlayerWindow w(QStringLiteral("Clip|%1|mf").arg(media->url("cbr.ts")));
    const QRect before = settledGeometry(w.window);
    QWidget *video = w.wmp.videoWidget();

    // Nothing plays: a double click on the empty screen does nothing.
    doubleClick(w, w.window.controls().Maskit);
    EXPECT_FALSE(w.window.isFullScreen());

    w.click(w.window.ChangeChannel(1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.wmp.playState() == WmpControl::Playing; }, kPlayTimeoutMs));
    doubleClick(w, w.window.controls().Maskit);
    ASSERT_TRUE(w.window.isFullScreen());
    EXPECT_TRUE(waitForGeometry(w.window, w.window.screen()->geometry()));
    EXPECT_TRUE(onlyTheVideoShows(w.window, video));
    // The double click lands on the picture, which covers everything.
    doubleClick(w, video);
    EXPECT_FALSE(w.window.isFullScreen());
    EXPECT_TRUE(waitForGeometry(w.window, before)) << text(w.window.geometry());

    // The full-screen image once more toggles back.
    w.click(w.window.controls().tv_fullscreen);
    ASSERT_TRUE(w.window.isFullScreen());
    EXPECT_TRUE(waitForGeometry(w.window, w.window.screen()->geometry()));
    Q_EMIT w.window.controls().tv_fullscreen->Click();
    EXPECT_FALSE(w.window.isFullScreen());
    EXPECT_TRUE(waitForGeometry(w.window, before)) << text(w.window.geometry());
    EXPECT_TRUE(isAbove(w.window.controls().Maskit, video));
}

TEST_F(FullScreen, TheRealPlayersPictureLeavesItsCoverAndComesBackUnderIt)
{
    // "b": the cover stays over the picture while it plays.
    PlayerWindow w(QStringLiteral("Cam|%1|rb##Rm|%2|r").arg(media->url("cbr.ts"), media->url("cbr.rm")));
    const QRect before = settledGeometry(w.window);
    QWidget *video = w.real.videoWidget();
    QWidget *cover = w.window.controls().Maskit2;
    w.click(w.window.ChangeChannel(1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.real.GetPlayState() == RealControl::Playing; }, kPlayTimeoutMs));
    ASSERT_TRUE(cover->isVisible());
    if (onScreen()) {
        // The cover shows over the picture (the picture is mostly colour
        // bars, the cover a dark panel with a small emblem), and the picture
        // shows in the strip the cover leaves free at its bottom.
        EXPECT_TRUE(QTest::qWaitFor([&] { return w.colouredShare(cover) < 0.2; }, 3000))
            << "the picture shows over its cover: " << w.colouredShare(cover);
        // The most coloured row of that strip (the picture may be
        // letterboxed at its bottom).
        const auto stripShare = [&] {
            const QImage shown = PlayerWindow::shown(video);
            double best = 0;
            for (int y = cover->height(); y < shown.height(); ++y) {
                int coloured = 0;
                for (int x = 0; x < shown.width(); ++x) {
                    const QColor c = shown.pixelColor(x, y);
                    coloured += std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()}) > 60;
                }
                best = std::max(best, shown.width() ? double(coloured) / shown.width() : 0.0);
            }
            return best;
        };
        EXPECT_TRUE(QTest::qWaitFor([&] { return stripShare() > 0.3; }, 3000))
            << "no picture below the cover: " << stripShare();
        w.screenshot(QStringLiteral("real-player-cover.png"));
    }
    const QRect videoBefore = video->geometry();

    doubleClick(w, cover);
    ASSERT_TRUE(w.window.isFullScreen());
    EXPECT_TRUE(waitForGeometry(w.window, w.window.screen()->geometry()));
    EXPECT_TRUE(onlyTheVideoShows(w.window, video));
    QTest::keyClick(video, Qt::Key_Escape);
    EXPECT_FALSE(w.window.isFullScreen());
    EXPECT_TRUE(waitForGeometry(w.window, before)) << text(w.window.geometry());
    EXPECT_EQ(video->geometry(), videoBefore);
    EXPECT_TRUE(cover->isVisible());
    EXPECT_TRUE(isAbove(cover, video)) << "the cover lies over the picture again";

    // Without the cover the picture itself takes the double click.
    w.click(w.window.ChangeChannel(2));
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.real.GetPlayState() == RealControl::Playing && !cover->isVisible(); },
                                kPlayTimeoutMs));
    doubleClick(w, video);
    ASSERT_TRUE(w.window.isFullScreen());
    EXPECT_TRUE(onlyTheVideoShows(w.window, video));
    doubleClick(w, video);
    EXPECT_FALSE(w.window.isFullScreen());
    EXPECT_TRUE(waitForGeometry(w.window, before)) << text(w.window.geometry());
}

TEST_F(FullScreen, AnExitInFullScreenStoresTheWindowsOwnSize)
{
    PlayerWindow w(QStringLiteral("Live|%1|m").arg(media->url("cbr.ts")));
    w.window.setProgramEnd([] {});
    w.window.setLibraryUnregister([] {});
    // As a user would, once the new window has its place: the window
    // manager frames it and the window fits itself to the screen at its
    // first activation, and a click in the middle of that may see the
    // pointer leave the window and come back.
    settledGeometry(w.window);
    const LayoutModel layout = w.window.layout();
    w.click(w.window.ChangeChannel(1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.wmp.playState() == WmpControl::Playing; }, kPlayTimeoutMs));
    w.click(w.window.controls().tv_fullscreen);
    ASSERT_TRUE(w.window.isFullScreen());
    EXPECT_TRUE(waitForGeometry(w.window, w.window.screen()->geometry()));
    w.window.close();
    const auto stored = [&](const QString &key) { return w.settings.value(key).value_or(QVariant()).toString(); };
    EXPECT_EQ(stored(PlacementHeightKey), twipsText(layout.H));
    EXPECT_EQ(stored(PlacementWidthKey), twipsText(layout.W - StoredExtensionWidth));
    EXPECT_EQ(stored(PlacementChannelKey), QStringLiteral("Show"));
}
