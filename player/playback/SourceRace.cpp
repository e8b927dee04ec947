#include "playback/SourceRace.h"

#include <QPointer>

namespace kestova {

QString raceKey(const ChannelSource &source)
{
    // Fields joined by a character no address or header value holds.
    QString key = source.address.trimmed() + u'\n' + source.options.userAgent + u'\n' + source.options.referrer;
    for (const QString &line : source.options.headerLines())
        key += u'\n' + line;
    return key;
}

SourceRace::SourceRace(SourceProber &prober, RaceLimits limits, QObject *parent)
    : QObject(parent), m_prober(prober), m_limits(limits)
{
    m_nextStart.setSingleShot(true);
    connect(&m_nextStart, &QTimer::timeout, this, &SourceRace::startDue);
}

SourceRace::~SourceRace()
{
    endProbes();
}

void SourceRace::start(std::vector<ChannelSource> sources, std::optional<int> first)
{
    cancel();
    ++m_race;
    m_sources = std::move(sources);
    std::vector<QString> keys;
    keys.reserve(m_sources.size());
    for (const ChannelSource &source : m_sources)
        keys.push_back(raceKey(source));
    m_schedule.emplace(std::move(keys), first, m_limits);
    m_findings = m_schedule->findings();
    m_clock.start();
    if (m_schedule->result() == RaceSchedule::Result::Lost) {
        const quint64 race = m_race;
        QMetaObject::invokeMethod(
            this,
            [this, race] {
                if (race == m_race && m_schedule && m_schedule->result() == RaceSchedule::Result::Lost) {
                    m_schedule.reset();
                    emit lost(MediaFailure::Other);
                }
            },
            Qt::QueuedConnection);
        return;
    }
    startDue();
}

void SourceRace::cancel()
{
    ++m_race;
    m_nextStart.stop();
    m_schedule.reset();
    endProbes();
}

bool SourceRace::isRunning() const
{
    return m_schedule && m_schedule->result() == RaceSchedule::Result::Running;
}

void SourceRace::endProbes()
{
    // Moved out first: a probe's end may run code that looks at the map.
    auto probes = std::exchange(m_probes, {});
    probes.clear();
}

void SourceRace::startDue()
{
    if (!isRunning())
        return;
    const qint64 now = m_clock.elapsed();
    const quint64 race = m_race;
    for (const int source : m_schedule->start(now)) {
        m_probes[source] = m_prober.probe(m_sources[std::size_t(source)], [this, race, source](ProbeOutcome outcome) {
            onEnded(race, source, outcome);
        });
    }
    if (const auto next = m_schedule->nextStartAt(now))
        m_nextStart.start(int(std::max<qint64>(0, *next - now)));
    else
        m_nextStart.stop();
}

void SourceRace::onEnded(quint64 race, int source, ProbeOutcome outcome)
{
    if (race != m_race || !isRunning())
        return;
    // The probe has ended; a prober lets it go inside its own report. The
    // winner's goes once the winner is announced: it may hold the answer
    // the player then reads.
    std::unique_ptr<PendingProbe> ended;
    if (const auto it = m_probes.find(source); it != m_probes.end()) {
        ended = std::move(it->second);
        m_probes.erase(it);
    }
    const std::vector<int> found = m_schedule->ended(source, outcome);
    m_findings = m_schedule->findings();

    const QPointer<SourceRace> alive(this);
    const RaceSchedule::Result result = m_schedule->result();
    if (result == RaceSchedule::Result::Won) {
        // Every other probe ends now, before anyone hears of the winner.
        m_nextStart.stop();
        endProbes();
    }
    for (const int s : found) {
        emit sourceFound(s, m_findings[std::size_t(s)]);
        if (!alive || race != m_race)
            return; // the race was ended or started again meanwhile
    }
    switch (result) {
    case RaceSchedule::Result::Won: {
        const int winner = m_schedule->winner();
        m_schedule.reset();
        emit won(winner);
        return;
    }
    case RaceSchedule::Result::Lost: {
        const MediaFailure failure = m_schedule->lastFailure();
        m_nextStart.stop();
        endProbes();
        m_schedule.reset();
        emit lost(failure);
        return;
    }
    case RaceSchedule::Result::Running:
        startDue();
        return;
    }
}

} // namespace kestova
