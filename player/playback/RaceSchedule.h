#pragma once

// The decisions of a race between a channel's sources, without timers or
// probes: which sources start when, what each was found to be, and how the
// race ends. Times are milliseconds from the race's start, given by the
// caller (SourceRace drives it with a clock; tests with numbers).
//
// The rules:
// - Sources are probed in list order, a few at a time (parallel). A probe
//   that has not ended after patience stops holding its place, so a server
//   that takes the connection and never answers costs the race a moment,
//   not the network bound: it goes on in the background and may still win.
//   No more than maxProbes run at once, fresh or not.
// - The source that played last for the channel (first) starts alone; the
//   others start when it is found dead or after headStart, whichever comes
//   first.
// - Sources with the same address and options are one probe (lists repeat
//   sources); its finding is theirs too, and the first of them in the list
//   is the one that wins.
// - The first source found alive wins; the race is lost when every source
//   is found dead, with the failure found last.

#include "engine/MediaFailure.h"
#include "playback/SourceProber.h"

#include <QString>

#include <optional>
#include <vector>

namespace kestova {

enum class SourceState {
    Unknown, // not probed, or its probe did not end
    Dead,
    Alive,
};

struct SourceFinding
{
    SourceState state = SourceState::Unknown;
    MediaFailure failure = MediaFailure::Other; // when dead

    friend bool operator==(const SourceFinding &, const SourceFinding &) = default;
};

struct RaceLimits
{
    int parallel = 4;
    int maxProbes = 16;
    // Long enough for a near server to answer a probe, short enough that
    // servers which never answer cost the race little: a 20-source channel
    // with five of them spread through it finds its good twentieth source
    // in about a third of a second here (half a second's patience: 0.63 s).
    // A probe past its patience goes on and may still win.
    int patienceMs = 200;
    int headStartMs = 1000;
};

class RaceSchedule
{
public:
    enum class Result { Running, Won, Lost };

    // keys: one per source, in list order; sources with equal keys are
    // probed as one. first: the source to try alone first, if any.
    RaceSchedule(std::vector<QString> keys, std::optional<int> first, RaceLimits limits = {});

    // The sources whose probes start now, in list order; from this call on
    // they are probing.
    std::vector<int> start(qint64 now);
    // When, after now, start() may give sources although no probe ends
    // meanwhile; nothing when only an end can let more start (or none are
    // left).
    std::optional<qint64> nextStartAt(qint64 now) const;

    // The probe of a source ended. Returns the sources whose finding it
    // gave: the source and the sources probed with it. Ends of sources that
    // are not probing (the race is over) change nothing.
    std::vector<int> ended(int source, const ProbeOutcome &outcome);

    Result result() const { return m_result; }
    // The winner (when Won).
    int winner() const { return m_winner; }
    // The failure found last (when Lost; Other for a channel without sources).
    MediaFailure lastFailure() const { return m_lastFailure; }
    const std::vector<SourceFinding> &findings() const { return m_findings; }
    // The sources whose probes run.
    std::vector<int> probing() const;

private:
    bool canStart(int source) const;
    int runningCount() const;
    int freshCount(qint64 now) const;
    bool inHeadStart(qint64 now) const;

    std::vector<int> m_probedAs; // for each source, the source whose probe is its own
    std::optional<int> m_first;
    RaceLimits m_limits;
    std::vector<SourceFinding> m_findings;
    std::vector<std::optional<qint64>> m_startedAt; // for sources probed, while probing or after
    std::vector<bool> m_running;
    Result m_result = Result::Running;
    int m_winner = -1;
    MediaFailure m_lastFailure = MediaFailure::Other;
};

} // namespace kestova
