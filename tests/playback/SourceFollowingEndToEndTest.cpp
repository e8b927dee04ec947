// The pressed sub-channel button and the status line follow the source that
// plays, on both players, with fail-over off and on: the real window, real
// clicks, the real libmpv players and the local media server, on a channel
// whose sources are a refused port, a 404 and a good live stream. With
// fail-over off the first player walks its own queue of the channel's
// sources; the second has none and stays on the first source's error.
// Offscreen and, where xvfb-run exists, on a virtual X server.

#include "MediaSuite.h"
#include "PlayerWindow.h"

#include "playback/PlaybackSession.h"

#include <gtest/gtest.h>

#include <QTest>

using namespace kestova;
using namespace kestova::test;

namespace {

class SourceFollowing : public MediaSuite
{
protected:
    void SetUp() override { ASSERT_TRUE(media->ok()) << media->error().toStdString(); }
};

QList<int> pressedButtons(const PlayerWindow &w)
{
    QList<int> pressed;
    for (int i = 0; i < 16; ++i) {
        const quorvel::DravoButton *b = w.window.controls().subchannel[std::size_t(i)];
        if (b->isVisible() && b->BackColor() == b->MouseDownColor())
            pressed << i;
    }
    return pressed;
}

bool playing(const PlayerWindow &w, const QString &letter)
{
    return letter == QLatin1String("m") ? w.wmp.playState() == WmpControl::Playing
                                        : w.real.GetPlayState() == RealControl::Playing;
}

} // namespace

TEST_F(SourceFollowing, ThePressedButtonAndTheStatusLineAreThoseOfTheSourceThatPlays)
{
    const QString refused = QStringLiteral("http://127.0.0.1:%1/live.ts").arg(MediaFixture::closedPort());
    struct Case
    {
        const char *letter;
        bool failOver;
        int plays;        // the source that ends up on, from 0
        bool good;        // it is the good one, which plays
        const char *text; // the status line then, when not the rate line
    };
    const Case cases[] = {
        {"m", false, 2, true, nullptr},
        {"m", true, 2, true, nullptr},
        {"r", true, 2, true, nullptr},
        // The second player has no queue of its own: the first source's error stays.
        {"r", false, 0, false, "Three观看人数太多，请过一会儿再试！"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.letter) + (c.failOver ? " with fail-over" : " without fail-over"));
        PlayerWindow w(QStringLiteral("Three|%1@@%2@@%3|%4")
                           .arg(refused, media->url("status/404"), media->url("live.ts"), QLatin1String(c.letter)));
        w.playback->playback().settings().failOver = c.failOver;
        StatusLog status(w.window.controls().info);
        status.after(w.window.controls().Timer1, &QTimer::timeout);
        const QString letter = QLatin1String(c.letter);

        w.click(w.window.ChangeChannel(1));
        if (c.good) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return playing(w, letter); }, kPlayTimeoutMs)) << status.dump();
            ASSERT_TRUE(QTest::qWaitFor([&] { return RateText.match(w.info()).hasMatch(); }, 8000)) << status.dump();
        } else {
            ASSERT_TRUE(QTest::qWaitFor([&] { return w.info() == QString::fromUtf8(c.text); }, kPlayTimeoutMs))
                << status.dump();
        }
        // Longer than a fail-over's pause and the failures told late: what
        // shows then still stands.
        QTest::qWait(2000);
        EXPECT_EQ(w.session.currentSource(), c.plays);
        EXPECT_EQ(pressedButtons(w), QList<int>{c.plays}) << status.dump();
        if (c.good) {
            EXPECT_TRUE(playing(w, letter));
            EXPECT_TRUE(RateText.match(w.info()).hasMatch()) << status.dump();
            EXPECT_EQ(letter == "m" ? w.wmp.URL() : w.real.GetSource(),
                      c.failOver || letter == "r" ? media->url("live.ts") : refused)
                << "without fail-over the first player keeps its list and plays its third item";
            // On its way the first player's status line said where it went
            // (the second's says it is connecting right after).
            if (letter == "m") {
                EXPECT_TRUE(status.texts().contains("切换到选频3收看")) << status.dump();
            }
        } else {
            EXPECT_EQ(w.info(), QString::fromUtf8(c.text));
        }
        if (c.plays == 2)
            w.screenshot(QStringLiteral("source-follows-%1%2.png").arg(letter, c.failOver ? "-failover" : ""));
    }
}
