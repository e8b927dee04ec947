// Fail-over and reconnect over the recording fakes: which source comes next,
// the pauses, the texts in order, and what cancels a pending step. The pause
// timer is driven by the test.

#include "PlaybackFakes.h"

#include "playback/FailOverPolicy.h"
#include "playback/ReconnectPolicy.h"
#include "playback/RetryTimer.h"
#include "playback/StatusTexts.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QRegularExpression>

#include <map>

using namespace kestova;
using namespace kestova::test;

namespace {

// A pause the test ends by hand, recording each delay asked for.
class ManualRetryTimer final : public RetryTimer
{
public:
    // Records the asked delay and replaces any earlier pending action, so only the latest pause
    // can fire. Nothing runs until the test calls fire().
    void start(int ms, std::function<void()> a) override
    {
        delays.push_back(ms);
        action = std::move(a);
    }
    // Dropping the action is all it takes to cancel. After it, isPending() is false, and a later
    // fire() fails its assertion.
    void cancel() override { action = {}; }
    // The held action doubles as the pending flag; the timer keeps no other state.
    bool isPending() const override { return bool(action); }
    // The pause ran out.
    void fire()
    {
        // Firing with nothing pending fails the test, for example when a user click has already
        // cancelled the step.
        ASSERT_TRUE(isPending());
        // std::exchange empties the action before calling it. If the action starts the next pause
        // (a reconnect try failing at once), the new action it stores survives instead of being
        // wiped after the call.
        std::exchange(action, {})();
    }

    // Grows over a whole test; tests clear it or read back() for the latest pause.
    std::vector<int> delays;
    std::function<void()> action;
};

} // namespace

// Each case starts a policy, replays the user's picks, then drains nextSource(), marking each
// source it returns as chosen, the way opening it would. For example, with 5 sources and a pick of
// 2, the order is 3, 4 and then wraps to 1, skipping the started 0.
TEST(FailOverPolicy, TriesEverySourceOnceStartingAfterTheFailedOne)
{
    struct Case
    {
        const char *what;
        int sources;
        std::vector<int> chosen;   // sources chosen after the start (by the user)
        std::vector<int> expected; // what the fail-over tries, in order
        // Raced channels go through channelRaced() instead of channelStarted(), so source 0 is not
        // counted as already tried.
        bool raced = false;        // the sources raced for the start: none was on first
    };
    const Case cases[] = {
        {"one source: nothing else to try", 1, {}, {}},
        {"three sources in order", 3, {}, {1, 2}},
        {"the user picked the third: the rest after it, then before", 5, {2}, {3, 4, 1}},
        {"a source picked twice counts once", 3, {1, 1}, {2}},
        {"a pick out of range changes nothing", 2, {7}, {1}},
        {"raced: the third won, the user picked the second; the first is left", 3, {2, 1}, {0}, true},
        {"raced: nothing chosen yet, nothing to go on from", 3, {}, {}, true},
    };
    for (const Case &c : cases) {
        FailOverPolicy p;
        if (c.raced)
            p.channelRaced(c.sources);
        else
            p.channelStarted(c.sources);
        for (int k : c.chosen)
            p.sourceChosen(k);
        std::vector<int> tried;
        // The size assertion stops the loop if the policy kept offering sources forever.
        while (auto next = p.nextSource()) {
            tried.push_back(*next);
            p.sourceChosen(*next);
            ASSERT_LE(tried.size(), std::size_t(c.sources)) << c.what;
        }
        EXPECT_EQ(tried, c.expected) << c.what;
    }
    // After clear() the policy offers nothing, even though two of its three sources were never
    // tried.
    FailOverPolicy cleared;
    cleared.channelStarted(3);
    cleared.clear();
    EXPECT_FALSE(cleared.nextSource());
}

// The pauses double from 1000 ms and stop growing at 8000 ms, five per series. attempt() counts
// the tries of the running series.
TEST(ReconnectPolicy, FiveTriesWithGrowingPausesThenANewSeries)
{
    ReconnectPolicy p;
    std::vector<int> delays;
    // The loop ends when nextDelayMs() returns empty after the fifth pause; the bound on delays
    // guards against a policy that never stops.
    while (auto d = p.nextDelayMs()) {
        delays.push_back(*d);
        EXPECT_EQ(p.attempt(), int(delays.size()));
        ASSERT_LE(delays.size(), 5u);
    }
    EXPECT_EQ(delays, (std::vector<int>{1000, 2000, 4000, 8000, 8000}));
    EXPECT_FALSE(p.inProgress()) << "used up, the series is over";
    // A try that played ends the series: the next break starts from 1 s.
    ASSERT_EQ(p.nextDelayMs(), 1000);
    // The new series has moved on to its second pause; reset() then drops it back to the first.
    ASSERT_EQ(p.nextDelayMs(), 2000);
    p.reset();
    EXPECT_EQ(p.nextDelayMs(), 1000);
}

// Builds Playback over the shared fakes, with the manual timer as the retry timer, so each pause
// waits for the test's fire().
class PlaybackRecoveryTest : public PlaybackRig
{
protected:
    // The default locale keeps the texts as they are; markBig5 wrapping shows only under the
    // Taiwan rule.
    void make(std::uint32_t locale = LocaleChinesePrc)
    {
        playback = std::make_unique<Playback>(wmp, real, view, catalogue.model, session, messages, statistics,
                                              LocaleRule{locale, markBig5}, PlaybackTimers{nullptr, nullptr, &timer});
    }
    // The source on now fails, with the code and the class that go together.
    void failWmp(qint32 code)
    {
        // Pairs each error code with its failure class. kinds.at throws for any code outside these
        // four, so a test cannot fail with an unmatched pair.
        const std::map<qint32, MediaFailure> kinds{{WmpError::ServiceStopped, MediaFailure::Refused},
                                                   {WmpError::CannotAccess, MediaFailure::NotFound},
                                                   {WmpError::NoResponse, MediaFailure::TimedOut},
                                                   {WmpError::NetworkBrokenOff, MediaFailure::BrokenOff}};
        // The failure carries the current item index, taken as 0 while the item index is negative.
        wmp.fail(code, kinds.at(code), std::max(wmp.item, 0));
    }
    void playWmp()
    {
        // The state is set before the signal so that the handler reads Playing when StatusChange
        // arrives.
        wmp.state = WmpControl::Playing;
        emit wmp.StatusChange();
    }
    void failReal(int rmaCode)
    {
        const std::map<int, MediaFailure> kinds{{RealError::ConnectionRefused, MediaFailure::Refused},
                                                {RealError::NotFound, MediaFailure::NotFound},
                                                {RealError::NoResponse, MediaFailure::TimedOut},
                                                {RealError::BrokenOff, MediaFailure::BrokenOff}};
        real.fail(rmaCode, kinds.at(rmaCode));
    }
    void playReal()
    {
        real.state = RealControl::Playing;
        emit real.OnPlayStateChange(1, 3);
    }
    // Keeps only log lines that set a URL or source to a non-empty value. The ".": after "="
    // leaves out the clearing "TVPlayer2.SetSource=".
    QStringList urlsSet() const { return log.filter(QRegularExpression("\\.(URL|SetSource)=.")); }

    ManualRetryTimer timer;
};

// Three sources with fail-over on: each failure shows its error text first, then, once the pause
// runs out, the next source opens and its sub-channel button shows pressed.
TEST_F(PlaybackRecoveryTest, FailOverWalksTheSourcesWithTextsAndPressedButtons)
{
    catalogue.add(1, "News", {"http://a/1", "http://a/2", "http://a/3"}, "m");
    make();
    playback->settings().failOver = true;
    playback->switcher().startChannel(1);
    EXPECT_EQ(view.pressed, 0);
    // With fail-over on the player gets no queue of its own to race it.
    EXPECT_TRUE(log.filter("appendItem").isEmpty()) << log.join('\n').toStdString();
    // Clearing the log makes urlsSet() see only the sources that fail-over opens.
    log.clear();

    failWmp(WmpError::ServiceStopped);
    EXPECT_EQ(view.info, "News暂时停止服务，请换其他频道！") << "the error text comes first";
    ASSERT_TRUE(timer.isPending());
    EXPECT_EQ(timer.delays.back(), FailOverPolicy::DelayMs);
    EXPECT_TRUE(urlsSet().isEmpty()) << "nothing starts before the pause ran out";
    timer.fire();
    EXPECT_EQ(urlsSet(), QStringList{"TVPlayer.URL=http://a/2"});
    EXPECT_EQ(view.info, "切换到选频2收看");
    EXPECT_EQ(view.pressed, 1);

    failWmp(WmpError::CannotAccess);
    EXPECT_EQ(view.info, "News无法访问！");
    timer.fire();
    EXPECT_EQ(view.info, "切换到选频3收看");
    EXPECT_EQ(view.pressed, 2);

    // The last source fails too: its error text stays, nothing is pending.
    failWmp(WmpError::CannotAccess);
    // All three sources have now been tried, so nextSource() is empty and no pause is started.
    EXPECT_FALSE(timer.isPending());
    EXPECT_EQ(view.info, "News无法访问！");
    EXPECT_EQ(urlsSet(), (QStringList{"TVPlayer.URL=http://a/2", "TVPlayer.URL=http://a/3"}));
}

TEST_F(PlaybackRecoveryTest, WithFailOverOffAnErrorStaysAndTheQueueIsTheSpecified)
{
    catalogue.add(1, "News", {"http://a/1", "http://a/2"}, "m");
    catalogue.add(2, "Radio", {"rtsp://a/1", "rtsp://a/2"}, "r");
    make();
    playback->switcher().startChannel(1);
    // With fail-over off, the player gets exactly one appendItem, its own queue of the sources.
    EXPECT_EQ(log.filter("appendItem").size(), 1);
    failWmp(WmpError::ServiceStopped);
    EXPECT_FALSE(timer.isPending());
    playback->switcher().startChannel(2);
    real.state = RealControl::Stopped;
    failReal(RealError::ConnectionRefused);
    EXPECT_FALSE(timer.isPending());
    EXPECT_EQ(view.info, "Radio观看人数太多，请过一会儿再试！");
    EXPECT_EQ(view.pressed, 0) << "the pressed look holds with fail-over off too";
}

TEST_F(PlaybackRecoveryTest, TheRealPlayerFailsOverWithItsOwnCalls)
{
    catalogue.add(1, "Radio", {"rtsp://a/1", "rtsp://a/2"}, "r");
    make();
    playback->settings().failOver = true;
    playback->switcher().startChannel(1);
    failReal(RealError::NotFound);
    // The "m" player's events do not count while the "r" player is in use.
    failWmp(WmpError::CannotAccess);
    // The "m" player's failure started no second pause; only the "r" failure's pause is recorded.
    EXPECT_EQ(timer.delays.size(), 1u);
    log.clear();
    timer.fire();
    // The switch to the next source stops the player, clears its source, sets the new one, and
    // only then shows the text.
    EXPECT_EQ(log, (QStringList{"TVPlayer2.DoStop", "TVPlayer2.SetSource=", "TVPlayer2.SetSource=rtsp://a/2",
                                "info=切换到选频2收看"}));
    EXPECT_EQ(view.pressed, 1);
}

TEST_F(PlaybackRecoveryTest, AUserClickCancelsAPendingStep)
{
    catalogue.add(1, "News", {"http://a/1", "http://a/2", "http://a/3"}, "m");
    catalogue.add(2, "Other", {"http://b/1"}, "m");
    make();
    playback->settings().failOver = true;
    playback->settings().reconnect = true;
    // Each entry is one kind of user action. The loop restarts channel 1, lets it fail so a
    // fail-over pause is pending, and checks that the action cancels it.
    const std::vector<std::pair<const char *, std::function<void()>>> clicks = {
        {"channel", [&] { playback->switcher().startChannel(2); }},
        {"sub-channel", [&] { playback->switcher().switchSubchannel(2); }},
        {"play", [&] { playback->switcher().play(); }},
        {"stop", [&] { playback->switcher().stop(); }},
        {"a file from the open-media dialog", [&] { playback->switcher().ResetPlayers(); }},
    };
    for (const auto &[what, click] : clicks) {
        playback->switcher().startChannel(1);
        failWmp(WmpError::ServiceStopped);
        ASSERT_TRUE(timer.isPending()) << what;
        click();
        EXPECT_FALSE(timer.isPending()) << what;
    }
    // A pause cut short by a reconnect's click ends its series as well.
    playback->switcher().startChannel(1);
    // This time the stream has played before breaking off, so the pending pause is a reconnect
    // pause, not a fail-over pause.
    playWmp();
    failWmp(WmpError::NetworkBrokenOff);
    ASSERT_TRUE(timer.isPending());
    playback->switcher().switchSubchannel(1);
    EXPECT_FALSE(timer.isPending());
    playWmp();
    failWmp(WmpError::NetworkBrokenOff);
    EXPECT_EQ(timer.delays.back(), 1000) << "a new series starts from its first pause";
}

TEST_F(PlaybackRecoveryTest, ReconnectOpensTheSameSourceWithGrowingPauses)
{
    catalogue.add(1, "Live", {"http://a/1", "http://a/2"}, "m");
    make();
    playback->settings().reconnect = true;
    playback->switcher().startChannel(1);
    playWmp();
    // Starting the log and delays afresh leaves only the reconnect series in view.
    log.clear();
    timer.delays.clear();

    // Broke off after playing: five tries of the same source, n/5 each.
    failWmp(WmpError::NetworkBrokenOff);
    for (int n = 1; n <= 5; ++n) {
        ASSERT_TRUE(timer.isPending()) << n;
        EXPECT_EQ(view.info, QStringLiteral("正在重新连接==>Live (%1/5)").arg(n));
        timer.fire();
        // The try fails before playing (the server is gone).
        failWmp(WmpError::ServiceStopped);
    }
    EXPECT_EQ(timer.delays, (std::vector<int>{1000, 2000, 4000, 8000, 8000}));
    EXPECT_EQ(urlsSet(), QStringList(5, "TVPlayer.URL=http://a/1"));
    EXPECT_FALSE(timer.isPending()) << "fail-over is off: the error text stays";
    EXPECT_EQ(view.info, "Live暂时停止服务，请换其他频道！");
}

TEST_F(PlaybackRecoveryTest, AReconnectThatPlaysEndsTheSeriesAndFailOverFollowsTheLastTry)
{
    catalogue.add(1, "Live", {"http://a/1", "http://a/2"}, "r");
    make();
    playback->settings().reconnect = true;
    playback->settings().failOver = true;
    playback->switcher().startChannel(1);
    playReal();
    failReal(RealError::BrokenOff);
    timer.fire();
    // Playing again ends the series, so the next break restarts at try 1 of 5.
    playReal(); // back
    failReal(RealError::BrokenOff);
    EXPECT_EQ(view.info, "正在重新连接==>Live (1/5)") << "a new series";
    for (int n = 1; n <= 5; ++n) {
        timer.fire();
        // Each try fails while still contacting, never reaching Playing, so the series runs out
        // after five tries.
        real.state = RealControl::Contacting;
        failReal(RealError::NoResponse);
    }
    // The fifth try failed: the next source after the fail-over's pause.
    ASSERT_TRUE(timer.isPending());
    EXPECT_EQ(timer.delays.back(), FailOverPolicy::DelayMs);
    timer.fire();
    EXPECT_EQ(real.source, "http://a/2");
    EXPECT_EQ(view.info, "切换到选频2收看");
}

TEST_F(PlaybackRecoveryTest, AFailureBeforePlayingIsNotReconnected)
{
    catalogue.add(1, "Live", {"http://a/1"}, "m");
    make();
    playback->settings().reconnect = true;
    playback->switcher().startChannel(1);
    // Never played: a dead server, not a dropped stream.
    failWmp(WmpError::NoResponse);
    EXPECT_FALSE(timer.isPending());
    EXPECT_EQ(view.info, "Live无法连接，服务器停止响应！");
    // A file from the open-media dialog is not a channel: nothing follows.
    playback->switcher().ResetPlayers();
    playWmp();
    failWmp(WmpError::NetworkBrokenOff);
    EXPECT_FALSE(timer.isPending());
}

TEST_F(PlaybackRecoveryTest, AFiniteFileThatEndsEarlyIsNotReconnected)
{
    // A clip served without its length ends like a dropped stream; being an
    // "f" channel it is not opened again and again.
    catalogue.add(1, "Clip", {"http://a/clip.mpg"}, "mf");
    catalogue.add(2, "Film", {"http://a/film.rm"}, "rf");
    make();
    playback->settings().reconnect = true;
    playback->switcher().startChannel(1);
    playWmp();
    failWmp(WmpError::NetworkBrokenOff);
    EXPECT_FALSE(timer.isPending());
    playback->switcher().startChannel(2);
    playReal();
    failReal(RealError::BrokenOff);
    EXPECT_FALSE(timer.isPending());
}

TEST_F(PlaybackRecoveryTest, StatisticsHitOnlyWhileTheUserWantsIt)
{
    catalogue.add(1, "News", {"http://a/1"}, "m");
    // A site address is needed for a statistics request; the first start sends one, and after
    // unchecking, the second start sends none.
    catalogue.setSite("http://stats.example.test");
    make();
    playback->switcher().startChannel(1);
    EXPECT_EQ(statistics.sent.size(), 1);
    playback->settings().statistics = false;
    playback->switcher().startChannel(1);
    EXPECT_EQ(statistics.sent.size(), 1) << "unchecked: no request";
}

TEST(ReconnectText, FollowsTheLocaleRule)
{
    const LocaleRule prc{LocaleChinesePrc, markBig5}, taiwan{LocaleChineseTaiwan, markBig5},
        english{LocaleEnglishUs, markBig5};
    // The PRC rule keeps the text as is; the Taiwan rule converts only the fixed words through the
    // table; English uses its own wording. The channel name and counts are never converted.
    EXPECT_EQ(status::reconnectingStatus("台", 2, 5, prc), "正在重新连接==>台 (2/5)");
    EXPECT_EQ(status::reconnectingStatus("台", 2, 5, taiwan), "<big5>正在重新连接==></big5>台 (2/5)");
    EXPECT_EQ(status::reconnectingStatus("7", 5, 5, english), "Reconnecting==>7 (5/5)");
}
