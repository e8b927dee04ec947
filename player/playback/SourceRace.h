#pragma once

#include "catalogue/ChannelSource.h"
#include "playback/RaceSchedule.h"
#include "playback/SourceProber.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace kestova {

// A race between a channel's sources (the rules are RaceSchedule's): probes
// started through the prober, the schedule's next start kept by a timer,
// and every other probe ended the moment one source is found alive. Runs on
// the UI thread and never waits: the probes do their work elsewhere.
class SourceRace : public QObject
{
    Q_OBJECT
public:
    explicit SourceRace(SourceProber &prober, RaceLimits limits = {}, QObject *parent = nullptr);
    // Ends every probe.
    ~SourceRace() override;

    // Races the sources (ending a race in progress first, without a
    // signal). first: the source to try alone first (the one that played
    // last for the channel). A channel without sources is lost at once,
    // from the event loop.
    void start(std::vector<ChannelSource> sources, std::optional<int> first = std::nullopt);
    // Ends the race and every probe at once; no signal follows.
    void cancel();

    bool isRunning() const;
    // What the last race found of each source, in list order.
    const std::vector<SourceFinding> &findings() const { return m_findings; }
    // Probes under way now.
    int probesRunning() const { return int(m_probes.size()); }

Q_SIGNALS:
    // A probe ended: what it found of this source (and of sources that are
    // the same address, each reported).
    void sourceFound(int source, const kestova::SourceFinding &finding);
    // A source delivered media: the one to play. Every other probe has
    // ended.
    void won(int source);
    // Every source was found dead; the failure found last.
    void lost(kestova::MediaFailure lastFailure);

private:
    void startDue();
    void onEnded(quint64 race, int source, ProbeOutcome outcome);
    void endProbes();

    SourceProber &m_prober;
    RaceLimits m_limits;
    std::vector<ChannelSource> m_sources;
    std::optional<RaceSchedule> m_schedule;
    std::vector<SourceFinding> m_findings;
    std::map<int, std::unique_ptr<PendingProbe>> m_probes;
    QElapsedTimer m_clock;
    QTimer m_nextStart;
    quint64 m_race = 0; // which race a probe's report belongs to
};

// What makes two sources one probe: the address and every option sent with
// it.
QString raceKey(const ChannelSource &source);

} // namespace kestova
