/*
 * Drives the playback's player-event handling through the recording fakes and checks what it
 * leaves on the view, the status line, the message boxes and the log. Each case builds a Playback
 * for a locale, raises a player signal or calls a timer handler directly, then compares the fake
 * view's text, clock and progress values. Timer1 shows the buffering rate line and stops itself
 * once buffering is complete. Timer5 runs the play clock and progress bar of whichever player is
 * in use. Error events and clip ends turn into status texts or queued message boxes.
 */
#include "PlaybackFakes.h"
#include "fakes/FakePlayers.h"

#include "playback/Playback.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>

using namespace kestova;
using namespace kestova::test;

namespace {

class PlayerEventsFixture : public PlaybackRig
{
protected:
    // Clears the recorded log and shown boxes before building, so each loop iteration of a
    // table-driven case starts empty. It also names the channel with the same text ChannelName
    // holds, which is the name the expected status rows put first.
    void make(std::uint32_t locale = LocaleChinesePrc)
    {
        log.clear();
        messages.shown.clear();
        makePlayback(locale);
        named(QStringLiteral("东方卫视"));
    }
    PlayerEvents &events() { return playback->events(); }
};

const QString ChannelName = QStringLiteral("东方卫视");

} // namespace

TEST_F(PlayerEventsFixture, TimersStartAsTheWindowDesignsThem)
{
    make();
    // Timer1 is the rate timer, idle until a buffering event starts it. Timer5 is the clock timer,
    // already running when Playback owns it.
    EXPECT_EQ(events().Timer1().interval(), 500);
    EXPECT_FALSE(events().Timer1().isActive());
    EXPECT_EQ(events().Timer5().interval(), 1000);
    EXPECT_TRUE(events().Timer5().isActive());
}

TEST_F(PlayerEventsFixture, TheWindowsOwnTimersAreDriven)
{
    // The window's timers: playback sets their intervals and handles their
    // ticks, but the window decides when Timer5 runs (its exits stop it).
    QTimer timer1, timer5;
    // Set single-shot on purpose: Playback must turn it off, since the rate timer has to keep
    // ticking until buffering completes.
    timer1.setSingleShot(true);
    Playback p(wmp, real, view, catalogue.model, session, messages, statistics, LocaleRule{LocaleChinesePrc, markBig5},
               PlaybackTimers{&timer1, &timer5});
    EXPECT_EQ(&p.events().Timer1(), &timer1);
    EXPECT_EQ(&p.events().Timer5(), &timer5);
    EXPECT_EQ(timer1.interval(), 500);
    EXPECT_FALSE(timer1.isSingleShot());
    EXPECT_EQ(timer5.interval(), 1000);
    // Playback sets Timer5's interval but leaves it stopped when the window supplies it, so the
    // window alone starts and stops it.
    EXPECT_FALSE(timer5.isActive());

    real.state = RealControl::Playing;
    real.position = 61000;
    // A 10 ms interval lets the real event loop deliver ticks within the wait. The 61000 ms
    // position is then expected on the clock as 01:01.
    timer5.setInterval(10);
    timer5.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.playTime == "01:01"; }, 3000));
    timer5.stop();

    // A buffering event starts the window's Timer1 just as it starts Playback's own timer.
    Q_EMIT wmp.Buffering(true);
    EXPECT_TRUE(timer1.isActive());
}

TEST_F(PlayerEventsFixture, BufferingEventEnablesTheRateTimer)
{
    make();
    // The flag's value does not matter: false also starts the rate timer.
    Q_EMIT wmp.Buffering(false);
    EXPECT_TRUE(events().Timer1().isActive());
}

TEST_F(PlayerEventsFixture, RateTimerShowsBufferingUntilItIsComplete)
{
    struct Case {
        std::uint32_t locale;
        QString at37, at100;
    };
    const Case cases[] = {
        {LocaleChinesePrc, "播放速度283K/S  缓冲>>>37％  Kestova", "播放速度283K/S  Kestova"},
        {LocaleChineseTaiwan, markBig5("播放速度283K/S  缓冲>>>37％  Kestova"), markBig5("播放速度283K/S  Kestova")},
        {LocaleEnglishUs, "untouched", "untouched"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.locale);
        // The English locale writes no text at all, so "untouched" must survive both ticks.
        make(c.locale);
        session.setStatusText("untouched");
        wmp.bitRateValue = 283400;
        Q_EMIT wmp.Buffering(true);
        wmp.bufferingProgressValue = 37;
        events().onTimer1();
        EXPECT_EQ(view.info, c.at37);
        EXPECT_TRUE(events().Timer1().isActive());
        wmp.bufferingProgressValue = 100;
        events().onTimer1();
        EXPECT_EQ(view.info, c.at100);
        // Stops on every locale, also where the text is not set.
        EXPECT_FALSE(events().Timer1().isActive());
        // Every handler ends by letting pending messages through, which the fake records as
        // DoEvents.
        EXPECT_EQ(log.last(), "DoEvents");
    }
}

TEST_F(PlayerEventsFixture, RateTimerRunsForRealWhileBuffering)
{
    make();
    wmp.bitRateValue = 128000;
    wmp.bufferingProgressValue = 60;
    Q_EMIT wmp.Buffering(true);
    // No direct onTimer1 call here: the 500 ms timer must fire from the event loop itself and
    // later stop itself.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view.info.isEmpty(); }, 3000));
    EXPECT_EQ(view.info, "播放速度128K/S  缓冲>>>60％  Kestova");
    wmp.bufferingProgressValue = 100;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !events().Timer1().isActive(); }, 3000));
    EXPECT_EQ(view.info, "播放速度128K/S  Kestova");
}

TEST_F(PlayerEventsFixture, RateTimerIdlesWhileTheRealPlayerIsInUse)
{
    make();
    session.setPlayer(PlayerInUse::Second);
    log.clear();
    wmp.bufferingProgressValue = 100;
    Q_EMIT wmp.Buffering(true);
    // While the second player is in use, a tick only lets messages through. The timer stays active
    // even at 100 percent, because completion is never checked.
    events().onTimer1();
    EXPECT_EQ(log, QStringList{"DoEvents"});
    EXPECT_TRUE(events().Timer1().isActive());
}

TEST_F(PlayerEventsFixture, WmpErrorRowsNameTheChannel)
{
    struct Case {
        std::uint32_t locale;
        qint32 code;
        QString info;
    };
    // Each error code maps to a row that follows the channel name. Codes in the same group share a
    // text, and the English locale leaves only the bare channel name.
    const Case cases[] = {
        {LocaleChinesePrc, WmpError::TooManyViewers, ChannelName + "观看人数过多，过一会儿再试！"},
        {LocaleChinesePrc, WmpError::TooManyViewers2, ChannelName + "观看人数过多，过一会儿再试！"},
        {LocaleChinesePrc, WmpError::NetworkFault, ChannelName + "网络发生故障，请换其他频道！"},
        {LocaleChinesePrc, WmpError::NetworkBrokenOff, ChannelName + "网络发生故障，请换其他频道！"},
        {LocaleChinesePrc, WmpError::ServiceStopped, ChannelName + "暂时停止服务，请换其他频道！"},
        {LocaleChinesePrc, WmpError::CannotAccess, ChannelName + "无法访问！"},
        {LocaleChinesePrc, WmpError::NoResponse, ChannelName + "无法连接，服务器停止响应！"},
        {LocaleChinesePrc, WmpError::UnknownFormat, ChannelName + "接收失败！"},
        {LocaleChinesePrc, WmpError::Generic, ChannelName + "接收失败！"},
        {LocaleChineseTaiwan, WmpError::ServiceStopped, ChannelName + markBig5("暂时停止服务，请换其他频道！")},
        {LocaleEnglishUs, WmpError::ServiceStopped, ChannelName},
    };
    for (const auto &c : cases) {
        make(c.locale);
        wmp.error = c.code;
        Q_EMIT wmp.Error();
        EXPECT_EQ(view.info, c.info) << std::hex << c.code << " " << c.locale;
    }
}

TEST_F(PlayerEventsFixture, RealErrorByLocale)
{
    struct Case { std::uint32_t locale; QString info; };
    const Case cases[] = {
        {LocaleChinesePrc, ChannelName + "观看人数太多，请过一会儿再试！"},
        {LocaleChineseTaiwan, ChannelName + markBig5("观看人数太多，请过一会儿再试！")},
        {LocaleEnglishUs, "untouched"},
    };
    for (const auto &c : cases) {
        make(c.locale);
        session.setStatusText("untouched");
        // The arguments are ignored: any error from the second player shows the same
        // too-many-viewers row.
        Q_EMIT real.OnErrorMessage(1, 2, 3, "a", "b", "c");
        EXPECT_EQ(view.info, c.info) << c.locale;
    }
}

TEST_F(PlayerEventsFixture, FirstErrorAfterTheDialogIsAFileError)
{
    const QString fileError = QStringLiteral("播放出错！文件无法识别或无法访问。");
    struct Case {
        const char *player;
        std::uint32_t locale;
        QString first, second;
    };
    const Case cases[] = {
        {"m", LocaleChinesePrc, fileError, ChannelName + "无法访问！"},
        {"r", LocaleChinesePrc, fileError, ChannelName + "观看人数太多，请过一会儿再试！"},
        {"m", LocaleChineseTaiwan, markBig5(fileError), ChannelName + markBig5("无法访问！")},
        {"m", LocaleEnglishUs, "untouched", ChannelName},
        {"r", LocaleEnglishUs, "untouched", "untouched"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.player) + " " + std::to_string(c.locale));
        make(c.locale);
        session.setStatusText("untouched");
        wmp.error = WmpError::CannotAccess;
        // A non-empty open mode marks the first error after the open dialog, which gets the
        // generic file error text instead of the per-player row.
        events().OpenMode() = QStringLiteral("local");
        const auto raise = [&] {
            if (QLatin1String(c.player) == QLatin1String("m"))
                Q_EMIT wmp.Error();
            else
                Q_EMIT real.OnErrorMessage(0, 0, 0, {}, {}, {});
        };
        raise();
        EXPECT_EQ(view.info, c.first);
        // Emptied on every locale.
        EXPECT_TRUE(state().OpenMode.isEmpty());
        // Once the mode is emptied, the same error gets the ordinary per-player text, or nothing
        // on English for the second player.
        raise();
        EXPECT_EQ(view.info, c.second);
    }
}

TEST_F(PlayerEventsFixture, RealBufferingAndPlayStates)
{
    make();
    real.bandwidth = 225000;
    // The second player's rate comes from its bandwidth, and its percentage from the event's
    // second argument.
    Q_EMIT real.OnBuffering(0, 37);
    EXPECT_EQ(view.info, "播放速度225K/S  缓冲>>>37％  Kestova");

    real.state = RealControl::Contacting;
    Q_EMIT real.OnPlayStateChange(0, 1);
    EXPECT_EQ(view.info, "正在连接==>" + ChannelName);

    real.state = RealControl::Buffering; // other states change nothing
    session.setStatusText("kept");
    Q_EMIT real.OnPlayStateChange(1, 2);
    EXPECT_EQ(view.info, "kept");

    real.state = RealControl::Playing;
    Q_EMIT real.OnPlayStateChange(2, 3);
    // Playing shows the rate line without a percentage, using the bandwidth last read.
    EXPECT_EQ(view.info, "播放速度225K/S  Kestova");
}

TEST_F(PlayerEventsFixture, RealTextsOnOtherLocales)
{
    struct Case { std::uint32_t locale; QString buffering, connecting, playing; };
    const Case cases[] = {
        {LocaleChineseTaiwan, markBig5("播放速度64K/S  缓冲>>>5％  Kestova"), markBig5("正在连接==>") + ChannelName,
         markBig5("播放速度64K/S  Kestova")},
        {LocaleEnglishUs, "kept", "kept", "kept"},
    };
    for (const auto &c : cases) {
        make(c.locale);
        // 64999 truncates to 64K/S, so no rounding is applied.
        real.bandwidth = 64999;
        session.setStatusText("kept");
        Q_EMIT real.OnBuffering(0, 5);
        EXPECT_EQ(view.info, c.buffering);
        real.state = RealControl::Contacting;
        Q_EMIT real.OnPlayStateChange(0, 1);
        EXPECT_EQ(view.info, c.connecting);
        real.state = RealControl::Playing;
        Q_EMIT real.OnPlayStateChange(1, 3);
        EXPECT_EQ(view.info, c.playing);
    }
}

TEST_F(PlayerEventsFixture, CoverStaysUpOnlyForWideRowChannels)
{
    // KeepCover decides whether the cover is hidden on Playing. Contacting never hides it in
    // either case.
    for (const bool keep : {false, true}) {
        make();
        state().KeepCover = keep;
        view.maskit2Visible = true;
        real.state = RealControl::Contacting;
        Q_EMIT real.OnPlayStateChange(0, 1);
        EXPECT_TRUE(view.maskit2Visible);
        real.state = RealControl::Playing;
        Q_EMIT real.OnPlayStateChange(1, 3);
        EXPECT_EQ(view.maskit2Visible, keep);
    }
}

TEST_F(PlayerEventsFixture, EachPresentationEndShowsItsOwnBoxOneAfterTheOther)
{
    struct Case { std::uint32_t locale; QString text; };
    const Case cases[] = {
        {LocaleChinesePrc, "谢谢观赏！"},
        {LocaleChineseTaiwan, markBig5("谢谢观赏！")},
        {LocaleEnglishUs, "Thanks and view and admire!"},
    };
    for (const auto &c : cases) {
        make(c.locale);
        // Both end events queue a box. The loop runs, so neither box is shown while the player's
        // signal is still being delivered.
        Q_EMIT real.OnClipClosed(0, 0, {});
        Q_EMIT real.OnPresentationClosed(0, 0, {});
        // Not from inside the player's event delivery...
        EXPECT_TRUE(messages.shown.isEmpty());
        // ...but as soon as the event loop runs.
        QCoreApplication::processEvents();
        EXPECT_EQ(messages.shown, QStringList({c.text, c.text})) << c.locale;
    }
}

TEST_F(PlayerEventsFixture, ABoxRaisedWhileAnotherIsOpenFollowsIt)
{
    // A presenter whose box runs the event loop, as a modal box does.
    struct NestedPresenter final : MessagePresenter {
        RealControl *player = nullptr;
        QStringList shown;
        int open = 0, mostOpen = 0;
        // Counts boxes open at once. The first box raises a further end event and spins the loop,
        // as a modal box would.
        void showMessage(const QString &text) override
        {
            ++open;
            mostOpen = std::max(mostOpen, open);
            shown << text;
            if (shown.size() == 1)
                Q_EMIT player->OnPresentationClosed(0, 0, {});
            QCoreApplication::processEvents();
            --open;
        }
    } presenter;
    presenter.player = &real;
    // Built without timers, so Playback uses timers of its own.
    Playback p(wmp, real, view, catalogue.model, session, presenter, statistics, LocaleRule{LocaleChinesePrc, markBig5});
    Q_EMIT real.OnClipClosed(0, 0, {});
    // The first pass shows the first box, whose nested loop must not open the second. The second
    // pass then shows the queued one. mostOpen of 1 proves the boxes never overlap.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(presenter.shown.size(), 2);
    EXPECT_EQ(presenter.mostOpen, 1);
}

TEST_F(PlayerEventsFixture, OtherWmpEventsOnlyLetMessagesThrough)
{
    make();
    QObject item;
    Q_EMIT wmp.StatusChange();
    Q_EMIT wmp.NewStream();
    Q_EMIT wmp.MediaCollectionChange();
    Q_EMIT wmp.PlayerReconnect();
    Q_EMIT wmp.Disconnect(1);
    Q_EMIT wmp.MarkerHit(2);
    Q_EMIT wmp.CurrentPlaylistChange(3);
    Q_EMIT wmp.MediaChange(&item);
    Q_EMIT wmp.MediaError(&item);
    Q_EMIT wmp.PlaylistChange(&item, 4);
    // Ten signals give ten DoEvents entries and nothing else.
    EXPECT_EQ(log, QStringList(10, "DoEvents"));
}

TEST_F(PlayerEventsFixture, ClockTimerShowsTheWmpPositionText)
{
    struct Case { int state; QString positionString; QString clock; };
    const Case cases[] = {
        {WmpControl::Playing, "01:23", "01:23"},
        {WmpControl::Playing, " 1:02:03 ", " 1:02:03 "}, // set untrimmed
        {WmpControl::Playing, "   ", "before"},
        {WmpControl::Playing, "", "before"},
        {WmpControl::Paused, "01:23", "before"},
        {WmpControl::Waiting, "00:02", "before"},
    };
    for (const auto &c : cases) {
        make();
        view.playTime = "before";
        wmp.state = c.state;
        wmp.positionString = c.positionString;
        events().onTimer5();
        EXPECT_EQ(view.playTime, c.clock) << c.state << " '" << c.positionString.toStdString() << "'";
        EXPECT_EQ(log.last(), "DoEvents");
    }
}

TEST_F(PlayerEventsFixture, ClockTimerDrawsTheWmpProgressOfOnDemandMedia)
{
    struct Case {
        bool onDemand, dragging;
        double position, duration;
        std::optional<int> x;
    };
    const Case cases[] = {
        {true, false, 30, 120, 1635},  // 6540 * 30 / 120
        {true, false, 0, 120, 0},
        {true, false, 100, 300, 2180},
        {true, false, 30, 0, std::nullopt},   // live: no duration
        {false, false, 30, 120, std::nullopt},
        {true, true, 30, 120, std::nullopt},  // the user drags the bar
    };
    for (const auto &c : cases) {
        make();
        wmp.state = WmpControl::Playing;
        wmp.positionString = "00:30";
        wmp.position = c.position;
        wmp.durationValue = c.duration;
        view.progress.reset();
        state().OnDemand = c.onDemand;
        view.seekDragging = c.dragging;
        events().onTimer5();
        EXPECT_EQ(view.progress, c.x) << c.onDemand << c.dragging << " " << c.position << "/" << c.duration;
        // The picture is cleared exactly when a bar is drawn.
        EXPECT_EQ(log.contains("Picture3.Cls"), c.x.has_value());
    }
}

TEST_F(PlayerEventsFixture, ClockTimerRunsTheRealClockAndProgress)
{
    struct Case {
        int position, length;
        QString clock;
        std::optional<int> x;
    };
    const Case cases[] = {
        {59900, 0, "00:59", std::nullopt},
        {61000, 122000, "01:01", 3285},
        {3725000, 7450000, "1:02:05", 3285},
        {8 * 3600000, 16 * 3600000, "before", 3285}, // clock stops, bar moves
        {1000, 4000, "00:01", 1642},                  // 1642.5 -> 1642
        {3000, 4000, "00:03", 4928},                  // 4927.5 -> 4928
    };
    for (const auto &c : cases) {
        make();
        view.playTime = "before";
        real.state = RealControl::Playing;
        real.position = c.position;
        real.length = c.length;
        view.progress.reset();
        // Neither on-demand nor dragging matters to this bar.
        state().OnDemand = false;
        view.seekDragging = true;
        events().onTimer5();
        EXPECT_EQ(view.playTime, c.clock) << c.position;
        EXPECT_EQ(view.progress, c.x) << c.position;
    }
}

TEST_F(PlayerEventsFixture, ClockTimerLeavesAStoppedRealPlayerAlone)
{
    make();
    view.playTime = "00:00";
    real.state = RealControl::Paused;
    real.position = 61000;
    real.length = 122000;
    events().onTimer5();
    EXPECT_EQ(view.playTime, "00:00");
    // A paused second player gets neither a clock nor a bar, only the message pass.
    EXPECT_EQ(log, QStringList{"DoEvents"});
}

TEST_F(PlayerEventsFixture, AWmpClipsEndShowsItsLengthOnTheClock)
{
    // The clock's last tick came up to a second before the end: the end
    // itself (MediaEnded, the clip's length as the position) is shown too.
    struct Case {
        int state;
        bool onDemand;
        QString clock;
        std::optional<int> x;
    };
    const Case cases[] = {
        {WmpControl::MediaEnded, true, "00:05", 6540},
        {WmpControl::MediaEnded, false, "00:05", std::nullopt},
        // Any other change of state leaves the clock to Timer5.
        {WmpControl::Stopped, true, "00:04", std::nullopt},
        {WmpControl::Playing, true, "00:04", std::nullopt},
    };
    for (const auto &c : cases) {
        make();
        view.playTime = "00:04";
        view.progress.reset();
        wmp.state = c.state;
        wmp.positionString = "00:05";
        wmp.position = 5;
        wmp.durationValue = 5;
        state().OnDemand = c.onDemand;
        Q_EMIT wmp.StatusChange();
        EXPECT_EQ(view.playTime, c.clock) << c.state;
        EXPECT_EQ(view.progress, c.x) << c.state;
        EXPECT_EQ(log.last(), "DoEvents");
    }
}

TEST_F(PlayerEventsFixture, ARealClipsEndShowsItsLengthThenTheBox)
{
    make();
    view.playTime = "00:07";
    real.state = RealControl::Stopped;
    real.position = 8000;
    real.length = 8000;
    Q_EMIT real.OnClipClosed(0, 0, {});
    // The clip's end shows its full length: 8000 ms gives 00:08 and the full bar of 6570.
    EXPECT_EQ(view.playTime, "00:08");
    EXPECT_EQ(view.progress, 6570);
    // The presentation's end changes no clock: it has no position of its own.
    real.position = 0;
    real.length = 0;
    Q_EMIT real.OnPresentationClosed(0, 0, {});
    EXPECT_EQ(view.playTime, "00:08");
    QCoreApplication::processEvents();
    // Both boxes still wait for the event loop, showing the same thanks text.
    EXPECT_EQ(messages.shown, QStringList(2, "谢谢观赏！"));
}
