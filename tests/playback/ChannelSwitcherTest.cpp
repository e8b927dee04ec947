/*
 * Tests how ChannelSwitcher starts channels, switches sub-channels, plays and stops, driven
 * through the PlaybackRig fixture, whose fakes record every player and view call in `log` and keep
 * the last values in `view`, `wmp`, `real` and `statistics`. A channel start resets the players
 * and yields, fills the sixteen sub-channel buttons, starts the player or players named by the
 * channel's flag letters, writes the title and status texts, yields again and sends a statistics
 * hit. The helper functions rebuild those call sequences in order, so each start test compares the
 * whole log. Tests that hook `view.onDoEvents` start another channel inside a yield to check which
 * start wins.
 */
#include "PlaybackFakes.h"
#include "fakes/FakePlayers.h"

#include "playback/Playback.h"
#include "catalogue/ChannelCatalogue.h"

#include <gtest/gtest.h>

using namespace kestova;
using namespace kestova::test;

namespace {

// The fixture's `make` sets this site on the catalogue; the statistics test shows a hit is sent
// only for an address like this one, not for an empty, blank or file address.
const QString Site = QStringLiteral("http://count.orvane.example");
// The log entry the statistics hit leaves when the site above is set; every expected start
// sequence ends with it, after the last yield.
const QString Hit = QStringLiteral("CountWeb.Navigate=http://count.orvane.example/admin/count_down.asp?id=kestova62");

// Builds distinct numbered sources starting at 1, e.g. a count of 3 gives ch1, ch2 and ch3; counts
// above 16 test the queue beyond the buttons.
QStringList sourcesNamed(int count)
{
    QStringList s;
    for (int k = 1; k <= count; ++k)
        s << QStringLiteral("mms://live.example/ch%1").arg(k);
    return s;
}

class ChannelSwitching : public PlaybackRig
{
protected:
    // The default locale is the one whose texts the expectations spell out; a test that needs
    // another locale calls `make` again, which also sets the site back to `Site`.
    void make(std::uint32_t locale = LocaleChinesePrc)
    {
        catalogue.setSite(Site);
        makePlayback(locale);
    }
    // Reached through `playback`, so it can only be called after `make`.
    ChannelSwitcher &switcher() { return playback->switcher(); }

    // The tests add under the same number again and expect the new sources and flags to be used on
    // the next start.
    void addChannel(int k, const QString &name, const QStringList &sources, const QString &flags)
    {
        catalogue.add(k, name, sources, flags);
    }
};

// The reset's calls in order, including its `DoEvents`, the first of a start's two yields; it
// leaves the second player stopped, without a source, unmuted, at volume 100 and hidden with its
// cover.
QStringList resetCalls()
{
    return {"tv_fit.Visible=true", "PlayTime=00:00", "Picture3.Cls", "TVPlayer.currentPlaylist.clear",
            "DoEvents", "TVPlayer2.DoStop", "TVPlayer2.SetSource=", "TVPlayer2.SetMute=false",
            "TVPlayer2.SetVolume=100", "TVPlayer2.Visible=false", "Maskit2.Visible=false"};
}

// Fills at most 16 buttons: shown button k gets the tag "source@@letter", a tooltip numbered k + 1
// and is shown, and every later button is hidden. With 3 sources buttons 0 to 2 are filled and 13
// hide calls follow.
QStringList fillCalls(const QStringList &sources, const QString &letter)
{
    QStringList calls;
    const int shown = std::min<int>(int(sources.size()), 16);
    for (int k = 0; k < shown; ++k)
        calls << QStringLiteral("subchannel(%1).Tag=%2@@%3").arg(k).arg(sources[k], letter)
              << QStringLiteral("subchannel(%1).ToolTipText=选频%2").arg(k).arg(k + 1)
              << QStringLiteral("subchannel(%1).Visible=true").arg(k);
    for (int k = shown; k < 16; ++k)
        calls << QStringLiteral("subchannel(%1).Visible=false").arg(k);
    return calls;
}

// Needs at least one source. The first source is set as the URL before the buttons are filled;
// each later source, also past the sixteenth, is added to the media collection and appended to the
// playlist, and play is called once at the end.
QStringList wmpStartCalls(const QStringList &sources)
{
    QStringList calls{"TVPlayer.URL=" + sources[0]};
    calls << fillCalls(sources, "m");
    for (int k = 1; k < sources.size(); ++k)
        calls << "TVPlayer.mediaCollection.add=" + sources[k] << "TVPlayer.currentPlaylist.appendItem=" + sources[k];
    calls << "TVPlayer.controls.play";
    return calls;
}

// Shows the cover and the second player and hides `tv_fit` before the buttons are filled with
// letter "r"; the volume comes from the rig's volume state, not from the reset's 100, and no play
// call follows.
QStringList realStartCalls(const QStringList &sources, int volume)
{
    QStringList calls{"Maskit2.Visible=true", "TVPlayer2.Visible=true", "tv_fit.Visible=false"};
    calls << fillCalls(sources, "r");
    calls << "TVPlayer2.SetSource=" + sources[0] << "TVPlayer2.SetVolume=" + QString::number(volume);
    return calls;
}

} // namespace

// Flag letters as the cases state them: "m" starts the first player, "r" the second, "f" sets
// OnDemand and "b" KeepCover; unknown or upper-case letters start nothing, and "mr" runs both
// starts, the first player's first.
TEST_F(ChannelSwitching, CallOrderOfAChannelStartByFlags)
{
    const QStringList sources{"http://a.example/1.asf", "http://b.example/2.asf", "rtsp://c.example/3.rm"};
    struct Case {
        QString flags;
        bool onDemand, keepCover, wmp, real;
    };
    const Case cases[] = {
        {"m", false, false, true, false},   {"r", false, false, false, true},
        {"mf", true, false, true, false},   {"rb", false, true, false, true},
        {"x", false, false, false, false},  {"", false, false, false, false},
        {"M", false, false, false, false},  // letters are case-sensitive
        {"mr", false, false, true, true},   {"rfb", true, true, false, true},
    };
    make();
    // Expected to appear as "SetVolume=35" after the reset's "SetVolume=100".
    volume.VolumeLevel = 35;
    for (const auto &c : cases) {
        addChannel(7, "CCTV-5", sources, c.flags);
        // Cleared after the channel is added so only the start's calls are compared.
        log.clear();
        switcher().startChannel(7);

        QStringList expected = resetCalls();
        // These two calls come after the reset for every case, even when no player letter is
        // present.
        expected << "TVPlayer.network.bufferingTime=3000" << "subchannelgroup.Visible=true";
        if (c.wmp)
            expected << wmpStartCalls(sources);
        if (c.real)
            expected << realStartCalls(sources, 35);
        // The status line is emptied before the caption is set, then gets the search text; the
        // second yield precedes the hit.
        expected << "info=" << "Caption=Kestova---CCTV-5" << "info=开始搜索-->CCTV-5" << "DoEvents" << Hit;
        EXPECT_EQ(log, expected) << c.flags.toStdString();
        EXPECT_EQ(state().OnDemand, c.onDemand) << c.flags.toStdString();
        EXPECT_EQ(state().KeepCover, c.keepCover) << c.flags.toStdString();
        EXPECT_EQ(state().CurrentChannelName, "CCTV-5");
        EXPECT_EQ(view.realVisible, c.real);
        // For "mr" the second player's start runs last, so it stays visible and `tv_fit` hidden.
        EXPECT_EQ(view.tvFitVisible, !c.real);
        EXPECT_TRUE(view.groupVisible);
    }
}

// Starting a channel without "f" or "b" must clear flags a previous channel set, so both are reset
// rather than only ever set.
TEST_F(ChannelSwitching, ResetClearsTheFlagsOfThePreviousChannel)
{
    make();
    addChannel(1, "Film", {"http://f.example/a.wmv"}, "mfb");
    addChannel(2, "News", {"http://n.example/live"}, "m");
    switcher().startChannel(1);
    ASSERT_TRUE(state().OnDemand);
    ASSERT_TRUE(state().KeepCover);
    switcher().startChannel(2);
    EXPECT_FALSE(state().OnDemand);
    EXPECT_FALSE(state().KeepCover);
    EXPECT_EQ(state().CurrentChannelName, "News");
}

TEST_F(ChannelSwitching, RateTimerIsOffWhenTheStartLetsMessagesThrough)
{
    make();
    addChannel(3, "Radio", {"http://r.example/fm"}, "m");
    QList<bool> timerAtYield;
    // Records whether the rate timer runs at each yield; turning buffering on below starts it.
    view.onDoEvents = [&] { timerAtYield << playback->events().Timer1().isActive(); };
    playback->events().onWmpBuffering(true);
    ASSERT_TRUE(playback->events().Timer1().isActive());
    switcher().startChannel(3);
    // The reset's yield comes before step 9; the last one after it.
    ASSERT_EQ(timerAtYield.size(), 2);
    // The start stops the timer before its last yield, so nothing the yield dispatches sees it
    // running.
    EXPECT_FALSE(timerAtYield.last());
    EXPECT_FALSE(playback->events().Timer1().isActive());
}

TEST_F(ChannelSwitching, SourcesFillTheSubchannelButtonsAndThePlaylist)
{
    struct Case { int count; QString flags; };
    const Case cases[] = {{1, "m"}, {2, "m"}, {15, "m"}, {16, "m"}, {17, "m"}, {20, "m"},
                          {1, "r"}, {16, "r"}, {20, "r"}};
    make();
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 sources, %2").arg(c.count).arg(c.flags).toStdString());
        const QStringList sources = sourcesNamed(c.count);
        addChannel(4, "Many", sources, c.flags);
        // Stale tooltips show that hidden buttons keep their old tooltip text untouched.
        view.subTip.fill("old");
        switcher().startChannel(4);
        // The player letter is the first character of the flags; e.g. 20 sources with "m" show 16
        // buttons and queue 19 playlist entries.
        const QString letter = c.flags.left(1);
        for (int k = 0; k < 16; ++k) {
            const bool shown = k < c.count;
            EXPECT_EQ(view.subVisible[k], shown) << k;
            if (shown) {
                EXPECT_EQ(view.subTag[k], sources[k] + "@@" + letter) << k;
                EXPECT_EQ(view.subTip[k], QStringLiteral("选频%1").arg(k + 1)) << k;
            } else {
                EXPECT_EQ(view.subTip[k], "old") << k;
            }
        }
        if (letter == "m") {
            EXPECT_EQ(wmp.url, sources[0]);
            // Every source after the first is queued, also beyond the sixteenth.
            EXPECT_EQ(wmp.playlist, sources.mid(1));
        } else {
            EXPECT_EQ(real.source, sources[0]);
            EXPECT_TRUE(wmp.playlist.isEmpty());
        }
    }
}

TEST_F(ChannelSwitching, EmptyTagGivesOneEmptySource)
{
    make();
    // An empty source list still yields one button with an empty source, "@@m", and the first
    // player gets an empty URL with nothing queued.
    addChannel(5, "Blank", {}, "m");
    switcher().startChannel(5);
    EXPECT_TRUE(view.subVisible[0]);
    EXPECT_EQ(view.subTag[0], "@@m");
    for (int k = 1; k < 16; ++k)
        EXPECT_FALSE(view.subVisible[k]) << k;
    EXPECT_TRUE(log.contains("TVPlayer.URL="));
    EXPECT_TRUE(wmp.playlist.isEmpty());
}

TEST_F(ChannelSwitching, StartTextsByLocale)
{
    struct Case {
        std::uint32_t locale;
        QString title, info, tip0;
    };
    // In the Taiwan case only the literals pass through `markBig5`; the name is appended as
    // stored. In the English case the status line is still emptied by the start's first info call.
    const Case cases[] = {
        {LocaleChinesePrc, "Kestova---凤凰", "开始搜索-->凤凰", "选频1"},
        // The name is the button's caption, converted already: only the
        // literals go through the converter.
        {LocaleChineseTaiwan, markBig5("Kestova---") + "凤凰", markBig5("开始搜索-->") + "凤凰", markBig5("选频1")},
        // Elsewhere the title and the tooltips keep their texts; the status
        // line is emptied on every locale.
        {LocaleEnglishUs, "previous title", "", "previous tip"},
    };
    for (const auto &c : cases) {
        // Rebuilds the playback for the case's locale, so the channel must be added after it.
        make(c.locale);
        addChannel(9, "凤凰", {"http://p.example/a", "http://p.example/b"}, "m");
        view.title = "previous title";
        view.info = "previous info";
        view.subTip.fill("previous tip");
        switcher().startChannel(9);
        EXPECT_EQ(view.title, c.title) << std::hex << c.locale;
        EXPECT_EQ(view.info, c.info) << std::hex << c.locale;
        EXPECT_EQ(view.subTip[0], c.tip0) << std::hex << c.locale;
        EXPECT_EQ(state().CurrentChannelName, "凤凰");
    }
}

TEST_F(ChannelSwitching, MutedStartMutesThePlayerOfTheFirstLetter)
{
    struct Case {
        QString flags;
        bool muted;
        bool wmpMute, realMute, realMutedState;
    };
    // The first flag letter decides which player is muted; "x" and "rm" fall to the second player
    // like "r", and only a muted second player sets `RealMuted`.
    const Case cases[] = {
        {"m", true, true, false, false},   {"r", true, false, true, true},
        {"mr", true, true, false, false},  {"rm", true, false, true, true},
        {"x", true, false, true, true},    {"m", false, false, false, false},
        {"r", false, false, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.flags.toStdString() + (c.muted ? " muted" : " sound on"));
        // A separate Playback with its own fakes, so each player's own calls can be checked apart
        // from the shared log.
        FakeWmpControl w;
        FakeRealControl r;
        QStringList viewLog;
        FakePlaybackView v(&viewLog);
        RecordingStatistics stats(nullptr);
        TestCatalogue channels;
        channels.add(2, "Two", {"http://x.example/s"}, c.flags);
        VolumeState volumeState{50, false};
        Playback p(w, r, v, channels.model, volumeState, messages, stats, LocaleRule{LocaleChinesePrc, markBig5});
        // The view's muted picture is what asks for a muted start.
        v.mutedPicture = c.muted;
        p.switcher().startChannel(2);
        EXPECT_EQ(w.ownCalls.contains("settings.mute=true"), c.wmpMute);
        EXPECT_EQ(r.ownCalls.contains("SetMute=true"), c.realMute);
        EXPECT_EQ(volumeState.RealMuted, c.realMutedState);
        // The reset always unmutes the "r" player first.
        EXPECT_TRUE(r.ownCalls.contains("SetMute=false"));
    }
}

TEST_F(ChannelSwitching, StatisticsHitOnlyWithASiteAddress)
{
    make();
    addChannel(1, "A", {"http://a.example/"}, "m");
    switcher().startChannel(1);
    switcher().startChannel(1);
    // Starting the same channel twice counts twice.
    EXPECT_EQ(statistics.sent.size(), 2);
    for (const QString &site : {QString(), QStringLiteral("   "), QStringLiteral("file:///tmp/x")}) {
        catalogue.setSite(site);
        switcher().startChannel(1);
    }
    EXPECT_EQ(statistics.sent.size(), 2);
    // Sub-channel switches, play and stop send nothing.
    catalogue.setSite(Site);
    switcher().switchSubchannel(0);
    switcher().play();
    switcher().stop();
    EXPECT_EQ(statistics.sent.size(), 2);
}

TEST_F(ChannelSwitching, NumbersOutsideTheCatalogueAreIgnored)
{
    make();
    // Zero, negatives and numbers past `MaxChannels` must leave no trace, not even the reset.
    for (int k : {-1, 0, MaxChannels + 1, 5000})
        switcher().startChannel(k);
    // Valid sub-channel indices are 0 to 15; these leave no call either.
    for (int i : {-1, 16, 99})
        switcher().switchSubchannel(i);
    EXPECT_TRUE(log.isEmpty()) << log.join("\n").toStdString();
}

TEST_F(ChannelSwitching, SubchannelSwitchTextsAndCalls)
{
    struct Case {
        std::uint32_t locale;
        int button;
        QString info;
    };
    const Case cases[] = {
        {LocaleChinesePrc, 0, "切换到选频1收看"},
        {LocaleChinesePrc, 2, "切换到选频3收看"},
        {LocaleChineseTaiwan, 2, markBig5("切换到选频3收看")},
        {LocaleChineseTaiwan, 15, markBig5("切换到选频16收看")},
        {LocaleEnglishUs, 2, "Switch subchannel3"},
        {LocaleEnglishUs, 9, "Switch subchannel10"},
    };
    const QStringList sources = sourcesNamed(16);
    for (const auto &c : cases) {
        for (const QString letter : {"m", "r"}) {
            SCOPED_TRACE(QStringLiteral("locale %1 button %2 %3").arg(c.locale, 0, 16).arg(c.button).arg(letter).toStdString());
            make(c.locale);
            // The "f" flag must survive the sub-channel switch, checked below through OnDemand.
            addChannel(6, "Six", sources, letter + "f");
            switcher().startChannel(6);
            const bool realVisible = view.realVisible;
            const QString title = view.title;
            log.clear();
            switcher().switchSubchannel(c.button);
            QStringList expected;
            if (letter == "m")
                expected << "TVPlayer.URL=" + sources[c.button];
            else
                expected << "TVPlayer2.DoStop" << "TVPlayer2.SetSource=" << "TVPlayer2.SetSource=" + sources[c.button];
            expected << "info=" + c.info;
            EXPECT_EQ(log, expected);
            // Nothing else changes.
            EXPECT_EQ(view.realVisible, realVisible);
            EXPECT_EQ(view.title, title);
            EXPECT_TRUE(state().OnDemand);
            EXPECT_EQ(state().CurrentChannelName, "Six");
        }
    }
}

TEST_F(ChannelSwitching, SubchannelWithoutAPlayerLetterOnlyWritesTheStatus)
{
    make();
    // A tag without "@@", or with a letter other than "m" or "r", starts no player; the status
    // still names the button as index + 1.
    view.subTag[4] = "http://odd.example/x";
    switcher().switchSubchannel(4);
    view.subTag[5] = "http://odd.example/y@@q";
    switcher().switchSubchannel(5);
    EXPECT_EQ(log, (QStringList{"info=切换到选频5收看", "info=切换到选频6收看"}));
}

TEST_F(ChannelSwitching, PlayCallsOnlyThePlayerInUseWhenItIsNotPlaying)
{
    struct Case {
        bool realInUse;
        int wmpState, realState;
        QStringList calls;
    };
    const Case cases[] = {
        {false, WmpControl::Stopped, RealControl::Stopped, {"TVPlayer.controls.play"}},
        {false, WmpControl::Paused, RealControl::Stopped, {"TVPlayer.controls.play"}},
        {false, WmpControl::Playing, RealControl::Stopped, {}},
        {true, WmpControl::Stopped, RealControl::Paused, {"TVPlayer2.DoPlay"}},
        {true, WmpControl::Stopped, RealControl::Playing, {}},
        {true, WmpControl::Playing, RealControl::Stopped, {"TVPlayer2.DoPlay"}},
    };
    for (const auto &c : cases) {
        make();
        state().CurrentChannelName = "Sport";
        // The visible second player marks which player is in use; the other player's state is
        // ignored, e.g. the second player stopped while the first plays still gets `DoPlay`.
        view.realVisible = c.realInUse;
        wmp.state = c.wmpState;
        real.state = c.realState;
        log.clear();
        switcher().play();
        // The search text follows in every case, even when no play call is made.
        EXPECT_EQ(log, QStringList(c.calls) << "info=开始搜索-->Sport")
            << c.realInUse << " " << c.wmpState << " " << c.realState;
    }
}

TEST_F(ChannelSwitching, StopPausesOnDemandMediaAndAlwaysAddressesBothPlayers)
{
    struct Case {
        bool onDemand;
        std::uint32_t locale;
        QStringList calls;
    };
    // OnDemand turns both stops into pauses; both players are always addressed, and the English
    // locale writes no status line.
    const Case cases[] = {
        {false, LocaleChinesePrc, {"TVPlayer.controls.stop", "TVPlayer2.DoStop", "info=播放已经被用户停止！  Kestova"}},
        {true, LocaleChinesePrc, {"TVPlayer.controls.pause", "TVPlayer2.DoPause", "info=播放已经被用户停止！  Kestova"}},
        {true, LocaleChineseTaiwan, {"TVPlayer.controls.pause", "TVPlayer2.DoPause", "info=" + markBig5("播放已经被用户停止！  Kestova")}},
        {false, LocaleEnglishUs, {"TVPlayer.controls.stop", "TVPlayer2.DoStop"}},
    };
    for (const auto &c : cases) {
        make(c.locale);
        state().OnDemand = c.onDemand;
        log.clear();
        switcher().stop();
        EXPECT_EQ(log, c.calls) << c.onDemand << " " << std::hex << c.locale;
    }
}

TEST_F(ChannelSwitching, PlayAndStopAfterAnOnDemandChannelStart)
{
    make();
    addChannel(8, "Movie", {"http://m.example/film.wmv"}, "mf");
    switcher().startChannel(8);
    log.clear();
    switcher().stop();
    switcher().play();
    // After an "mf" start the second player is hidden, so play goes to the first player only.
    EXPECT_EQ(log, (QStringList{"TVPlayer.controls.pause", "TVPlayer2.DoPause", "info=播放已经被用户停止！  Kestova",
                                "TVPlayer.controls.play", "info=开始搜索-->Movie"}));
}

TEST_F(ChannelSwitching, AClickDuringTheResetYieldWins)
{
    // A second click handled while the first start lets messages through
    // resets the players again and starts its channel; the first start must
    // not go on and start its own player over it.
    make();
    // The second channel uses the other player so a leftover start of the first is visible in the
    // log.
    addChannel(1, "First", {"http://one.example/a"}, "m");
    addChannel(2, "Second", {"http://two.example/b"}, "r");
    bool nested = false;
    view.onDoEvents = [&] {
        if (!nested) {
            nested = true;
            switcher().startChannel(2);
        }
    };
    switcher().startChannel(1);
    EXPECT_EQ(state().CurrentChannelName, "Second");
    EXPECT_TRUE(view.realVisible);
    EXPECT_EQ(real.source, "http://two.example/b");
    EXPECT_FALSE(log.contains("TVPlayer.URL=http://one.example/a"));
    EXPECT_FALSE(log.contains("TVPlayer.controls.play"));
    EXPECT_EQ(view.info, "开始搜索-->Second");
    // Only the nested start sends a hit; the overtaken start returns before its own.
    EXPECT_EQ(statistics.sent.size(), 1);
}

TEST_F(ChannelSwitching, AClickDuringTheLastYieldRunsAfterTheStart)
{
    // At the last yield the first channel is already started; the second
    // replaces it, and the first still counts its hit.
    make();
    addChannel(1, "First", {"http://one.example/a"}, "r");
    addChannel(2, "Second", {"http://two.example/b"}, "m");
    int yields = 0;
    view.onDoEvents = [&] {
        // The second yield is the first start's last one; the nested start's own yields come later
        // and do not trigger again.
        if (++yields == 2)
            switcher().startChannel(2);
    };
    switcher().startChannel(1);
    EXPECT_EQ(state().CurrentChannelName, "Second");
    EXPECT_FALSE(view.realVisible);
    EXPECT_EQ(wmp.url, "http://two.example/b");
    // Both hits are counted, the first start's after its nested start returns.
    EXPECT_EQ(statistics.sent.size(), 2);
}

TEST_F(ChannelSwitching, ResetReturnsToTheIdleWmpPlayer)
{
    make();
    state().OnDemand = state().KeepCover = true;
    view.realVisible = view.maskit2Visible = true;
    view.tvFitVisible = false;
    view.playTime = "12:34";
    view.progress = 500;
    // Returns true when no other start overtook it during its yield.
    EXPECT_TRUE(switcher().ResetPlayers());
    EXPECT_EQ(log, resetCalls());
    EXPECT_FALSE(state().OnDemand);
    EXPECT_FALSE(state().KeepCover);
    EXPECT_FALSE(view.realVisible);
    EXPECT_FALSE(view.maskit2Visible);
    EXPECT_TRUE(view.tvFitVisible);
    EXPECT_EQ(view.playTime, "00:00");
    EXPECT_EQ(view.progress, std::nullopt);
    EXPECT_EQ(real.volumeValue, 100);
    EXPECT_FALSE(real.muted);
}

TEST_F(ChannelSwitching, AResetOvertakenDuringItsYieldStopsThere)
{
    make();
    addChannel(2, "Second", {"http://two.example/b"}, "r");
    bool nested = false;
    view.onDoEvents = [&] {
        if (!nested) {
            nested = true;
            switcher().startChannel(2);
        }
    };
    // Returns false when a start ran inside its yield, and leaves that start's players as they
    // are.
    EXPECT_FALSE(switcher().ResetPlayers());
    // The start made inside the yield is left as it is.
    EXPECT_TRUE(view.realVisible);
    EXPECT_EQ(real.source, "http://two.example/b");
    view.onDoEvents = nullptr;
    // With no hook the same reset completes and returns true.
    EXPECT_TRUE(switcher().ResetPlayers());
}

TEST_F(ChannelSwitching, EverySourceIsHandedOverWithTheOriginOfItsChannelsList)
{
    make();
    constexpr auto Own = SourceOrigin::Own;
    constexpr auto Elsewhere = SourceOrigin::Elsewhere;
    // No origin given: the source counts as `Own`, as the checks on channel 1 show.
    catalogue.add(1, "Mine", {"/own/a.mp4", "/own/b.mp4"}, "m");
    catalogue.add(2, "Far", {"/far/a.mp4", "/far/b.mp4"}, "m", Elsewhere);
    catalogue.add(3, "FarReal", {"/far/r.rm", "/far/s.rm"}, "r", Elsewhere);

    switcher().startChannel(2);
    EXPECT_EQ(wmp.originOf.value("/far/a.mp4"), Elsewhere);
    EXPECT_EQ(wmp.originOf.value("/far/b.mp4"), Elsewhere); // queued behind it
    switcher().startChannel(1);
    EXPECT_EQ(wmp.originOf.value("/own/a.mp4"), Own);
    EXPECT_EQ(wmp.originOf.value("/own/b.mp4"), Own);
    switcher().startChannel(3);
    EXPECT_EQ(real.originOf.value("/far/r.rm"), Elsewhere);

    // What the user types is the user's own, whatever played before.
    EXPECT_EQ(playback->openMedia().confirm("/typed/x.mp4", OpenMedia::MediaSelect::MediaPlay, {}),
              OpenMedia::Outcome::Started);
    // Typed media is `Own` even right after an `Elsewhere` channel played.
    EXPECT_EQ(wmp.originOf.value("/typed/x.mp4"), Own);

    // The sub-channel buttons still hold the last channel's sources: they
    // go out as that list's again.
    real.originOf.clear();
    switcher().switchSubchannel(1);
    // The default `Own` makes a missing entry fail, so the check proves the switch really handed
    // over the source as `Elsewhere`.
    EXPECT_EQ(real.originOf.value("/far/s.rm", Own), Elsewhere);
}
