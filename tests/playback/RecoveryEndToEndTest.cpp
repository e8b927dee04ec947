// Fail-over, reconnect and the dead-server report end to end: the real
// window and its menu on the video area, real clicks, the real libmpv
// players, and the local media server's fault streams on 127.0.0.1
// (refused ports, 404s, streams that break off, stall or never answer).
// The times these take are printed; where a time is what the user was
// promised (a fail-over within 5 s, a dead server reported after the 10 s
// network time-out and not much later), it is checked with room for a
// sanitizer build, at the program's own pauses and time-out. Elsewhere the
// pauses of fail-over and reconnect are a tenth of the program's, and the
// fault streams fail when the test says so.

#include "MediaSuite.h"
#include "PlayerWindow.h"

#include "mainwindow/PlaybackMenu.h"
#include "platform/PlaybackSettings.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QMenu>
#include <QPainter>
#include <QTest>

#include <cstdio>
#include <map>

using namespace kestova;
using namespace kestova::test;

namespace {

class RecoveryEndToEnd : public test::MediaSuite
{
protected:
    void SetUp() override { ASSERT_TRUE(media->ok()) << media->error().toStdString(); }

    QString refused() const { return QStringLiteral("http://127.0.0.1:%1/live.ts").arg(MediaFixture::closedPort()); }
    // A name of its own for each fault stream, so no test sees another's.
    QString fault(const char *kind) const
    {
        static int serial = 0;
        return media->url(QStringLiteral("%1/t%2.ts").arg(QLatin1String(kind)).arg(++serial));
    }
    // Makes the fault stream at that URL fail, once it plays as a stream
    // does after its start: the rate shown, the start's status timer done.
    void startFault(PlayerWindow &w, const QString &url) const
    {
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return RateText.match(w.info()).hasMatch() && !w.window.controls().Timer1->isActive(); },
            kPlayTimeoutMs))
            << w.info().toStdString();
        ASSERT_TRUE(media->startFault(url.mid(media->url({}).size()))) << url.toStdString();
    }
};

// The pauses of fail-over and reconnect where the program's own are not
// what a test is about.
constexpr double kShortPauses = 0.1;
// The pauses before the five reconnect tries, as the user is told them.
constexpr int kReconnectPausesMs[] = {1000, 2000, 4000, 8000, 8000};

// Opens the video area's menu with a right click, as the window system
// delivers it, and picks an entry.
void choose(PlayerWindow &w, QAction *(PlaybackMenu::*entry)() const)
{
    QWidget *area = w.window.controls().TVPlayerVideo;
    const QPoint p = area->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, p, area->mapToGlobal(p));
    QCoreApplication::sendEvent(area, &event);
    QMenu &menu = w.playback->menu().menu();
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu.isVisible(); }, 2000));
    (w.playback->menu().*entry)()->trigger();
    menu.close();
}

// Whether the texts appear in this order (others may come between).
bool inOrder(const QStringList &seen, const QStringList &wanted)
{
    qsizetype at = 0;
    for (const QString &t : wanted) {
        at = seen.indexOf(t, at);
        if (at < 0)
            return false;
    }
    return true;
}

bool pressedLook(const quorvel::DravoButton *b) { return b->BackColor() == b->MouseDownColor(); }

void record(const char *what, qint64 ms) { std::printf("[ measured ] %s: %.2f s\n", what, ms / 1000.0); }

// The sanitizer build runs several times slower; its limits stretch alike.
#ifdef KESTOVA_SANITIZED_BUILD
constexpr qint64 kSlowdown = 3;
#else
constexpr qint64 kSlowdown = 1;
#endif

} // namespace

TEST_F(RecoveryEndToEnd, FailOverRacesPastARefusedAndAMissingSourceToTheGoodOne)
{
    PlayerWindow w(QStringLiteral("Three|%1@@%2@@%3|m")
                       .arg(refused(), media->url("status/404"), media->url("live.ts")));
    choose(w, &PlaybackMenu::failOverAction);
    ASSERT_TRUE(w.playback->playback().settings().failOver);
    StatusLog status(w.window.controls().info);
    status.after(w.window.controls().Timer1, &QTimer::timeout);

    QElapsedTimer clock;
    clock.start();
    w.click(w.window.ChangeChannel(1));
    const auto &buttons = w.window.controls().subchannel;
    // The sources race: the two dead ones are found and marked, the third
    // wins and is the one the player gets.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.info() == "切换到选频3收看"; }, kPlayTimeoutMs)) << status.dump();
    w.screenshot(QStringLiteral("failover-in-progress.png"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.wmp.playState() == WmpControl::Playing; }, kPlayTimeoutMs))
        << status.dump();
    record("fail-over, click to the good source playing", clock.elapsed());
    EXPECT_LT(clock.elapsed(), 5000 * kSlowdown);
    ASSERT_TRUE(QTest::qWaitFor([&] { return RateText.match(w.info()).hasMatch(); }, 8000)) << status.dump();

    EXPECT_TRUE(inOrder(status.texts(), {"开始搜索-->Three", "切换到选频3收看"})) << status.dump();
    // The player never opened a dead source, so never said so.
    EXPECT_FALSE(status.texts().contains("Three无法访问！")) << status.dump();
    EXPECT_EQ(w.wmp.URL(), media->url("live.ts"));
    EXPECT_FALSE(pressedLook(buttons[0]));
    EXPECT_FALSE(pressedLook(buttons[1]));
    EXPECT_TRUE(pressedLook(buttons[2]));
    EXPECT_TRUE(buttons[0]->Marked());
    EXPECT_TRUE(buttons[1]->Marked());
    EXPECT_FALSE(buttons[2]->Marked());
}

TEST_F(RecoveryEndToEnd, WithoutFailOverTheFirstErrorStays)
{
    // The "r" player has no list of its own: what the channel had stays on.
    const QString first = refused();
    PlayerWindow w(QStringLiteral("Three|%1@@%2@@%3|r").arg(first, media->url("status/404"), media->url("live.ts")),
                   {}, PlayerWindow::config(), kShortPauses);
    EXPECT_FALSE(w.playback->playback().settings().failOver);
    w.click(w.window.ChangeChannel(1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.info() == "Three观看人数太多，请过一会儿再试！"; }, kPlayTimeoutMs))
        << w.info().toStdString();
    // Longer than a fail-over's pause (1.5 s), twice over.
    QTest::qWait(2 * w.recoveryTimer.scaled(1500) + 500);
    EXPECT_EQ(w.info(), "Three观看人数太多，请过一会儿再试！");
    EXPECT_EQ(w.real.GetSource(), first);
    EXPECT_NE(w.real.GetPlayState(), RealControl::Playing);
    EXPECT_TRUE(pressedLook(w.window.controls().subchannel[0]));
}

TEST_F(RecoveryEndToEnd, AClickDuringAPendingFailOverCancelsIt)
{
    // The race starts one of the two good sources; the user then picks the
    // refused one, whose failure hands over to the other good one unless
    // something is clicked first.
    const QString dead = refused();
    PlayerWindow w(QStringLiteral("Three|%1@@%2@@%3|r").arg(media->url("live.ts"), dead, media->url("cbr.ts")));
    choose(w, &PlaybackMenu::failOverAction);
    w.click(w.window.ChangeChannel(1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.real.GetPlayState() == RealControl::Playing; }, kPlayTimeoutMs));
    w.click(w.window.controls().subchannel[1]);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.info() == "Three观看人数太多，请过一会儿再试！"; }, kPlayTimeoutMs));
    ASSERT_TRUE(w.playback->playback().recovery().isPending());
    w.click(w.window.controls().tv_stop);
    EXPECT_FALSE(w.playback->playback().recovery().isPending());
    QTest::qWait(2500);
    EXPECT_EQ(w.info(), "播放已经被用户停止！  Kestova");
    EXPECT_EQ(w.real.GetSource(), dead);
    EXPECT_TRUE(pressedLook(w.window.controls().subchannel[1]));
}

TEST_F(RecoveryEndToEnd, ReconnectPlaysAStreamThatCameBack)
{
    // At the program's own pause before the first try.
    const QString source = fault("drop");
    PlayerWindow w(QStringLiteral("Drop|%1|m").arg(source));
    choose(w, &PlaybackMenu::reconnectAction);
    StatusLog status(w.window.controls().info);
    status.after(w.window.controls().Timer1, &QTimer::timeout);
    w.click(w.window.ChangeChannel(1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.wmp.playState() == WmpControl::Playing; }, kPlayTimeoutMs));
    startFault(w, source);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.info() == "正在重新连接==>Drop (1/5)"; }, kPlayTimeoutMs))
        << status.dump();
    QElapsedTimer pause;
    pause.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.wmp.playState() == WmpControl::Playing; }, kPlayTimeoutMs))
        << status.dump();
    record("reconnect, the text of the first try to playing again", pause.elapsed());
    // Not before the first pause of the series (the poll saw the text within
    // a few milliseconds of its setting).
    EXPECT_GE(pause.elapsed(), kReconnectPausesMs[0] - 50) << status.dump();
    ASSERT_TRUE(QTest::qWaitFor([&] { return RateText.match(w.info()).hasMatch(); }, kPlayTimeoutMs))
        << status.dump();
    EXPECT_EQ(w.wmp.playState(), WmpControl::Playing);
    EXPECT_EQ(w.wmp.URL(), source);
    EXPECT_FALSE(status.texts().contains("正在重新连接==>Drop (2/5)")) << status.dump();
}

// A live URL opened by hand, not a channel, is reconnected all the same.
TEST_F(RecoveryEndToEnd, ReconnectReopensALiveUrlOpenedByHand)
{
    const QString source = fault("drop");
    PlayerWindow w(QStringLiteral("One|%1|m").arg(media->url("live.ts")), {}, PlayerWindow::config(), kShortPauses);
    choose(w, &PlaybackMenu::reconnectAction);
    StatusLog status(w.window.controls().info);
    status.after(w.window.controls().Timer1, &QTimer::timeout);
    w.openFile->openInput(source);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.wmp.playState() == WmpControl::Playing; }, kPlayTimeoutMs))
        << status.dump();
    ASSERT_EQ(w.session.channel().origin, ChannelOrigin::OpenedByHand);
    startFault(w, source);
    const QString first = QStringLiteral("正在重新连接==>%1 (1/5)").arg(source);
    ASSERT_TRUE(QTest::qWaitFor([&] { return status.texts().contains(first); }, kPlayTimeoutMs)) << status.dump();
    ASSERT_TRUE(QTest::qWaitFor([&] { return RateText.match(w.info()).hasMatch(); }, kPlayTimeoutMs))
        << status.dump();
    EXPECT_EQ(w.wmp.playState(), WmpControl::Playing);
    EXPECT_EQ(w.wmp.URL(), source);
    EXPECT_EQ(w.session.channel().origin, ChannelOrigin::OpenedByHand);
    EXPECT_FALSE(status.texts().contains(QStringLiteral("正在重新连接==>%1 (2/5)").arg(source))) << status.dump();
}

TEST_F(RecoveryEndToEnd, ReconnectGivesUpAfterFiveTries)
{
    const QString source = fault("gone");
    PlayerWindow w(QStringLiteral("Gone|%1|r").arg(source), {}, PlayerWindow::config(), kShortPauses);
    choose(w, &PlaybackMenu::reconnectAction);
    StatusLog status(w.window.controls().info);
    // When each text was first seen.
    QElapsedTimer clock;
    clock.start();
    std::map<QString, qint64> firstSeen;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] { firstSeen.try_emplace(w.info(), clock.elapsed()); });
    poll.start(5);
    w.click(w.window.ChangeChannel(1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.real.GetPlayState() == RealControl::Playing; }, kPlayTimeoutMs));
    startFault(w, source);
    ASSERT_TRUE(QTest::qWaitFor([&] { return status.texts().contains("正在重新连接==>Gone (5/5)"); }, 60000))
        << status.dump();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.info() == "Gone观看人数太多，请过一会儿再试！"; }, 20000))
        << status.dump();
    // Longer than the longest pause, twice over.
    QTest::qWait(2 * w.recoveryTimer.scaled(kReconnectPausesMs[4]) + 500);
    EXPECT_EQ(w.info(), "Gone观看人数太多，请过一会儿再试！") << "nothing follows the fifth try";
    EXPECT_TRUE(inOrder(status.texts(), {"正在重新连接==>Gone (1/5)", "正在重新连接==>Gone (2/5)",
                                         "正在重新连接==>Gone (3/5)", "正在重新连接==>Gone (4/5)",
                                         "正在重新连接==>Gone (5/5)"}))
        << status.dump();
    EXPECT_FALSE(w.playback->playback().recovery().isPending());
    // Each try came after its pause of the series (and the failure of the
    // try before it).
    for (int k = 1; k < 5; ++k) {
        const auto text = [](int attempt) { return QStringLiteral("正在重新连接==>Gone (%1/5)").arg(attempt); };
        ASSERT_TRUE(firstSeen.count(text(k)) && firstSeen.count(text(k + 1))) << status.dump();
        EXPECT_GE(firstSeen[text(k + 1)] - firstSeen[text(k)], w.recoveryTimer.scaled(kReconnectPausesMs[k - 1]) - 20)
            << "try " << k + 1;
    }
}

TEST_F(RecoveryEndToEnd, AStallIsReportedAndReconnectedAfterTheNetworkTimeout)
{
    // The tests' shorter network time-out; the program's own 10 s is held
    // to its bound by the dead server below.
    const QString source = fault("stall");
    const MpvEngineConfig engine = PlayerWindow::config();
    PlayerWindow w(QStringLiteral("Stall|%1|m").arg(source), {}, engine, kShortPauses);
    choose(w, &PlaybackMenu::reconnectAction);
    w.click(w.window.ChangeChannel(1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.wmp.playState() == WmpControl::Playing; }, kPlayTimeoutMs));
    // Nothing more is sent from now, while the connection stays.
    startFault(w, source);
    QElapsedTimer sinceLastByte;
    sinceLastByte.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.info() == "正在重新连接==>Stall (1/5)"; }, 40000)) << w.info().toStdString();
    record("stall, last byte to the reconnect", sinceLastByte.elapsed());
    // The time-out, not libmpv's own minute.
    EXPECT_LT(sinceLastByte.elapsed(), qint64(engine.networkTimeoutSeconds * 1000 + 5000) * kSlowdown);
    ASSERT_TRUE(QTest::qWaitFor([&] { return RateText.match(w.info()).hasMatch(); }, kPlayTimeoutMs))
        << w.info().toStdString();
}

TEST_F(RecoveryEndToEnd, ADeadServerIsReportedASlowOneStillPlays)
{
    MpvEngineConfig engine = PlayerWindow::config();
    engine.networkTimeoutSeconds = MpvEngineConfig{}.networkTimeoutSeconds;
    PlayerWindow w(QStringLiteral("Dead|%1|m##Slow|%2|m").arg(media->url("silent"), media->url("slow/6/live.ts")),
                   {}, engine);
    QElapsedTimer clock;
    clock.start();
    w.click(w.window.ChangeChannel(1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.info() == "Dead无法连接，服务器停止响应！"; }, 40000))
        << w.info().toStdString();
    record("dead server, click to the error text", clock.elapsed());
    // The 10 s network time-out: not before it, and not much after.
    EXPECT_GE(clock.elapsed(), 8000);
    EXPECT_LT(clock.elapsed(), 12000 * kSlowdown);

    // A first byte after 6 s is slow, not dead.
    w.click(w.window.ChangeChannel(2));
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.wmp.playState() == WmpControl::Playing; }, 30000))
        << w.info().toStdString();
    EXPECT_TRUE(w.wmp.errorCode() == 0) << w.wmp.errorCode();
}

TEST_F(RecoveryEndToEnd, TheMenusChoicesSurviveARestart)
{
    std::map<QString, QVariant> stored;
    {
        PlayerWindow first(QStringLiteral("One|%1|m").arg(media->url("live.ts")));
        PlaybackMenu &menu = first.playback->menu();
        EXPECT_FALSE(menu.failOverAction()->isChecked());
        EXPECT_FALSE(menu.reconnectAction()->isChecked());
        EXPECT_TRUE(menu.statisticsAction()->isChecked());
        EXPECT_EQ(menu.failOverAction()->text(), "自动切换备用源");
        EXPECT_EQ(menu.reconnectAction()->text(), "断线自动重连");
        EXPECT_EQ(menu.statisticsAction()->text(), "发送收视统计");
        EXPECT_FALSE(menu.preConnectAction()->isChecked());
        EXPECT_EQ(menu.preConnectAction()->text(), "预连接");
        choose(first, &PlaybackMenu::failOverAction);
        choose(first, &PlaybackMenu::statisticsAction);
        choose(first, &PlaybackMenu::preConnectAction);
        // The menu shown for the record, with its choices.
        if (onScreen()) {
            QWidget *area = first.window.controls().TVPlayerVideo;
            menu.menu().popup(area->mapToGlobal(area->rect().center()));
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu.menu()));
            QTest::qWait(200);
            const QString dir = qEnvironmentVariable("KESTOVA_SCREENSHOT_DIR");
            if (!dir.isEmpty()) {
                QPixmap shot = QPixmap::fromImage(PlayerWindow::shown(&first.window));
                QPainter painter(&shot);
                painter.drawPixmap(first.window.mapFromGlobal(menu.menu().pos()), menu.menu().grab());
                painter.end();
                shot.save(QDir(dir).filePath("playback-menu.png"));
            }
            menu.menu().close();
        }
        stored = first.settings.values;
    }
    PlayerWindow second(QStringLiteral("One|%1|m").arg(media->url("live.ts")), stored);
    EXPECT_TRUE(second.playback->menu().failOverAction()->isChecked());
    EXPECT_FALSE(second.playback->menu().reconnectAction()->isChecked());
    EXPECT_FALSE(second.playback->menu().statisticsAction()->isChecked());
    EXPECT_TRUE(second.playback->menu().preConnectAction()->isChecked());
    const PlaybackSettings expected{true, false, false, true};
    EXPECT_EQ(second.playback->playback().settings(), expected);
}
