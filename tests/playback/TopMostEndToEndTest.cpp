// The always-on-top switch (∴ / ∵) end to end: the real main window over the
// real players, in each player, while a picture plays, while it is paused
// and while nothing plays. Under openbox the window manager really keeps the
// window above the others (its _NET_WM_STATE, read with xprop), the clicks
// are the X server's own (XTEST) and the picture is read back from the
// screen; offscreen the same steps check the switch and the window's flags.

#include "MediaSuite.h"
#include "PlayerWindow.h"
#include "RealPointer.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QScreen>
#include <QTest>

#include <array>
#include <memory>

using namespace kestova;
using namespace kestova::test;

namespace {

enum class Player { Wmp, Real };
enum class Activity { Playing, Paused, Idle };

struct TopMostCase
{
    const char *name;
    Player player;
    Activity activity;
    const char *clip;  // what channel 1 plays, from the media server
    const char *flags; // its list flags: "m"/"r", "f" for on demand
    const char *screenshot = nullptr;
};

// The window manager's state of the window, as xprop prints it; empty
// where there is no X server.
QString netWmState(const QWidget &window)
{
    if (!onScreen())
        return {};
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {"-id", QString::number(window.winId()), "_NET_WM_STATE"});
    if (!xprop.waitForFinished(5000))
        return QStringLiteral("(xprop did not answer)");
    return QString::fromLatin1(xprop.readAllStandardOutput()).trimmed();
}

bool staysAbove(const QWidget &window)
{
    return netWmState(window).contains(QLatin1String("_NET_WM_STATE_ABOVE"));
}

// The test picture's colour bars: shares of strongly coloured pixels in six
// hue sectors (red, yellow, green, cyan, blue, magenta). A black, grey or
// one-coloured area has at most one.
int patternHues(const QImage &image)
{
    std::array<int, 6> sectors{};
    int total = 0;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2, ++total) {
            const QColor c = image.pixelColor(x, y).toHsv();
            if (c.hsvSaturation() > 120 && c.value() > 100 && c.hsvHue() >= 0)
                ++sectors[std::size_t(((c.hsvHue() + 30) % 360) / 60)];
        }
    int present = 0;
    for (const int n : sectors)
        present += total > 0 && n * 100 >= total; // at least 1 % of the area
    return present;
}

// The window's place once the window manager has framed and placed it (a
// click in the middle of that may see the pointer leave and come back).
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

class TopMost : public MediaSuite, public ::testing::WithParamInterface<TopMostCase>
{
protected:
    void SetUp() override { ASSERT_TRUE(media->ok()) << media->error().toStdString(); }

    QWidget *video(PlayerWindow &w) const
    {
        return GetParam().player == Player::Wmp ? w.wmp.videoWidget() : w.real.videoWidget();
    }
    bool plays(PlayerWindow &w) const
    {
        return GetParam().player == Player::Wmp ? w.wmp.playState() == WmpControl::Playing
                                                : w.real.GetPlayState() == RealControl::Playing;
    }
    double position(PlayerWindow &w) const
    {
        return GetParam().player == Player::Wmp ? w.wmp.currentPosition() : w.real.GetPosition() / 1000.0;
    }

    // A click as the user makes it: on an X server the pointer goes to the
    // switch and the X server presses there (no move at all when the
    // pointer already stands there); offscreen the window gets the events.
    void clickSwitch(PlayerWindow &w)
    {
        QWidget *button = w.window.controls().SwithTopWindow;
        if (m_pointer && m_pointer->available())
            m_pointer->click(button->mapToGlobal(button->rect().center()), 1);
        else
            w.click(button);
    }

    // The picture shows in the video area: mostly coloured, with the test
    // picture's bars.
    ::testing::AssertionResult showsPicture(PlayerWindow &w)
    {
        if (!onScreen())
            return ::testing::AssertionSuccess();
        QWidget *area = video(w);
        double share = 0;
        int hues = 0;
        const bool shown = QTest::qWaitFor(
            [&] {
                share = w.colouredShare(area);
                hues = patternHues(PlayerWindow::shown(area));
                return share > 0.3 && hues >= 4;
            },
            5000);
        if (shown)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "coloured share " << share << ", " << hues << " of 6 hues";
    }

    std::unique_ptr<RealPointer> m_pointer = onScreen() ? std::make_unique<RealPointer>() : nullptr;
};

} // namespace

TEST_P(TopMost, TheWindowStaysAboveAndThePictureStays)
{
    const TopMostCase &c = GetParam();
    PlayerWindow w(QStringLiteral("One|%1|%2").arg(media->url(QString::fromLatin1(c.clip)),
                                                  QString::fromLatin1(c.flags)));
    quorvel::DravoButton *button = w.window.controls().SwithTopWindow;
    settledGeometry(w.window);
    const auto startChannel = [&] {
        w.click(w.window.ChangeChannel(1));
        ASSERT_TRUE(QTest::qWaitFor([&] { return plays(w) && position(w) > 0.5; }, kPlayTimeoutMs))
            << w.info().toStdString();
        EXPECT_TRUE(showsPicture(w)) << "before the switch";
    };
    if (c.activity != Activity::Idle) {
        ASSERT_NO_FATAL_FAILURE(startChannel());
    }
    if (c.activity == Activity::Paused) {
        w.click(w.window.controls().tv_stop);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !plays(w); }, 5000));
        QTest::qWait(300);
        EXPECT_TRUE(showsPicture(w)) << "the paused picture";
    }
    const double pausedAt = position(w);
    const QRect placed = settledGeometry(w.window);
    ASSERT_FALSE(staysAbove(w.window)) << netWmState(w.window).toStdString();

    // On, then off with a second click at the same point.
    const struct
    {
        const char *tag;
        const char *caption;
        bool above;
    } steps[] = {{"Top", "∵", true}, {"NoTop", "∴", false}};
    for (const auto &step : steps) {
        SCOPED_TRACE(step.tag);
        clickSwitch(w);
        ASSERT_TRUE(QTest::qWaitFor([&] { return button->Tag() == QLatin1String(step.tag); }, 3000))
            << "the click was not taken: " << button->Tag().toStdString();
        EXPECT_EQ(button->Caption(), QString::fromUtf8(step.caption));
        EXPECT_EQ(w.window.windowFlags().testFlag(Qt::WindowStaysOnTopHint), step.above);
        if (onScreen()) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return staysAbove(w.window) == step.above; }, 3000))
                << netWmState(w.window).toStdString();
        }
        EXPECT_TRUE(w.window.isVisible());
        EXPECT_EQ(w.window.geometry(), placed) << "the window moved or changed its size";
        if (c.activity != Activity::Idle) {
            EXPECT_TRUE(showsPicture(w));
        }
    }
    if (c.screenshot) {
        // The status line's rate and the clock running, as a user sees it.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return RateText.match(w.info()).hasMatch() && w.clock() >= QLatin1String("00:03"); }, 8000));
        w.screenshot(QString::fromLatin1(c.screenshot));
    }

    // Many times over, the picture stretched to fit and the window resized
    // in between: the picture stays and nothing breaks.
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        clickSwitch(w);
        const char *tag = i % 2 == 0 ? "Top" : "NoTop";
        ASSERT_TRUE(QTest::qWaitFor([&] { return button->Tag() == QLatin1String(tag); }, 3000))
            << "the click was not taken";
        if (w.window.controls().tv_fit->isVisible())
            w.click(w.window.controls().tv_fit);
        w.window.resize(w.window.size() + QSize(i % 2 == 0 ? 40 : -40, i % 2 == 0 ? 30 : -30));
        QTest::qWait(200);
    }

    switch (c.activity) {
    case Activity::Playing:
        // Playing still; a live stream may buffer a moment on a busy machine.
        EXPECT_TRUE(QTest::qWaitFor([&] { return plays(w); }, 5000));
        EXPECT_TRUE(showsPicture(w)) << "after the switch went on and off six times more";
        break;
    case Activity::Paused:
        EXPECT_TRUE(showsPicture(w)) << "the paused picture went";
        EXPECT_NEAR(position(w), pausedAt, 0.05) << "the paused medium moved on";
        w.click(w.window.controls().tv_play);
        EXPECT_TRUE(QTest::qWaitFor([&] { return plays(w) && position(w) > pausedAt + 0.3; }, kPlayTimeoutMs));
        EXPECT_TRUE(showsPicture(w));
        break;
    case Activity::Idle:
        // Nothing played: a channel started now shows its picture.
        startChannel();
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Players, TopMost,
    ::testing::Values(TopMostCase{"FirstPlayerPlaying", Player::Wmp, Activity::Playing, "cbr.ts", "m",
                                  "topmost-playing.png"},
                      TopMostCase{"FirstPlayerPaused", Player::Wmp, Activity::Paused, "clip.mp4", "mf"},
                      TopMostCase{"FirstPlayerIdle", Player::Wmp, Activity::Idle, "cbr.ts", "m"},
                      TopMostCase{"SecondPlayerPlaying", Player::Real, Activity::Playing, "cbr.ts", "r"},
                      TopMostCase{"SecondPlayerPaused", Player::Real, Activity::Paused, "cbr.rm", "rf"},
                      TopMostCase{"SecondPlayerIdle", Player::Real, Activity::Idle, "cbr.ts", "r"}),
    [](const ::testing::TestParamInfo<TopMostCase> &info) { return info.param.name; });
