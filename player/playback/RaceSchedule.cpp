/*
 * Keeps a source race's state in vectors indexed by list position: which probe stands for each
 * source, when each probe started, whether it runs, and what it found. start() launches the
 * head-start source, then fills open slots in list order. nextStartAt() tells the driver when
 * start() may give more. ended() copies a probe's outcome to every source that shares its key and
 * settles Won or Lost. Callers pass the same clock to all three; once the race is settled, start()
 * and nextStartAt() give nothing and ended() changes nothing.
 */
#include "playback/RaceSchedule.h"

#include <QHash>

#include <algorithm>

namespace kestova {

RaceSchedule::RaceSchedule(std::vector<QString> keys, std::optional<int> first, RaceLimits limits)
    : m_limits(limits)
{
    const int n = int(keys.size());
    // firstWithKey maps each key to its earliest index, so keys {A, B, A} give m_probedAs {0, 1,
    // 0} and source 2 never gets a probe of its own.
    QHash<QString, int> firstWithKey;
    m_probedAs.reserve(std::size_t(n));
    for (int i = 0; i < n; ++i) {
        const QString &key = keys[std::size_t(i)];
        if (!firstWithKey.contains(key))
            firstWithKey.insert(key, i);
        m_probedAs.push_back(firstWithKey.value(key));
    }
    m_findings.resize(std::size_t(n));
    m_startedAt.resize(std::size_t(n));
    m_running.resize(std::size_t(n), false);
    // first is replaced by the source that stands for it (first 2 above becomes 0); an
    // out-of-range first is ignored.
    if (first && *first >= 0 && *first < n)
        m_first = m_probedAs[std::size_t(*first)];
    // An empty list is lost from the start, with lastFailure left at Other.
    if (n == 0)
        m_result = Result::Lost;
}

bool RaceSchedule::canStart(int source) const
{
    const auto s = std::size_t(source);
    // m_startedAt stays set after a probe ends, so a source found dead is never probed again.
    return m_probedAs[s] == source && !m_startedAt[s];
}

int RaceSchedule::runningCount() const
{
    return int(std::count(m_running.begin(), m_running.end(), true));
}

int RaceSchedule::freshCount(qint64 now) const
{
    int fresh = 0;
    for (std::size_t s = 0; s < m_running.size(); ++s) {
        // A running probe counts as fresh only while it is younger than patienceMs: started at 0
        // with 200 ms patience, it is stale at 200.
        if (m_running[s] && now - *m_startedAt[s] < m_limits.patienceMs)
            ++fresh;
    }
    return fresh;
}

bool RaceSchedule::inHeadStart(qint64 now) const
{
    // The head start lasts only while first's probe still runs, so first found dead ends it at
    // once.
    return m_first && m_running[std::size_t(*m_first)]
           && now < *m_startedAt[std::size_t(*m_first)] + m_limits.headStartMs;
}

std::vector<int> RaceSchedule::start(qint64 now)
{
    std::vector<int> started;
    if (m_result != Result::Running)
        return started;
    const auto launch = [&](int source) {
        m_startedAt[std::size_t(source)] = now;
        m_running[std::size_t(source)] = true;
        started.push_back(source);
    };
    // first is launched before the head-start check, so on the first call it starts alone.
    if (m_first && canStart(*m_first))
        launch(*m_first);
    if (inHeadStart(now))
        return started;

    int running = runningCount();
    int fresh = freshCount(now);
    for (int s = 0; s < int(m_probedAs.size()); ++s) {
        // Stale probes free a parallel slot but still count against maxProbes: with parallel 4,
        // four probes started at 0 are stale at 200, so four more start and eight run.
        if (fresh >= m_limits.parallel || running >= m_limits.maxProbes)
            break;
        if (!canStart(s))
            continue;
        launch(s);
        ++running;
        ++fresh;
    }
    // first may come after lower indexes that start in the same call.
    std::sort(started.begin(), started.end());
    return started;
}

std::optional<qint64> RaceSchedule::nextStartAt(qint64 now) const
{
    if (m_result != Result::Running)
        return std::nullopt;
    bool waiting = false;
    for (int s = 0; s < int(m_probedAs.size()) && !waiting; ++s)
        waiting = canStart(s);
    if (!waiting)
        return std::nullopt;
    // During the head start, the driver wakes exactly when it ends.
    if (inHeadStart(now))
        return *m_startedAt[std::size_t(*m_first)] + m_limits.headStartMs;
    // At maxProbes only an end frees a place, and ended() is what reports it.
    if (runningCount() >= m_limits.maxProbes)
        return std::nullopt;
    std::optional<qint64> next;
    // The earliest moment a running probe turns stale and frees its parallel slot; probes already
    // stale add nothing.
    for (std::size_t s = 0; s < m_running.size(); ++s) {
        if (!m_running[s])
            continue;
        const qint64 stale = *m_startedAt[s] + m_limits.patienceMs;
        if (stale > now)
            next = std::min(next.value_or(stale), stale);
    }
    return next;
}

std::vector<int> RaceSchedule::ended(int source, const ProbeOutcome &outcome)
{
    std::vector<int> changed;
    if (source < 0 || source >= int(m_probedAs.size()) || m_result != Result::Running)
        return changed;
    const int probed = m_probedAs[std::size_t(source)];
    // An end for a probe that is not running, for example one reported twice, is ignored.
    if (!m_running[std::size_t(probed)])
        return changed;
    m_running[std::size_t(probed)] = false;

    const SourceFinding finding{outcome.alive ? SourceState::Alive : SourceState::Dead,
                                outcome.alive ? MediaFailure::Other : outcome.failure};
    // Every source sharing the probe gets the same finding and is reported as changed.
    for (int s = 0; s < int(m_probedAs.size()); ++s) {
        if (m_probedAs[std::size_t(s)] == probed) {
            m_findings[std::size_t(s)] = finding;
            changed.push_back(s);
        }
    }
    if (outcome.alive) {
        m_result = Result::Won;
        // The winner is the standing source, which is the first in the list with that key.
        m_winner = probed;
        return changed;
    }
    m_lastFailure = outcome.failure;
    // Sources not yet probed or still probing are Unknown, so the race stays Running until every
    // finding is Dead.
    const bool allDead = std::all_of(m_findings.begin(), m_findings.end(),
                                     [](const SourceFinding &f) { return f.state == SourceState::Dead; });
    if (allDead)
        m_result = Result::Lost;
    return changed;
}

std::vector<int> RaceSchedule::probing() const
{
    std::vector<int> sources;
    for (int s = 0; s < int(m_running.size()); ++s) {
        if (m_running[std::size_t(s)])
            sources.push_back(s);
    }
    return sources;
}

} // namespace kestova
