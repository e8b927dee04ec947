// The race's decisions with times given by hand: which sources start when,
// what each was found to be, and how the race ends.
#include "playback/RaceSchedule.h"

#include <gtest/gtest.h>

using namespace kestova;
using Result = RaceSchedule::Result;
using Starts = std::vector<int>;

namespace {

std::vector<QString> distinct(int n)
{
    std::vector<QString> keys;
    for (int i = 0; i < n; ++i)
        keys.push_back(QStringLiteral("http://h/%1").arg(i));
    return keys;
}

const ProbeOutcome Alive{true, MediaFailure::Other};

// Four at a time, at most sixteen, half a second's patience, a second's head
// start: round numbers for the times below.
const RaceLimits Limits{4, 16, 500, 1000};

ProbeOutcome dead(MediaFailure failure)
{
    return {false, failure};
}

} // namespace

TEST(RaceSchedule, AFewAtATimeInListOrder)
{
    RaceSchedule race(distinct(10), std::nullopt, Limits);
    EXPECT_EQ(race.start(0), (Starts{0, 1, 2, 3}));
    EXPECT_EQ(race.nextStartAt(0), 500);
    EXPECT_EQ(race.start(100), Starts{}); // four are fresh
    race.ended(1, dead(MediaFailure::Refused));
    EXPECT_EQ(race.start(100), Starts{4}); // a place came free
    EXPECT_EQ(race.nextStartAt(100), 500);
    // At 500 the first three have had their patience; source 4 is fresh.
    EXPECT_EQ(race.start(500), (Starts{5, 6, 7}));
    EXPECT_EQ(race.nextStartAt(500), 600);
    EXPECT_EQ(race.probing(), (Starts{0, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(race.result(), Result::Running);
}

// Servers that take the connection and never answer cost the race their
// patience, not the network bound; no more than maxProbes run at once.
TEST(RaceSchedule, SilentServersDoNotHoldTheRaceUp)
{
    RaceSchedule race(distinct(20), std::nullopt, Limits);
    EXPECT_EQ(race.start(0), (Starts{0, 1, 2, 3}));
    EXPECT_EQ(race.start(500), (Starts{4, 5, 6, 7}));
    EXPECT_EQ(race.start(1000), (Starts{8, 9, 10, 11}));
    EXPECT_EQ(race.start(1500), (Starts{12, 13, 14, 15}));
    EXPECT_EQ(race.nextStartAt(1500), std::nullopt); // sixteen run: only an end frees a place
    EXPECT_EQ(race.start(2500), Starts{});
    race.ended(0, dead(MediaFailure::TimedOut));
    EXPECT_EQ(race.start(10000), Starts{16});
    // The twentieth is reached while the silent ones still run, and wins.
    race.ended(16, dead(MediaFailure::NotFound));
    EXPECT_EQ(race.start(10001), Starts{17});
    race.ended(17, dead(MediaFailure::NotFound));
    race.ended(3, dead(MediaFailure::TimedOut));
    EXPECT_EQ(race.start(10002), (Starts{18, 19}));
    race.ended(19, Alive);
    EXPECT_EQ(race.result(), Result::Won);
    EXPECT_EQ(race.winner(), 19);
}

TEST(RaceSchedule, TheFirstFoundAliveWins)
{
    RaceSchedule race(distinct(6), std::nullopt, Limits);
    race.start(0);
    EXPECT_EQ(race.ended(2, dead(MediaFailure::NotFound)), Starts{2});
    race.start(10);
    EXPECT_EQ(race.ended(3, Alive), Starts{3});
    EXPECT_EQ(race.result(), Result::Won);
    EXPECT_EQ(race.winner(), 3);
    // The probes to end now.
    EXPECT_EQ(race.probing(), (Starts{0, 1, 4}));
    // Nothing starts or changes after the race.
    EXPECT_EQ(race.start(5000), Starts{});
    EXPECT_EQ(race.nextStartAt(5000), std::nullopt);
    EXPECT_EQ(race.ended(0, Alive), Starts{});
    const std::vector<SourceFinding> expected{{},
                                              {},
                                              {SourceState::Dead, MediaFailure::NotFound},
                                              {SourceState::Alive, MediaFailure::Other},
                                              {},
                                              {}};
    EXPECT_EQ(race.findings(), expected);
}

// Lost when every source is dead, with the failure found last (in time,
// not in list order).
TEST(RaceSchedule, LostWithTheFailureFoundLast)
{
    RaceSchedule race(distinct(3), std::nullopt, Limits);
    race.start(0);
    race.ended(2, dead(MediaFailure::Refused));
    race.ended(0, dead(MediaFailure::NotFound));
    EXPECT_EQ(race.result(), Result::Running);
    race.ended(1, dead(MediaFailure::TimedOut));
    EXPECT_EQ(race.result(), Result::Lost);
    EXPECT_EQ(race.lastFailure(), MediaFailure::TimedOut);

    RaceSchedule none({}, 0, Limits);
    EXPECT_EQ(none.result(), Result::Lost);
    EXPECT_EQ(none.lastFailure(), MediaFailure::Other);
    EXPECT_EQ(none.start(0), Starts{});
}

TEST(RaceSchedule, TheSourceThatPlayedLastStartsAlone)
{
    // It answers: nobody else was asked.
    RaceSchedule answers(distinct(10), 7, Limits);
    EXPECT_EQ(answers.start(0), Starts{7});
    EXPECT_EQ(answers.nextStartAt(0), 1000);
    EXPECT_EQ(answers.start(999), Starts{});
    answers.ended(7, Alive);
    EXPECT_EQ(answers.winner(), 7);
    EXPECT_EQ(answers.probing(), Starts{});

    // It died since: the race starts the moment that is known.
    RaceSchedule died(distinct(10), 7, Limits);
    died.start(0);
    died.ended(7, dead(MediaFailure::Refused));
    EXPECT_EQ(died.start(20), (Starts{0, 1, 2, 3}));

    // It is silent: the race starts after the head start, and it may still
    // win.
    RaceSchedule silent(distinct(10), 7, Limits);
    silent.start(0);
    EXPECT_EQ(silent.start(1000), (Starts{0, 1, 2, 3}));
    silent.ended(0, dead(MediaFailure::NotFound));
    silent.ended(7, Alive);
    EXPECT_EQ(silent.winner(), 7);

    // One out of the list is no first.
    RaceSchedule outside(distinct(3), 9, Limits);
    EXPECT_EQ(outside.start(0), (Starts{0, 1, 2}));
}

// Lists repeat sources: the same address with the same options is one
// probe, its finding theirs, the first of them the winner.
TEST(RaceSchedule, RepeatedSourcesAreOneProbe)
{
    const std::vector<QString> keys{"a", "b", "a", "c", "b"};
    RaceSchedule race(keys, std::nullopt, Limits);
    EXPECT_EQ(race.start(0), (Starts{0, 1, 3}));
    EXPECT_EQ(race.nextStartAt(0), std::nullopt); // none left to start
    EXPECT_EQ(race.ended(2, dead(MediaFailure::NotFound)), (Starts{0, 2})); // reported by its copy
    EXPECT_EQ(race.findings()[2].state, SourceState::Dead);
    EXPECT_EQ(race.ended(4, Alive), (Starts{1, 4}));
    EXPECT_EQ(race.winner(), 1);

    // A first that repeats an earlier source is that source.
    RaceSchedule repeatedFirst(keys, 2, Limits);
    EXPECT_EQ(repeatedFirst.start(0), Starts{0});

    // Every copy dead is every source dead.
    RaceSchedule allDead({"x", "x"}, std::nullopt, Limits);
    allDead.start(0);
    allDead.ended(0, dead(MediaFailure::Refused));
    EXPECT_EQ(allDead.result(), Result::Lost);
}

TEST(RaceSchedule, OtherLimits)
{
    RaceLimits limits;
    limits.parallel = 2;
    limits.maxProbes = 3;
    limits.patienceMs = 100;
    RaceSchedule race(distinct(6), std::nullopt, limits);
    EXPECT_EQ(race.start(0), (Starts{0, 1}));
    EXPECT_EQ(race.nextStartAt(0), 100);
    EXPECT_EQ(race.start(100), Starts{2}); // the third and last place
    EXPECT_EQ(race.nextStartAt(100), std::nullopt);
    race.ended(1, dead(MediaFailure::Other));
    EXPECT_EQ(race.start(150), Starts{3});
    // An end for a source that is not probing changes nothing.
    EXPECT_EQ(race.ended(5, Alive), Starts{});
    EXPECT_EQ(race.ended(-1, Alive), Starts{});
    EXPECT_EQ(race.result(), Result::Running);
}
