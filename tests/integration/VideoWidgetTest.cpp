// The video path on a real X server (run under xvfb-run): libmpv renders
// through its OpenGL render API onto the players' video surfaces, and the
// tests read back what the screen shows. Skipped where no OpenGL context can
// be had (the offscreen platform).

#include "EngineLogCapture.h"
#include "MediaSuite.h"
#include "RealPointer.h"

#include "engine/MpvEngine.h"
#include "engine/MpvHandleManager.h"
#include "engine/MpvRealControl.h"
#include "engine/MpvVideoWidget.h"
#include "engine/MpvWmpControl.h"
#include "engine/VideoCover.h"

#include <gtest/gtest.h>

#include <QContextMenuEvent>
#include <QPointer>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include <functional>
#include <iostream>
#include <memory>
#include <optional>

using namespace kestova;
using kestova::test::MediaFixture;

namespace {

MpvEngineConfig videoConfig()
{
    MpvEngineConfig config;
    config.audioOutput = QStringLiteral("null");
    return config;
}

// What the screen shows where the widget is: what was last drawn there,
// by whichever surface, without asking anything to draw anew.
QImage shownOnScreen(const QWidget *video)
{
    const QImage screen = video->screen()->grabWindow(0).toImage();
    const QRect area(video->mapToGlobal(QPoint(0, 0)) * screen.devicePixelRatio(),
                     video->size() * screen.devicePixelRatio());
    return screen.copy(area);
}

// Brightness of a point (the middle unless told) of what the screen shows of
// the widget; the test picture has bright colour bars in the middle, an
// empty video is black.
int shownBrightness(const QWidget *video, std::optional<QPoint> at = {})
{
    const QImage image = shownOnScreen(video);
    if (image.isNull())
        return -1;
    const QPoint p = at ? *at * image.devicePixelRatio() : QPoint(image.width() / 2, image.height() / 2);
    return qGray(image.pixel(p));
}

QColor shownColour(const QWidget *video, QPoint at)
{
    const QImage image = shownOnScreen(video);
    return image.isNull() ? QColor() : QColor(image.pixel(at * image.devicePixelRatio()));
}

// The share of the widget's pixels that are coloured (the test picture is
// mostly colour bars) as the screen shows them.
double shownColouredShare(QWidget *video)
{
    const QImage image = shownOnScreen(video);
    if (image.isNull())
        return -1;
    int coloured = 0, total = 0;
    for (int y = 0; y < image.height(); y += 4)
        for (int x = 0; x < image.width(); x += 4, ++total) {
            const QColor c = image.pixelColor(x, y);
            if (std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()}) > 60)
                ++coloured;
        }
    return total ? double(coloured) / total : 0;
}

class VideoWidget : public test::MediaSuite
{
protected:
    void SetUp() override
    {
        if (!openGlAvailable())
            GTEST_SKIP() << "no OpenGL here (run under xvfb-run for this test)";
        ASSERT_TRUE(media->ok()) << media->error().toStdString();
        window.resize(400, 300);
    }

    void TearDown() override
    {
        if (HasFailure())
            std::cerr << "--- the engine's last words:\n" << engineLog.tail() << "\n---\n";
    }

    void place(QWidget *video)
    {
        video->setParent(&window);
        video->setGeometry(0, 0, 320, 240);
        video->show();
    }

    // The test clip is loaded and reaches play state 3.
    bool playsClip(MpvWmpControl &player)
    {
        player.setURL(media->url("clip.mp4"));
        return QTest::qWaitFor([&] { return player.playState() == 3; }, 15000);
    }

    bool showsPicture(QWidget *video)
    {
        return QTest::qWaitFor([&] { return shownBrightness(video) > 60; }, 5000);
    }
    bool showsBlack(QWidget *video)
    {
        return QTest::qWaitFor([&] { return shownBrightness(video) < 20; }, 3000);
    }

    test::EngineLogCapture engineLog;
    QWidget window;
};

} // namespace

TEST_F(VideoWidget, ShowsTheFramesOfAPlayingClip)
{
    MpvWmpControl player(videoConfig());
    QWidget *video = player.videoWidget();
    ASSERT_NE(qobject_cast<MpvVideoWidget *>(video), nullptr);
    place(video);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_TRUE(showsBlack(video)) << "black before anything plays";
    EXPECT_FALSE(player.playback().engine().isStarted())
        << "showing the video starts no libmpv player before the first source";

    ASSERT_TRUE(playsClip(player));
    EXPECT_TRUE(showsPicture(video));
}

TEST_F(VideoWidget, AFrameShowsBeforeTheWordThatTheVideoIsUp)
{
    // The player's word that its video output is up (setPictureShown)
    // comes through the event loop after the first frame: that frame shows
    // as it comes, not black until the word. Here the word never comes.
    auto handle = std::make_shared<MpvHandleManager>(videoConfig());
    MpvEngine engine(handle);
    auto video = std::make_unique<MpvVideoWidget>(handle);
    place(video.get());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(engine.ensureStarted());
    ASSERT_TRUE(QTest::qWaitFor([&] { return handle->hasRenderContext(); }, 5000));
    ASSERT_TRUE(engine.command({QStringLiteral("loadfile"), media->url("clip.mp4")}));
    EXPECT_TRUE(showsPicture(video.get()));
    EXPECT_TRUE(QTest::qWaitFor([&] { return shownColouredShare(video.get()) > 0.3; }, 5000));
}

TEST_F(VideoWidget, SourceSetBeforeTheWidgetIsShownStillGetsItsVideo)
{
    // A channel start makes the player visible and sets the source in one
    // handler: the widget's GL context comes only with the next paint.
    MpvRealControl player(videoConfig());
    QWidget *video = player.videoWidget();
    place(video);
    player.SetSource(media->url("clip.mp4"));
    window.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return player.GetPlayState() == 3; }, 15000));
    EXPECT_TRUE(showsPicture(video));
    EXPECT_TRUE(player.playback().engine().cache().voConfigured);
}

TEST_F(VideoWidget, NoPictureStaysBehindWhenSoundAlonePlaysOrNothing)
{
    MpvWmpControl player(videoConfig());
    QWidget *video = player.videoWidget();
    place(video);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    player.setURL(media->url("short.mp4"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return player.playState() == 3; }, 15000));
    ASSERT_TRUE(showsPicture(video));
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownColouredShare(video) > 0.3; }, 5000)) << "the screen shows it";
    // The clip plays to its end, then sound alone plays: the clip's last
    // frame does not stay.
    ASSERT_TRUE(QTest::qWaitFor([&] { return player.playState() == 1; }, 15000));
    player.setURL(media->url("radio.mp3"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return player.playState() == 3 && player.currentPosition() > 0.5; }, 15000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return shownColouredShare(video) < 0.02; }, 3000))
        << "a picture stayed: " << shownColouredShare(video);

    // A picture again, and then nothing at all.
    ASSERT_TRUE(playsClip(player));
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownColouredShare(video) > 0.3; }, 5000));
    player.stop();
    EXPECT_TRUE(QTest::qWaitFor([&] { return shownColouredShare(video) < 0.02; }, 3000))
        << "a picture stayed: " << shownColouredShare(video);
}

TEST_F(VideoWidget, VideoSurvivesFullScreenAndBack)
{
    MpvWmpControl player(videoConfig());
    QWidget *video = player.videoWidget();
    place(video);
    // A layer over the picture, as the host's controls lie over it.
    QWidget cover(&window);
    cover.setGeometry(0, 0, 100, 100);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(playsClip(player));
    ASSERT_TRUE(showsPicture(video));
    const auto stackedAbove = [&](const QWidget *upper, const QWidget *lower) {
        return window.children().indexOf(upper) > window.children().indexOf(lower);
    };
    ASSERT_TRUE(stackedAbove(&cover, video));

    player.setFullScreen(true);
    EXPECT_EQ(video->window(), &window) << "the video stays in its window";
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.isFullScreen(); }, 3000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return video->geometry() == window.rect(); }, 3000));
    EXPECT_GT(video->width(), 320);
    EXPECT_TRUE(stackedAbove(video, &cover)) << "the picture lies over everything";
    EXPECT_TRUE(showsPicture(video)) << "no picture in full screen";

    // Escape brings it back to its place in the main window, under the layer.
    QTest::keyClick(video, Qt::Key_Escape);
    EXPECT_FALSE(window.isFullScreen());
    EXPECT_EQ(video->geometry(), QRect(0, 0, 320, 240));
    EXPECT_TRUE(stackedAbove(&cover, video));
    EXPECT_TRUE(showsPicture(video)) << "no picture after leaving full screen";
    EXPECT_EQ(player.playState(), 3);
    EXPECT_TRUE(player.playback().engine().cache().voConfigured);
}

TEST_F(VideoWidget, AHostThatDeletesTheVideoGetsAWorkingNewOne)
{
    MpvWmpControl player(videoConfig());
    QPointer<QWidget> video = player.videoWidget();
    place(video);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    player.setURL(media->url("live.ts"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return player.playState() == 3; }, 15000));
    ASSERT_TRUE(showsPicture(video));

    // The widget goes, and its GL context with it, while the clip plays on:
    // nothing of the widget may be called once it is destroyed.
    delete video.data();
    QTest::qWait(200);
    EXPECT_EQ(player.playState(), 3);

    QWidget *again = player.videoWidget();
    ASSERT_NE(again, nullptr);
    place(again);
    EXPECT_TRUE(showsPicture(again)) << "no picture in the new video widget";
}

TEST_F(VideoWidget, APlayerTakesItsVideoAlongWhenItGoes)
{
    // The host's window outlives the player: the widget in it goes first,
    // with its render context, then the engine and the handle.
    QPointer<QWidget> video;
    {
        MpvRealControl player(videoConfig());
        video = player.videoWidget();
        place(video);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        player.SetSource(media->url("live.ts"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return player.GetPlayState() == 3; }, 15000));
        ASSERT_TRUE(showsPicture(video));
    }
    EXPECT_TRUE(video.isNull());
    QTest::qWait(100); // nothing queued for the player or its widget may arrive now
    EXPECT_TRUE(window.isVisible());
}

TEST_F(VideoWidget, WhatLiesOverThePictureShowsThere)
{
    // The surface is drawn above the window's other controls: where the
    // host says one covers it, the control shows, the picture elsewhere.
    MpvWmpControl player(videoConfig());
    QWidget *video = player.videoWidget();
    place(video);
    QWidget cover(&window);
    cover.setAutoFillBackground(true);
    // Brown: a colour the test picture does not have.
    const QColor brown(90, 60, 30);
    QPalette palette = cover.palette();
    palette.setColor(QPalette::Window, brown);
    cover.setPalette(palette);
    cover.setGeometry(0, 0, 80, 60);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(playsClip(player));
    ASSERT_TRUE(showsPicture(video));
    const auto isBrown = [&](const QColor &c) {
        return std::abs(c.red() - brown.red()) < 20 && std::abs(c.green() - brown.green()) < 20
               && std::abs(c.blue() - brown.blue()) < 20;
    };
    EXPECT_FALSE(isBrown(shownColour(video, {40, 30}))) << "the picture hides the cover until told";

    setVideoCovered(*video, QRegion(cover.geometry()));
    EXPECT_TRUE(QTest::qWaitFor([&] { return isBrown(shownColour(video, {40, 30})); }, 3000))
        << "the cover does not show over the picture";
    EXPECT_TRUE(showsPicture(video)) << "the rest of the picture went";

    // All of it covered: the surface hides.
    cover.setGeometry(video->geometry());
    setVideoCovered(*video, QRegion(video->rect()));
    EXPECT_TRUE(QTest::qWaitFor([&] { return isBrown(shownColour(video, {160, 120})); }, 3000));

    cover.hide();
    setVideoCovered(*video, {});
    EXPECT_TRUE(showsPicture(video)) << "no picture once uncovered";
}

TEST_F(VideoWidget, TextOverThePictureShowsForItsTimeAndGoes)
{
    // libmpv's own message, with its other OSD off; on a paused picture,
    // so that what changes is the text alone.
    MpvWmpControl player(videoConfig());
    QWidget *video = player.videoWidget();
    place(video);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(playsClip(player));
    ASSERT_TRUE(showsPicture(video));
    player.pause();
    ASSERT_TRUE(QTest::qWaitFor([&] { return player.playState() == WmpControl::Paused; }, 5000));
    QTest::qWait(300);
    const QImage before = shownOnScreen(video);
    // The share of the pixels that differ from the picture before.
    const auto changed = [&] {
        const QImage now = shownOnScreen(video);
        if (now.size() != before.size())
            return 1.0;
        int differ = 0, total = 0;
        for (int y = 0; y < now.height(); y += 2)
            for (int x = 0; x < now.width(); x += 2, ++total)
                if (std::abs(qGray(now.pixel(x, y)) - qGray(before.pixel(x, y))) > 60)
                    ++differ;
        return total ? double(differ) / total : 0.0;
    };
    ASSERT_LT(changed(), 0.001);

    // A "$" stays a "$" (the text is expanded for properties otherwise).
    player.showOnScreenText(QString::fromUtf8("一台 $HOME\n正在播出 20:00 新闻联播"), 1500);
    EXPECT_TRUE(QTest::qWaitFor([&] { return changed() > 0.01; }, 3000)) << "no text over the picture";
    EXPECT_TRUE(QTest::qWaitFor([&] { return changed() < 0.001; }, 5000)) << "the text stays";
}

TEST_F(VideoWidget, AFrameCountsAsDrawnOnlyWhereItCanBeSeen)
{
    // Under a cover the frames are taken without being drawn, and the clip
    // plays on; the picture is drawn as soon as it can be seen.
    MpvWmpControl player(videoConfig());
    auto *video = qobject_cast<MpvVideoWidget *>(player.videoWidget());
    ASSERT_NE(video, nullptr);
    place(video);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QSignalSpy drawn(video, &MpvVideoWidget::pictureDrawn);
    setVideoCovered(*video, QRegion(video->rect()));
    player.setURL(media->url("clip.mp4"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return player.playState() == 3 && player.currentPosition() > 1.0; }, 15000))
        << "the clip does not play on while nobody sees it";
    EXPECT_EQ(drawn.count(), 0);

    setVideoCovered(*video, {});
    EXPECT_TRUE(drawn.wait(3000)) << "nothing drawn once uncovered";
    EXPECT_EQ(drawn.count(), 1);
    EXPECT_TRUE(showsPicture(video));
}

TEST_F(VideoWidget, ThePointerReachesTheWidgetsUnderTheSurface)
{
    // A real click on the picture (through the X server) goes to the widget
    // at that point, as over any other control: the video widget itself, or
    // a layer over it that lets the picture through.
    test::RealPointer pointer;
    if (!pointer.available())
        GTEST_SKIP() << "no XTEST here";
    MpvWmpControl player(videoConfig());
    QWidget *video = player.videoWidget();
    place(video);
    QWidget layer(&window); // transparent, over the left half
    layer.setGeometry(0, 0, 160, 240);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(playsClip(player));
    ASSERT_TRUE(showsPicture(video));

    struct Seen : QObject
    {
        int doubleClicks = 0;
        int menus = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            doubleClicks += event->type() == QEvent::MouseButtonDblClick;
            menus += event->type() == QEvent::ContextMenu;
            return false;
        }
    } onVideo, onLayer;
    video->installEventFilter(&onVideo);
    layer.installEventFilter(&onLayer);

    pointer.click(video->mapToGlobal(QPoint(240, 120)), 1, 2);
    EXPECT_TRUE(QTest::qWaitFor([&] { return onVideo.doubleClicks > 0; }, 3000)) << "the video got no double click";
    pointer.click(video->mapToGlobal(QPoint(240, 120)), 3);
    EXPECT_TRUE(QTest::qWaitFor([&] { return onVideo.menus > 0; }, 3000)) << "the video got no right click";
    pointer.click(video->mapToGlobal(QPoint(80, 120)), 1, 2);
    EXPECT_TRUE(QTest::qWaitFor([&] { return onLayer.doubleClicks > 0; }, 3000)) << "the layer got no double click";
    EXPECT_EQ(onVideo.doubleClicks, 1);
    EXPECT_TRUE(showsPicture(video)) << "the layer lets the picture through";
}

namespace {

// Ways a window holding the video comes to have a new native window while
// the video plays: a change of its flags while it is shown (the window is
// hidden and shown with a native window made anew), and a hiding and
// showing after its flags changed on the window system's side.
struct NativeWindowRemade
{
    const char *name;
    std::function<void(QWidget &window, bool onTop)> change;
};

class VideoWindowRemade : public VideoWidget, public ::testing::WithParamInterface<NativeWindowRemade>
{
};

} // namespace

TEST_P(VideoWindowRemade, ThePictureComesBack)
{
    MpvWmpControl player(videoConfig());
    QWidget *video = player.videoWidget();
    place(video);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    player.setURL(media->url("live.ts"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return player.playState() == 3; }, 15000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownColouredShare(video) > 0.3; }, 5000));

    // On and off a few times, the window resized in between: each time the
    // picture shows again, and the player never notices.
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        GetParam().change(window, i % 2 == 0);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        EXPECT_TRUE(QTest::qWaitFor([&] { return shownColouredShare(video) > 0.3; }, 5000))
            << "no picture: " << shownColouredShare(video);
        window.resize(window.width() + 20, window.height() + 10);
        // Playing still (a live stream may buffer a moment on a busy
        // machine, which is the stream's, not the window's).
        EXPECT_TRUE(QTest::qWaitFor([&] { return player.playState() == 3; }, 5000))
            << "play state " << player.playState();
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return shownColouredShare(video) > 0.3; }, 5000));
}

INSTANTIATE_TEST_SUITE_P(
    Ways, VideoWindowRemade,
    ::testing::Values(
        NativeWindowRemade{"FlagsChangedWhileShown",
                           [](QWidget &window, bool onTop) {
                               window.setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
                               window.show();
                           }},
        NativeWindowRemade{"HiddenAndShownAfterTheWindowSystemsFlagsChanged",
                           [](QWidget &window, bool onTop) {
                               window.windowHandle()->setFlags(onTop ? window.windowHandle()->flags()
                                                                           | Qt::WindowStaysOnTopHint
                                                                     : window.windowHandle()->flags()
                                                                           & ~Qt::WindowStaysOnTopHint);
                               window.hide();
                               QTest::qWait(100);
                               window.show();
                           }}),
    [](const ::testing::TestParamInfo<NativeWindowRemade> &info) { return info.param.name; });
