// The race driven by its timer against a prober the test answers by hand:
// probes started and ended, the winner and the loss reported, races ended
// and started again.
#include "HandProber.h"
#include "playback/SourceRace.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include <map>

using namespace kestova;
using kestova::test::HandProber;

namespace {

std::vector<ChannelSource> sources(int n)
{
    std::vector<ChannelSource> list;
    for (int i = 0; i < n; ++i)
        list.push_back({QStringLiteral("s%1").arg(i), {}});
    return list;
}

const ProbeOutcome Alive{true, MediaFailure::Other};

ProbeOutcome dead(MediaFailure failure)
{
    return {false, failure};
}

// Limits whose timed steps pass quickly.
RaceLimits quick()
{
    RaceLimits limits;
    limits.patienceMs = 40;
    limits.headStartMs = 60;
    return limits;
}

} // namespace

TEST(SourceRace, TheFirstAliveWinsAndEveryOtherProbeEnds)
{
    HandProber prober;
    SourceRace race(prober);
    QSignalSpy won(&race, &SourceRace::won);
    QSignalSpy found(&race, &SourceRace::sourceFound);
    race.start(sources(6));
    EXPECT_EQ(prober.started, (QStringList{"s0", "s1", "s2", "s3"}));
    EXPECT_TRUE(race.isRunning());

    ASSERT_TRUE(prober.report("s0", dead(MediaFailure::Refused)));
    EXPECT_EQ(prober.started.last(), "s4"); // its place went to the next
    ASSERT_TRUE(prober.report("s2", Alive));
    ASSERT_EQ(won.count(), 1);
    EXPECT_EQ(won.first().at(0).toInt(), 2);
    // Every other probe ended before the winner was announced.
    EXPECT_EQ(prober.runningCount(), 0);
    EXPECT_EQ(race.probesRunning(), 0);
    EXPECT_FALSE(race.isRunning());
    EXPECT_EQ(found.count(), 2);
    EXPECT_EQ(race.findings()[0], (SourceFinding{SourceState::Dead, MediaFailure::Refused}));
    EXPECT_EQ(race.findings()[2].state, SourceState::Alive);
    for (int s : {1, 3, 4, 5})
        EXPECT_EQ(race.findings()[std::size_t(s)].state, SourceState::Unknown) << s;
    // Nothing more starts afterwards.
    QTest::qWait(100);
    EXPECT_EQ(prober.started.size(), 5);
}

TEST(SourceRace, SilentSourcesDoNotHoldTheRaceUp)
{
    HandProber prober;
    RaceLimits limits = quick();
    limits.parallel = 2;
    SourceRace race(prober, limits);
    QSignalSpy won(&race, &SourceRace::won);
    race.start(sources(8));
    EXPECT_EQ(prober.started, (QStringList{"s0", "s1"}));
    // Neither answers: after their patience the next two start beside them.
    EXPECT_TRUE(QTest::qWaitFor([&] { return prober.started.size() == 4; }, 2000));
    EXPECT_TRUE(prober.running("s0") && prober.running("s1"));
    ASSERT_TRUE(prober.report("s3", Alive));
    ASSERT_EQ(won.count(), 1);
    EXPECT_EQ(won.first().at(0).toInt(), 3);
    EXPECT_EQ(prober.runningCount(), 0);
}

TEST(SourceRace, TheSourceThatPlayedLastIsTriedAloneFirst)
{
    HandProber prober;
    RaceLimits limits = quick();
    limits.headStartMs = 60000;
    SourceRace race(prober, limits);
    QSignalSpy won(&race, &SourceRace::won);
    race.start(sources(8), 5);
    QTest::qWait(100);
    EXPECT_EQ(prober.started, QStringList{"s5"});
    // It died since: the others are raced at once.
    ASSERT_TRUE(prober.report("s5", dead(MediaFailure::NotFound)));
    EXPECT_EQ(prober.started, (QStringList{"s5", "s0", "s1", "s2", "s3"}));
    ASSERT_TRUE(prober.report("s1", Alive));
    ASSERT_EQ(won.count(), 1);
    EXPECT_EQ(won.first().at(0).toInt(), 1);

    // Silent: the race starts after the head start, and it still may win.
    SourceRace slow(prober, quick());
    QSignalSpy slowWon(&slow, &SourceRace::won);
    prober.started.clear();
    slow.start(sources(8), 5);
    EXPECT_EQ(prober.started, QStringList{"s5"});
    EXPECT_TRUE(QTest::qWaitFor([&] { return prober.started.size() == 5; }, 2000));
    ASSERT_TRUE(prober.report("s5", Alive));
    ASSERT_EQ(slowWon.count(), 1);
    EXPECT_EQ(slowWon.first().at(0).toInt(), 5);
    EXPECT_EQ(prober.runningCount(), 0);
}

TEST(SourceRace, LostWhenEverySourceIsDead)
{
    HandProber prober;
    SourceRace race(prober);
    QSignalSpy lost(&race, &SourceRace::lost);
    QSignalSpy found(&race, &SourceRace::sourceFound);
    race.start(sources(3));
    ASSERT_TRUE(prober.report("s1", dead(MediaFailure::Refused)));
    ASSERT_TRUE(prober.report("s0", dead(MediaFailure::TimedOut)));
    EXPECT_EQ(lost.count(), 0);
    ASSERT_TRUE(prober.report("s2", dead(MediaFailure::NotFound)));
    ASSERT_EQ(lost.count(), 1);
    EXPECT_EQ(lost.first().at(0).value<MediaFailure>(), MediaFailure::NotFound);
    EXPECT_EQ(found.count(), 3);
    EXPECT_FALSE(race.isRunning());

    // A channel without sources is lost too, from the event loop.
    race.start({});
    EXPECT_EQ(lost.count(), 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return lost.count() == 2; }, 1000));
    EXPECT_EQ(lost.last().at(0).value<MediaFailure>(), MediaFailure::Other);
}

// A new race or a cancel ends every probe of the old one at once, and
// nothing of the old race is heard afterwards.
TEST(SourceRace, AnotherStartOrACancelEndsEveryProbe)
{
    HandProber prober;
    SourceRace race(prober, quick());
    QSignalSpy won(&race, &SourceRace::won);
    QSignalSpy lost(&race, &SourceRace::lost);
    race.start(sources(6));
    ASSERT_EQ(prober.runningCount(), 4);

    std::vector<ChannelSource> other{{"t0", {}}, {"t1", {}}};
    race.start(other);
    QStringList ended = prober.ended;
    ended.sort();
    EXPECT_EQ(ended, (QStringList{"s0", "s1", "s2", "s3"}));
    EXPECT_EQ(prober.runningCount(), 2);
    EXPECT_FALSE(prober.report("s0", Alive));

    race.cancel();
    EXPECT_EQ(prober.runningCount(), 0);
    EXPECT_FALSE(race.isRunning());
    QTest::qWait(150); // past every patience: nothing restarts
    EXPECT_EQ(prober.started.size(), 6);
    EXPECT_EQ(won.count() + lost.count(), 0);

    // Destroying the race ends its probes too.
    {
        SourceRace shortLived(prober);
        shortLived.start(sources(2));
        EXPECT_EQ(prober.runningCount(), 2);
    }
    EXPECT_EQ(prober.runningCount(), 0);
}

// Whoever hears the winner may start the next channel's race right there.
TEST(SourceRace, ANewRaceMayStartFromTheSignals)
{
    HandProber prober;
    SourceRace race(prober);
    QObject::connect(&race, &SourceRace::won, &race, [&](int) {
        race.start({{"next0", {}}, {"next1", {}}});
    });
    QSignalSpy found(&race, &SourceRace::sourceFound);
    race.start(sources(3));
    ASSERT_TRUE(prober.report("s1", Alive));
    EXPECT_TRUE(race.isRunning());
    EXPECT_EQ(prober.runningCount(), 2);
    EXPECT_TRUE(prober.running("next0") && prober.running("next1"));
    ASSERT_TRUE(prober.report("next0", dead(MediaFailure::NotFound)));
    EXPECT_EQ(found.count(), 2);
    EXPECT_EQ(race.findings().size(), 2u);
    EXPECT_EQ(race.findings()[0].state, SourceState::Dead);
}

TEST(SourceRace, RepeatedSourcesAreProbedOnce)
{
    HandProber prober;
    SourceRace race(prober);
    QSignalSpy found(&race, &SourceRace::sourceFound);
    ChannelSource withAgent{"a", {}};
    withAgent.options.userAgent = QStringLiteral("box");
    race.start({{"a", {}}, {"b", {}}, {"a", {}}, withAgent});
    // The same address with other options is another source.
    EXPECT_EQ(prober.started, (QStringList{"a", "b", "a@box"}));
    ASSERT_TRUE(prober.report("b", dead(MediaFailure::Refused)));
    ASSERT_TRUE(prober.report("a", dead(MediaFailure::NotFound)));
    QList<int> reported;
    for (const QList<QVariant> &signal : found)
        reported << signal.at(0).toInt();
    EXPECT_EQ(reported, (QList<int>{1, 0, 2}));
    EXPECT_EQ(race.findings()[2], (SourceFinding{SourceState::Dead, MediaFailure::NotFound}));
    EXPECT_EQ(race.findings()[3].state, SourceState::Unknown);
    EXPECT_TRUE(prober.running("a@box"));
}
