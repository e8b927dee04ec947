#pragma once

#include "platform/LocaleRule.h"
#include "platform/PlaybackSettings.h"
#include "playback/ChannelSwitcher.h"
#include "playback/LastGoodSources.h"
#include "playback/SourceRace.h"
#include "playback/SubchannelRow.h"

#include <QObject>

#include <functional>
#include <optional>
#include <vector>

namespace kestova {

class PlaybackSession;

// A channel's start with fail-over on: its sources raced side by side (the
// one that played last for the channel tried first), the winner played in
// the channel's player, and the source that plays remembered for the next
// start. It also keeps what the sub-channel row shows: with fail-over on,
// what was found of each source (dead ones marked) and, for more than 16
// sources, the page of them the row shows; with it off, the row as it always
// was. Nothing here waits: the probes report from the event loop.
class ChannelRace final : public QObject, public StartRacer
{
    Q_OBJECT
public:
    // lastGood: where the remembered sources are kept (it outlives this).
    ChannelRace(SourceProber &prober, LastGoodSources &lastGood, ChannelSwitcher &switcher,
                PlaybackSession &session, const PlaybackSettings &settings, LocaleRule localeRule,
                RaceLimits limits = {}, QObject *parent = nullptr);

    // StartRacer: with fail-over on, every channel of more than one source.
    bool racesStart(const Channel &channel) const override;
    void raceStart(const Channel &channel) override;
    void endRace() override;
    // The source a start of the channel opens first: the one that played
    // last for it when the start races, else its first.
    int firstSourceOfStart(const Channel &channel) const;
    // Whether an answer of the source is held ready (asked for ahead, its
    // first bytes media): such a source needs no probe, and a start whose
    // first source it is plays it at once. Nothing: none ever is.
    using HeldAhead = std::function<bool(const ChannelSource &source)>;
    void setHeldAhead(HeldAhead heldAhead) { m_heldAhead = std::move(heldAhead); }

    bool isRacing() const { return m_race.isRunning(); }
    const SourceRace &race() const { return m_race; }
    // What is known of each source of the channel on, in list order.
    const std::vector<SourceFinding> &findings() const { return m_findings; }

    // The sub-channel row as it shows now.
    SubchannelButtons row() const;
    int page() const { return m_page; }
    // A click of sub-channel button i (0..15): its source starts, or "…"
    // shows the next page.
    void clickButton(int i);

Q_SIGNALS:
    // The row changed: what each button shows.
    void rowChanged(const kestova::SubchannelButtons &row);

private:
    bool paging() const { return m_settings.failOver; }
    void onChannelChanged();
    void onSourceFound(int source, const SourceFinding &finding);
    void onWon(int source);
    void onLost(MediaFailure failure);
    void onSourceChanged(int source);
    void onPlayState();
    void onFailed(int source, MediaFailure failure);
    void showRow();

    SourceRace m_race;
    HeldAhead m_heldAhead;
    LastGoodSources &m_lastGood;
    ChannelSwitcher &m_switcher;
    PlaybackSession &m_session;
    const PlaybackSettings &m_settings;
    LocaleRule m_rule;
    std::vector<SourceFinding> m_findings;
    int m_page = 0;
};

// The limits of a channel start's race: eight probes side by side rather
// than the schedule's four, so the silent servers among a channel's first
// sources hold fewer of the places (source_race_bench, twenty sources with
// the good one last: click to first frame 1.6 times the good source's alone
// against 2.3 with four; sixteen gained nothing more).
RaceLimits channelStartLimits();

// A channel's sources as the race probes them.
std::vector<ChannelSource> raceSources(const Channel &channel);

} // namespace kestova
