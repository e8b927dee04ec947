// A channel start with fail-over on, over the recording fakes and a prober
// the test answers by hand: what the players get and when, the status line,
// the one statistics hit, the sub-channel row's marks and pages, and what a
// loss says.
#include "HandProber.h"
#include "PlaybackFakes.h"
#include "fakes/FakePlayers.h"

#include "catalogue/CatalogueService.h"
#include "playback/ChannelRace.h"
#include "playback/Playback.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace kestova;
using namespace kestova::test;

namespace {

const ProbeOutcome Alive{true, MediaFailure::Other};
ProbeOutcome dead(MediaFailure failure) { return {false, failure}; }

QStringList sourcesNamed(int count)
{
    QStringList s;
    for (int k = 1; k <= count; ++k)
        s << QStringLiteral("http://live.example/ch%1.ts").arg(k);
    return s;
}

class ChannelRaceTest : public PlaybackRig
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        catalogue.setSite(QStringLiteral("http://count.orvane.example"));
        makePlayback(LocaleChinesePrc);
        playback->settings().failOver = true;
        // Every source probed at once, so the test decides the order of ends.
        playback->raceSources(prober, home.filePath("last-good-sources.json"), RaceLimits{20, 20, 200, 1000});
    }
    ChannelRace &race() { return *playback->race(); }
    bool calledWith(const QString &prefix) const
    {
        return std::any_of(log.begin(), log.end(), [&](const QString &c) { return c.startsWith(prefix); });
    }
    int hits() const { return int(statistics.sent.size()); }

    QTemporaryDir home;
    HandProber prober;
};

} // namespace

TEST_F(ChannelRaceTest, ThePlayerGetsTheWinnerAndTheStatusLineSaysWhich)
{
    for (const QString letter : {"m", "r"}) {
        SCOPED_TRACE(letter.toStdString());
        const QStringList sources = sourcesNamed(3);
        catalogue.add(1, "CCTV-5", sources, letter);
        log.clear();
        statistics.sent.clear();
        playback->switcher().startChannel(1);
        // Nothing is opened while they race; the probes run side by side.
        EXPECT_FALSE(calledWith("TVPlayer.URL=http") || calledWith("TVPlayer2.SetSource=http")) << log.join('\n').toStdString();
        EXPECT_FALSE(calledWith("TVPlayer.controls.play"));
        EXPECT_EQ(prober.runningCount(), 3);
        EXPECT_EQ(session.statusText(), "开始搜索-->CCTV-5");
        EXPECT_EQ(session.currentSource(), -1);
        EXPECT_EQ(hits(), 1);

        ASSERT_TRUE(prober.report(sources[0], dead(MediaFailure::Refused)));
        ASSERT_TRUE(prober.report(sources[1], Alive));
        EXPECT_EQ(prober.runningCount(), 0); // the third ended with the win
        EXPECT_TRUE(calledWith((letter == "m" ? "TVPlayer.URL=" : "TVPlayer2.SetSource=") + sources[1]))
            << log.join('\n').toStdString();
        EXPECT_EQ(session.currentSource(), 1);
        EXPECT_EQ(session.statusText(), "切换到选频2收看");
        EXPECT_EQ(hits(), 1); // one start, one hit

        const SubchannelButtons row = race().row();
        EXPECT_EQ(row[0].mark, SourceState::Dead);
        EXPECT_TRUE(row[1].pressed);
        EXPECT_EQ(row[2].mark, SourceState::Unknown);
        EXPECT_EQ(row[3].kind, SubchannelButton::Kind::Hidden);
    }
}

TEST_F(ChannelRaceTest, TheFirstSourceWinningNeedsNoWord)
{
    const QStringList sources = sourcesNamed(2);
    catalogue.add(1, "CCTV-5", sources, "m");
    playback->switcher().startChannel(1);
    ASSERT_TRUE(prober.report(sources[0], Alive));
    EXPECT_EQ(session.currentSource(), 0);
    EXPECT_EQ(session.statusText(), "开始搜索-->CCTV-5");
}

// Every source dead: the text the player would show for the failure found
// last, and nothing opened.
TEST_F(ChannelRaceTest, ALostRaceSaysWhatWasFoundLast)
{
    struct Case
    {
        const char *letter;
        MediaFailure last;
        const char *text;
    };
    const Case cases[] = {
        {"m", MediaFailure::Refused, "CCTV-5暂时停止服务，请换其他频道！"},
        {"m", MediaFailure::NotFound, "CCTV-5无法访问！"},
        {"r", MediaFailure::NotFound, "CCTV-5观看人数太多，请过一会儿再试！"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.letter) + mediaFailureName(c.last));
        const QStringList sources = sourcesNamed(2);
        catalogue.add(1, "CCTV-5", sources, c.letter);
        log.clear();
        playback->switcher().startChannel(1);
        ASSERT_TRUE(prober.report(sources[0], dead(MediaFailure::ServerBusy)));
        ASSERT_TRUE(prober.report(sources[1], dead(c.last)));
        EXPECT_FALSE(race().isRacing());
        EXPECT_EQ(session.statusText(), QString::fromUtf8(c.text));
        EXPECT_EQ(session.currentSource(), -1);
        EXPECT_FALSE(calledWith("TVPlayer.URL=http") || calledWith("TVPlayer2.SetSource=http"));
        EXPECT_EQ(race().row()[0].mark, SourceState::Dead);
        EXPECT_EQ(race().row()[1].mark, SourceState::Dead);
    }
}

// Twenty sources: the row pages by "…", a source beyond sixteen can be
// chosen, and the winner's page shows.
TEST_F(ChannelRaceTest, MoreThanSixteenSourcesArePaged)
{
    const QStringList sources = sourcesNamed(20);
    catalogue.add(1, "CCTV-1", sources, "m");
    playback->switcher().startChannel(1);
    for (int s = 0; s < 19; ++s)
        ASSERT_TRUE(prober.report(sources[s], dead(MediaFailure::NotFound)));
    ASSERT_TRUE(prober.report(sources[19], Alive));
    EXPECT_EQ(session.currentSource(), 19);
    EXPECT_EQ(session.statusText(), "切换到选频20收看");
    SubchannelButtons row = race().row();
    EXPECT_EQ(race().page(), 1);
    EXPECT_EQ(row[4].source, 19);
    EXPECT_TRUE(row[4].pressed);
    EXPECT_EQ(row[0].mark, SourceState::Dead);
    EXPECT_EQ(row[5].kind, SubchannelButton::Kind::Hidden);
    EXPECT_EQ(row[15].kind, SubchannelButton::Kind::More);

    race().clickButton(15); // "…": the first page
    EXPECT_EQ(race().page(), 0);
    EXPECT_EQ(session.currentSource(), 19); // paging plays nothing
    race().clickButton(15);
    race().clickButton(1); // source 17
    EXPECT_EQ(session.currentSource(), 16);
    EXPECT_TRUE(calledWith("TVPlayer.URL=" + sources[16]));
    EXPECT_EQ(session.statusText(), "切换到选频17收看");

    // With fail-over off the row is the sixteen buttons of old, unmarked.
    playback->settings().failOver = false;
    row = race().row();
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(row[std::size_t(i)].source, i);
        EXPECT_EQ(row[std::size_t(i)].mark, SourceState::Unknown);
    }
}

// A click of a sub-channel, a stop or another start ends the race: every
// probe ends and its outcome starts nothing.
TEST_F(ChannelRaceTest, AClickEndsTheRace)
{
    const QStringList sources = sourcesNamed(3);
    catalogue.add(1, "CCTV-5", sources, "m");
    catalogue.add(2, "Other", sourcesNamed(1), "m");
    const std::vector<std::function<void()>> clicks{
        [&] { playback->switcher().startChannel(2); },
        [&] { playback->switcher().stop(); },
        [&] { playback->switcher().switchSubchannel(2); },
    };
    for (std::size_t i = 0; i < clicks.size(); ++i) {
        SCOPED_TRACE(i);
        playback->switcher().startChannel(1);
        ASSERT_EQ(prober.runningCount(), 3);
        clicks[i]();
        EXPECT_EQ(prober.runningCount(), 0);
        EXPECT_FALSE(race().isRacing());
        EXPECT_FALSE(prober.report(sources[0], Alive));
    }
}

// The hit goes for the channels of the list files only, raced or not;
// nothing opened by hand or subscribed to sends one.
TEST_F(ChannelRaceTest, TheStatisticsHitIsForTheListsChannelsOnly)
{
    catalogue.add(1, "Maker", sourcesNamed(3), "m", ChannelOrigin::MakersList);
    catalogue.add(2, "Own", sourcesNamed(1), "m", ChannelOrigin::OwnList);
    catalogue.add(3, "Subscribed", sourcesNamed(2), "m", ChannelOrigin::Subscription);
    playback->switcher().startChannel(1);
    EXPECT_EQ(hits(), 1);
    playback->switcher().startChannel(2);
    EXPECT_EQ(hits(), 2);
    playback->switcher().startChannel(3); // a playlist of the user's own
    EXPECT_EQ(hits(), 2);
    ASSERT_EQ(playback->openMedia().confirm("http://live.example/mine.ts", OpenMedia::MediaSelect::MediaPlay, {}),
              OpenMedia::Outcome::Started);
    EXPECT_EQ(hits(), 2);
    const std::pair<ChannelOrigin, bool> origins[] = {
        {ChannelOrigin::MakersList, true}, {ChannelOrigin::OwnList, true}, {ChannelOrigin::OpenedByHand, false},
        {ChannelOrigin::Subscription, false}};
    for (const auto &[origin, sends] : origins) {
        Channel channel;
        channel.origin = origin;
        EXPECT_EQ(sendsStatistics(channel), sends) << int(origin);
    }
}
