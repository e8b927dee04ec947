// The playback session over the recording fakes: the player in use and its
// play state, the first player's own playlist followed as it moves on
// through a channel's queued sources, and failures told with their source,
// so that the pressed sub-channel button and the status line are those of
// the source that plays.

#include "PlaybackFakes.h"

#include "playback/RetryTimer.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

using namespace kestova;
using namespace kestova::test;

namespace {

// A pause that never runs out by itself: what is pending stays visible.
class HeldRetryTimer final : public RetryTimer
{
public:
    void start(int, std::function<void()> a) override { action = std::move(a); }
    void cancel() override { action = {}; }
    bool isPending() const override { return bool(action); }
    std::function<void()> action;
};

class SessionRig : public PlaybackRig
{
protected:
    void make()
    {
        playback = std::make_unique<Playback>(wmp, real, view, catalogue.model, session, messages, statistics,
                                              LocaleRule{LocaleChinesePrc, markBig5},
                                              PlaybackTimers{nullptr, nullptr, &timer});
    }
    void playWmp()
    {
        wmp.state = WmpControl::Playing;
        emit wmp.StatusChange();
    }

    HeldRetryTimer timer;
};

const QStringList ThreeSources{"http://127.0.0.1:1/refused.ts", "http://h/404", "http://h/live.ts"};

} // namespace

TEST(PlaybackSessionStates, EachPlayersStateAsThePlayStateItStandsFor)
{
    const std::pair<int, PlayState> wmpStates[] = {
        {WmpControl::Undefined, PlayState::Stopped},   {WmpControl::Stopped, PlayState::Stopped},
        {WmpControl::Paused, PlayState::Paused},       {WmpControl::Playing, PlayState::Playing},
        {WmpControl::ScanForward, PlayState::Playing}, {WmpControl::BufferingState, PlayState::Buffering},
        {WmpControl::Waiting, PlayState::Buffering},   {WmpControl::MediaEnded, PlayState::Stopped},
        {WmpControl::Transitioning, PlayState::Contacting}, {WmpControl::Reconnecting, PlayState::Contacting},
    };
    for (const auto &[state, expected] : wmpStates)
        EXPECT_EQ(wmpPlayState(state), expected) << state;
    const std::pair<int, PlayState> realStates[] = {
        {RealControl::Stopped, PlayState::Stopped},       {RealControl::Contacting, PlayState::Contacting},
        {RealControl::Buffering, PlayState::Buffering},   {RealControl::Playing, PlayState::Playing},
        {RealControl::Paused, PlayState::Paused},         {RealControl::Seeking, PlayState::Buffering},
    };
    for (const auto &[state, expected] : realStates)
        EXPECT_EQ(realPlayState(state), expected) << state;
}

TEST_F(SessionRig, ThePlayStateIsThatOfThePlayerInUse)
{
    QSignalSpy changes(&session, &PlaybackSession::playStateChanged);
    wmp.state = WmpControl::Playing;
    emit wmp.StatusChange();
    EXPECT_EQ(session.playState(), PlayState::Playing) << "nothing started: the first player counts";
    real.state = RealControl::Paused;
    emit real.OnPlayStateChange(3, 4);
    EXPECT_EQ(session.playState(), PlayState::Playing) << "the second player is not in use";
    session.setPlayer(PlayerInUse::Second);
    EXPECT_EQ(session.playState(), PlayState::Paused);
    session.setPlayer(PlayerInUse::First);
    EXPECT_EQ(session.playState(), PlayState::Playing);
    EXPECT_EQ(changes.count(), 3);
}

TEST_F(SessionRig, TheFirstPlayerMovingOnThroughItsQueueMovesThePressedButtonAndTheStatusLine)
{
    // Fail-over off: the first player walks its own list of the channel's
    // sources (refused, 404, a good one). Its failures are told late, after
    // it has moved on; they no longer take the status line.
    catalogue.add(1, "Three", ThreeSources, "m");
    make();
    playback->switcher().startChannel(1);
    ASSERT_EQ(wmp.playlist, ThreeSources.mid(1));
    EXPECT_EQ(view.pressed, 0);
    EXPECT_EQ(view.info, "开始搜索-->Three");

    wmp.moveTo(1);
    EXPECT_EQ(session.currentSource(), 1);
    EXPECT_EQ(view.pressed, 1);
    EXPECT_EQ(view.info, "切换到选频2收看");
    wmp.fail(WmpError::ServiceStopped, MediaFailure::Refused, 0);
    EXPECT_EQ(view.info, "切换到选频2收看") << "the first source's failure comes after the move";
    EXPECT_EQ(session.lastFailure(), (SourceFailure{MediaFailure::Refused, 0}));

    wmp.moveTo(2);
    wmp.fail(WmpError::CannotAccess, MediaFailure::NotFound, 1);
    EXPECT_EQ(view.pressed, 2);
    EXPECT_EQ(view.info, "切换到选频3收看");
    EXPECT_EQ(session.lastFailure(), (SourceFailure{MediaFailure::NotFound, 1}));
    EXPECT_FALSE(timer.isPending());

    // The rate line follows as the third source buffers and plays.
    wmp.bitRateValue = 283400;
    wmp.bufferingProgressValue = 100;
    emit wmp.Buffering(true);
    playback->events().onTimer1();
    playWmp();
    EXPECT_EQ(view.info, "播放速度283K/S  Kestova");
    EXPECT_EQ(view.pressed, 2);
    EXPECT_EQ(session.playState(), PlayState::Playing);

    // Its own failure is the status line's.
    wmp.fail(WmpError::CannotAccess, MediaFailure::NotFound, 2);
    EXPECT_EQ(view.info, "Three无法访问！");
}

TEST_F(SessionRig, AReconnectOpensTheQueuedSourceThatPlayed)
{
    catalogue.add(1, "Three", ThreeSources, "m");
    make();
    playback->settings().reconnect = true;
    playback->switcher().startChannel(1);
    wmp.moveTo(1);
    wmp.moveTo(2);
    playWmp();
    log.clear();
    // The third source breaks off: it is the one opened again, alone.
    wmp.fail(WmpError::NetworkBrokenOff, MediaFailure::BrokenOff, 2);
    ASSERT_TRUE(timer.isPending());
    EXPECT_EQ(view.info, "正在重新连接==>Three (1/5)");
    std::exchange(timer.action, {})();
    EXPECT_EQ(wmp.url, ThreeSources[2]);
    EXPECT_EQ(view.pressed, 2);
    // The list starts at that source now: its failure is its own.
    wmp.fail(WmpError::ServiceStopped, MediaFailure::Refused, 0);
    EXPECT_EQ(session.lastFailure(), (SourceFailure{MediaFailure::Refused, 2}));
    EXPECT_EQ(view.info, "正在重新连接==>Three (2/5)");
}

TEST_F(SessionRig, AListOfTheFirstPlayerStartsAtTheSourceTheProgramGave)
{
    catalogue.add(1, "Three", ThreeSources, "m");
    make();
    playback->switcher().startChannel(1);
    playback->switcher().switchSubchannel(1);
    EXPECT_EQ(view.pressed, 1);
    // The player's word for item 0 (raised late for the new source) is the
    // source clicked, not the channel's first.
    wmp.moveTo(0);
    EXPECT_EQ(view.pressed, 1);
    EXPECT_EQ(view.info, "切换到选频2收看");
    wmp.fail(WmpError::CannotAccess, MediaFailure::NotFound, 0);
    EXPECT_EQ(view.info, "Three无法访问！");
    EXPECT_EQ(session.lastFailure(), (SourceFailure{MediaFailure::NotFound, 1}));
}

TEST_F(SessionRig, FailuresOfTheSecondPlayerAreOfItsSourceAndOnlyWhileItIsInUse)
{
    catalogue.add(1, "Radio", {"rtsp://h/a", "rtsp://h/b"}, "r");
    make();
    playback->switcher().startChannel(1);
    playback->switcher().switchSubchannel(1);
    real.fail(RealError::NotFound, MediaFailure::NotFound);
    EXPECT_EQ(session.lastFailure(), (SourceFailure{MediaFailure::NotFound, 1}));
    EXPECT_EQ(view.pressed, 1);
    // The first player's failure while the second is in use counts for nothing.
    wmp.fail(WmpError::ServiceStopped, MediaFailure::Refused, 0);
    EXPECT_EQ(session.lastFailure(), (SourceFailure{MediaFailure::NotFound, 1}));
    // Nor does the second player's once the first is back.
    playback->switcher().ResetPlayers();
    real.fail(RealError::NotFound, MediaFailure::NotFound);
    EXPECT_EQ(session.lastFailure(), (SourceFailure{MediaFailure::NotFound, 1}));
}

TEST_F(SessionRig, WhatALeftBehindFailureIs)
{
    catalogue.add(1, "Three", ThreeSources, "m");
    make();
    EXPECT_FALSE(session.leftBehind({MediaFailure::Refused, 1})) << "nothing of a channel plays";
    playback->switcher().startChannel(1);
    EXPECT_FALSE(session.leftBehind({MediaFailure::Refused, 0}));
    EXPECT_TRUE(session.leftBehind({MediaFailure::Refused, 1})) << "not the item on now";
    wmp.moveTo(1);
    EXPECT_TRUE(session.leftBehind({MediaFailure::Refused, 0}));
    EXPECT_FALSE(session.leftBehind({MediaFailure::Refused, 1}));
    session.setPlayer(PlayerInUse::Second);
    EXPECT_FALSE(session.leftBehind({MediaFailure::Refused, 0})) << "the second player has no list";
}

TEST_F(SessionRig, StartsAndOpenedInputsAreAnnounced)
{
    catalogue.add(1, "One", {"http://h/1"}, "m");
    make();
    QSignalSpy channels(&session, &PlaybackSession::channelChanged);
    playback->switcher().startChannel(1);
    playback->switcher().startChannel(1);
    EXPECT_EQ(channels.count(), 2) << "the same channel again is a start too";
    EXPECT_EQ(session.channel().name, "One");
    EXPECT_TRUE(session.channel().listed());
    playback->openMedia().confirm("http://h/clip.avi", OpenMedia::MediaSelect::MediaPlay, {});
    EXPECT_EQ(channels.count(), 3);
    EXPECT_EQ(session.channel().origin, ChannelOrigin::OpenedByHand);
    EXPECT_EQ(session.CurrentChannelName(), "One") << "the status texts keep naming the channel";
}
