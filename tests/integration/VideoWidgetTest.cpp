// The video path on a real X server (run under xvfb-run): libmpv renders
// through its OpenGL render API into the players' video widgets. Skipped
// where no OpenGL context can be had (the offscreen platform).

#include "EngineLogCapture.h"
#include "MediaSuite.h"

#include "engine/MpvHandleManager.h"
#include "engine/MpvRealControl.h"
#include "engine/MpvWmpControl.h"

#include <gtest/gtest.h>

#include <QOpenGLWidget>
#include <QPointer>
#include <QScreen>
#include <QTest>

#include <iostream>
#include <memory>

using namespace kestova;
using kestova::test::MediaFixture;

namespace {

MpvEngineConfig videoConfig()
{
    MpvEngineConfig config;
    config.audioOutput = QStringLiteral("null");
    return config;
}

// Brightness of the middle of what the widget shows; the test picture has
// bright colour bars there, an empty widget is black.
int middleBrightness(QWidget *video)
{
    auto *gl = qobject_cast<QOpenGLWidget *>(video);
    if (!gl)
        return -1;
    const QImage image = gl->grabFramebuffer();
    if (image.isNull())
        return -1;
    return qGray(image.pixel(image.width() / 2, image.height() / 2));
}

// The share of the widget's pixels that are coloured (the test picture is
// mostly colour bars) as the screen shows them: what the window last
// composed, without asking the widget to draw anew.
double shownColouredShare(QWidget *video)
{
    const QImage screen = video->screen()->grabWindow(0).toImage();
    const QRect area(video->mapToGlobal(QPoint(0, 0)) * screen.devicePixelRatio(),
                     video->size() * screen.devicePixelRatio());
    const QImage image = screen.copy(area);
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

    bool showsPicture(QWidget *video)
    {
        return QTest::qWaitFor([&] { return middleBrightness(video) > 60; }, 5000);
    }

    test::EngineLogCapture engineLog;
    QWidget window;
};

} // namespace

TEST_F(VideoWidget, ShowsTheFramesOfAPlayingClip)
{
    MpvWmpControl player(videoConfig());
    QWidget *video = player.videoWidget();
    ASSERT_NE(qobject_cast<QOpenGLWidget *>(video), nullptr);
    place(video);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_LT(middleBrightness(video), 20) << "black before anything plays";
    EXPECT_FALSE(player.playback().engine().isStarted())
        << "showing the video starts no libmpv player before the first source";

    player.setURL(media->url("clip.mp4"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return player.playState() == 3; }, 15000));
    EXPECT_TRUE(showsPicture(video));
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
    player.setURL(media->url("clip.mp4"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return player.playState() == 3; }, 15000));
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
    player.setURL(media->url("clip.mp4"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return player.playState() == 3; }, 15000));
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
