// Pre-connect end to end: the real window with the choice on or off, the
// pointer really over a channel button, the program's held connections and
// the real libmpv players, and the media server's live MPEG-TS behind a
// relay that counts the connections the server sees. What is checked is
// what the server and the user see: one connection asked for ahead and no
// statistics hit, nothing played before the click, the click playing over
// that same connection, another channel's start closing it.

#include "MediaSuite.h"
#include "PlayerWindow.h"

#include "app/PreConnectHolds.h"
#include "mainwindow/TVscreenPreConnect.h"
#include "platform/PlaybackSettings.h"
#include "support/CountingRelay.h"
#include "support/LocalHttpServer.h"

#include <gtest/gtest.h>

#include <QTest>

using namespace kestova;
using namespace kestova::test;

namespace {

class PreConnectEndToEnd : public MediaSuite
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(media->ok()) << media->error().toStdString();
        ASSERT_TRUE(relay.listening());
        ASSERT_TRUE(site.listening());
        site.serve("/admin/count_down.asp", HttpAnswer::text("ok"));
    }

    // Channel 1 through the relay (a second source straight from the media
    // server behind it), channel 2 straight from the media server.
    std::unique_ptr<PlayerWindow> makeWindow(bool preConnectOn, bool failOverOn = false)
    {
        auto w = std::make_unique<PlayerWindow>(
            QStringLiteral("CCTV-1|%1@@%2|m##CCTV-2|%2|m").arg(relay.url("live.ts"), media->url("live.ts")),
            std::map<QString, QVariant>{{PreConnectKey, preConnectOn ? "1" : "0"},
                                        {FailOverKey, failOverOn ? "1" : "0"}});
        w->setSiteAddress(site.url({}));
        // As the program wires it.
        preConnect = new TVscreenPreConnect(w->window, *w->playback, w->catalogue, preConnectHolds(w->held));
        return w;
    }

    // The pointer comes from the window's corner and rests over the button,
    // as the window system delivers it (the button gets its enter event).
    static void hover(PlayerWindow &w, QWidget *button)
    {
        QWindow *handle = w.window.windowHandle();
        const QPoint p = button->mapTo(&w.window, button->rect().center());
        QTest::mouseMove(handle, QPoint(1, 1));
        QCoreApplication::processEvents();
        movePointerTo(w.window.mapToGlobal(p));
        QTest::mouseMove(handle, p);
        QCoreApplication::processEvents();
    }
    // A click where the pointer rests, without moving it off first.
    static void clickInPlace(PlayerWindow &w, QWidget *button)
    {
        QWindow *handle = w.window.windowHandle();
        const QPoint p = button->mapTo(&w.window, button->rect().center());
        QTest::mousePress(handle, Qt::LeftButton, {}, p);
        QTest::mouseRelease(handle, Qt::LeftButton, {}, p);
        QCoreApplication::processEvents();
    }

    static bool idle(PlayerWindow &w)
    {
        return w.wmp.URL().isEmpty() && w.wmp.playState() != WmpControl::Playing
               && w.session.playState() == PlayState::Stopped && w.session.player() == PlayerInUse::None;
    }
    static bool playing(PlayerWindow &w) { return w.wmp.playState() == WmpControl::Playing; }

    int hits() const { return site.requestsFor("/admin/count_down.asp"); }

    CountingRelay relay{quint16(media->port())};
    LocalHttpServer site;
    TVscreenPreConnect *preConnect = nullptr; // a child of the window
};

} // namespace

// A rest on the button asks the server once, before any click, with no
// statistics hit and nothing played; the click plays over that connection
// and sends its one hit.
TEST_F(PreConnectEndToEnd, TheClickPlaysOverTheConnectionAskedForAhead)
{
    auto w = makeWindow(true);
    QWidget *button = w->window.ChangeChannel(1);
    hover(*w, button);
    ASSERT_TRUE(QTest::qWaitFor([&] { return relay.taken() >= 1; }, 5000)) << "the rest asked for nothing";
    EXPECT_EQ(preConnect->preConnect().heldChannel(), 1);
    // The answer's first bytes are in (the server's first byte takes about
    // 0.13 s) and the stream goes on arriving; still one connection.
    QTest::qWait(800);
    EXPECT_EQ(relay.taken(), 1);
    EXPECT_EQ(relay.open(), 1);
    EXPECT_EQ(relay.requestLines().value(0), "GET /live.ts HTTP/1.1");
    EXPECT_EQ(hits(), 0);
    EXPECT_TRUE(idle(*w)) << w->wmp.URL().toStdString();

    clickInPlace(*w, button);
    ASSERT_TRUE(QTest::qWaitFor([&] { return playing(*w); }, kPlayTimeoutMs)) << w->info().toStdString();
    EXPECT_EQ(w->session.channel().name, "CCTV-1");
    // It plays a while, over the one connection the server saw.
    QTest::qWait(1500);
    EXPECT_TRUE(playing(*w));
    EXPECT_EQ(relay.taken(), 1) << relay.requestLines().join(" | ").toStdString();
    EXPECT_EQ(relay.open(), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return hits() >= 1; }, 5000));
    QTest::qWait(300);
    EXPECT_EQ(hits(), 1);
}

// With fail-over on the start races its sources; the first one, held
// ready, has won already: no probe asks the server again.
TEST_F(PreConnectEndToEnd, WithFailOverOnTheRaceTakesTheAnswerHeldAhead)
{
    auto w = makeWindow(true, true);
    QWidget *button = w->window.ChangeChannel(1);
    hover(*w, button);
    ASSERT_TRUE(QTest::qWaitFor([&] { return relay.taken() == 1; }, 5000));
    QTest::qWait(800);
    clickInPlace(*w, button);
    ASSERT_TRUE(QTest::qWaitFor([&] { return playing(*w); }, kPlayTimeoutMs)) << w->info().toStdString();
    EXPECT_EQ(w->session.currentSource(), 0);
    QTest::qWait(1000);
    EXPECT_EQ(relay.taken(), 1) << relay.requestLines().join(" | ").toStdString();
    EXPECT_EQ(relay.open(), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return hits() >= 1; }, 5000));
    QTest::qWait(300);
    EXPECT_EQ(hits(), 1);
}

// What is asked for ahead goes when another channel starts (here by the
// keys' command, the pointer still on the button) and when the pointer
// leaves the button.
TEST_F(PreConnectEndToEnd, AnotherChannelOrThePointerLeavingClosesIt)
{
    auto w = makeWindow(true);
    QWidget *first = w->window.ChangeChannel(1);
    hover(*w, first);
    ASSERT_TRUE(QTest::qWaitFor([&] { return relay.open() == 1; }, 5000));
    ASSERT_TRUE(w->window.commands().startChannel(2));
    EXPECT_TRUE(QTest::qWaitFor([&] { return relay.open() == 0; }, 5000)) << "the held connection stayed open";
    ASSERT_TRUE(QTest::qWaitFor([&] { return playing(*w); }, kPlayTimeoutMs));
    EXPECT_EQ(w->session.channel().name, "CCTV-2");
    EXPECT_EQ(relay.taken(), 1);

    // Over the button again: asked anew; the pointer off it: closed.
    hover(*w, first);
    ASSERT_TRUE(QTest::qWaitFor([&] { return relay.taken() == 2 && relay.open() == 1; }, 5000));
    movePointerTo(w->window.mapToGlobal(QPoint(1, 1)));
    QTest::mouseMove(w->window.windowHandle(), QPoint(1, 1));
    EXPECT_TRUE(QTest::qWaitFor([&] { return relay.open() == 0; }, 5000)) << "the held connection stayed open";
    EXPECT_EQ(w->session.channel().name, "CCTV-2"); // nothing else changed
    // Channel 2 started once: one hit.
    EXPECT_EQ(hits(), 1);
}

// With the choice off a rest on the button asks nothing.
TEST_F(PreConnectEndToEnd, OffTheRestAsksNothing)
{
    auto w = makeWindow(false);
    hover(*w, w->window.ChangeChannel(1));
    EXPECT_EQ(preConnect->preConnect().waitingChannel(), 0);
    QTest::qWait(1000);
    EXPECT_EQ(relay.taken(), 0);
    EXPECT_TRUE(idle(*w));
    // Turned on from the menu's command, the next rest asks.
    ASSERT_TRUE(w->window.commands().set(Commands::Toggle::PreConnect, true));
    hover(*w, w->window.ChangeChannel(1));
    EXPECT_TRUE(QTest::qWaitFor([&] { return relay.taken() == 1; }, 5000));
    // ... and turned off, what it holds goes.
    ASSERT_TRUE(w->window.commands().set(Commands::Toggle::PreConnect, false));
    EXPECT_TRUE(QTest::qWaitFor([&] { return relay.open() == 0; }, 5000));
    EXPECT_EQ(hits(), 0);
}
