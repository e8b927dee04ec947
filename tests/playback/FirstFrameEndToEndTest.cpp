// The picture counts from its first frame: on a live stream whose sound
// starts two seconds after its picture, the player reports playing (state 3)
// and the window lifts what covers the video as soon as the first frame is
// drawn, not when libmpv starts the sound (its own playback restart). Read
// from the screen's pixels under X; offscreen nothing is drawn and these
// tests skip themselves.

#include "MediaSuite.h"
#include "PlayerWindow.h"

#include "engine/MpvVideoWidget.h"
#include "widgets/ScreenLayer.h"

#include <QElapsedTimer>

#include <optional>

using namespace kestova;
using namespace kestova::test;

namespace {

class FirstFrameEndToEnd : public MediaSuite
{
protected:
    void SetUp() override
    {
        if (!onScreen())
            GTEST_SKIP() << "the first frame is drawn only under an X server";
        ASSERT_TRUE(media->ok()) << media->error().toStdString();
    }
};

// Seconds since the click of each moment; unset until it came.
struct Moments
{
    std::optional<double> playing, restart, picture;
};

// The share of pixels (every fourth in each direction) that differ clearly
// between two pictures of the same size; 1 when the sizes differ.
double differingShare(const QImage &a, const QImage &b)
{
    if (a.size() != b.size() || a.isNull())
        return 1;
    int differing = 0, total = 0;
    for (int y = 0; y < a.height(); y += 4)
        for (int x = 0; x < a.width(); x += 4, ++total) {
            const QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
            differing += std::abs(p.red() - q.red()) + std::abs(p.green() - q.green())
                             + std::abs(p.blue() - q.blue())
                         > 60;
        }
    return total ? double(differing) / total : 1;
}

struct PlayerCase
{
    const char *type;      // the channel's player: "m" or "r"
};

class CoverLifts : public FirstFrameEndToEnd, public ::testing::WithParamInterface<PlayerCase>
{
};

} // namespace

TEST_P(CoverLifts, WithTheFirstFrameBeforeTheSoundStarts)
{
    const bool first = QLatin1String(GetParam().type) == QLatin1String("m");
    PlayerWindow w(QStringLiteral("Late|%1|%2").arg(media->url("late-sound.ts"), QLatin1String(GetParam().type)));
    MpvEngine &engine = first ? w.wmp.playback().engine() : w.real.playback().engine();
    QWidget *video = first ? w.wmp.videoWidget() : w.real.videoWidget();
    const auto playing = [&] {
        return first ? w.wmp.playState() == WmpControl::Playing : w.real.GetPlayState() == RealControl::Playing;
    };
    // The first player's video lies under the idle screen until it plays;
    // the second's under its cover.
    const auto covered = [&] {
        return first ? w.window.controls().Maskit->idle() : w.window.controls().Maskit2->isVisible();
    };

    QElapsedTimer clock;
    Moments at;
    const auto now = [&] { return clock.nsecsElapsed() / 1e9; };
    QObject::connect(&engine, &MpvEngine::playbackRestart, &w.window, [&] {
        if (!at.restart)
            at.restart = now();
    });
    QObject::connect(&w.wmp, &WmpControl::StatusChange, &w.window, [&] {
        if (first && !at.playing && playing())
            at.playing = now();
    });
    QObject::connect(&w.real, &RealControl::OnPlayStateChange, &w.window, [&] {
        if (!first && !at.playing && playing())
            at.playing = now();
    });
    clock.start();
    w.click(w.window.ChangeChannel(1));

    ASSERT_TRUE(QTest::qWaitFor([&] { return at.playing.has_value(); }, kPlayTimeoutMs));
    // The picture shows where the video is, the cover gone, soon after.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            if (!at.picture && !covered() && w.colouredShare(video) > 0.3)
                at.picture = now();
            return at.picture.has_value();
        },
        2000))
        << "state 3 at " << *at.playing << " s, the cover " << (covered() ? "still up" : "gone");
    // ... and all that before libmpv started the sound.
    EXPECT_FALSE(at.restart && *at.restart <= *at.playing)
        << "state 3 waited for the sound: playing at " << *at.playing << " s, restart at " << *at.restart << " s";
    EXPECT_FALSE(at.restart && *at.restart <= *at.picture)
        << "the picture showed at " << *at.picture << " s, after the sound's start at " << *at.restart << " s";
    if (first && !at.restart)
        w.screenshot(QStringLiteral("first-frame-before-sound.png"));

    // The stream's sound does start later, and the player plays on.
    ASSERT_TRUE(QTest::qWaitFor([&] { return at.restart.has_value(); }, 10000));
    EXPECT_GT(*at.restart - *at.playing, 0.5) << "the stream's sound came with its picture: nothing was shown";
    EXPECT_TRUE(playing());
    EXPECT_FALSE(covered());
}

INSTANTIATE_TEST_SUITE_P(BothPlayers, CoverLifts, ::testing::Values(PlayerCase{"m"}, PlayerCase{"r"}),
                         [](const auto &info) { return std::string(info.param.type) == "m" ? "First" : "Second"; });

TEST_F(FirstFrameEndToEnd, AKeepCoverChannelKeepsItsCoverOverThePicture)
{
    // "b": the channel's cover stays over its picture.
    PlayerWindow w(QStringLiteral("Covered|%1|rb").arg(media->url("late-sound.ts")));
    auto *video = w.real.videoWidget();
    bool drawn = false;
    if (auto *rendered = qobject_cast<MpvVideoWidget *>(video))
        QObject::connect(rendered, &MpvVideoWidget::pictureDrawn, &w.window, [&] { drawn = true; });
    w.click(w.window.ChangeChannel(1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.real.GetPlayState() == RealControl::Playing; }, kPlayTimeoutMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return drawn; }, 2000));
    // Through the sound's start and on.
    QTest::qWait(2500);
    EXPECT_EQ(w.real.GetPlayState(), RealControl::Playing);
    QWidget *cover = w.window.controls().Maskit2;
    ASSERT_TRUE(cover->isVisible());
    // The screen shows the cover as it paints itself, not the picture.
    EXPECT_LT(differingShare(PlayerWindow::shown(cover), cover->grab().toImage()), 0.05)
        << "the picture shows through the cover";
}
