#pragma once

#include "playback/ChannelRace.h"
#include "playback/ChannelSwitcher.h"
#include "playback/OpenMedia.h"
#include "platform/LocaleRule.h"
#include "playback/PlaybackSession.h"
#include "playback/PlayerEvents.h"
#include "playback/PlaybackRecovery.h"
#include "playback/RetryTimer.h"
#include "platform/PlaybackSettings.h"

#include <QObject>
#include <QTimer>

#include <memory>

namespace kestova {

class CatalogueService;
class MessagePresenter;
class PlaybackView;
class RealControl;
class StatisticsRequest;
class WmpControl;

// The main window's timers that playback drives. Missing ones are made and
// owned by Playback (Timer5 then runs from the start, as designed).
struct PlaybackTimers
{
    QTimer *Timer1 = nullptr;
    QTimer *Timer5 = nullptr;
    // The pause of fail-over and reconnect; a QtRetryTimer when missing.
    RetryTimer *recovery = nullptr;
};

// Playback of the main window in one piece over the session its parts
// share: the player events with their timers, channel switching, the start
// of what the open-media dialog confirms, fail-over and reconnect.
class Playback : public QObject
{
    Q_OBJECT
public:
    // session: over the same two players, made before this.
    Playback(WmpControl &tvPlayer, RealControl &tvPlayer2, PlaybackView &view,
             const CatalogueService &catalogue, PlaybackSession &session, MessagePresenter &messages,
             StatisticsRequest &statistics, const LocaleRule &localeRule,
             PlaybackTimers windowTimers = {}, QObject *parent = nullptr);

    ~Playback() override;

    PlaybackSession &session() { return m_session; }
    PlaybackState &state() { return m_session.state(); }
    PlayerEvents &events() { return m_events; }
    ChannelSwitcher &switcher() { return m_switcher; }
    OpenMedia &openMedia() { return m_openMedia; }
    PlaybackRecovery &recovery() { return m_recovery; }
    // The user's choices of the video area's menu; read at each use.
    PlaybackSettings &settings() { return m_settings; }

    // With fail-over on, channel starts race their sources through the
    // prober (which must outlive this), and the source that played is kept
    // in lastGoodFile for the next start. Without it, fail-over walks the
    // sources one after another.
    void raceSources(SourceProber &prober, const QString &lastGoodFile, RaceLimits limits = channelStartLimits());
    // The race, once raceSources was called.
    ChannelRace *race() { return m_race.get(); }
    // Answers held ready ahead, for every race (see ChannelRace).
    void setHeldAhead(ChannelRace::HeldAhead heldAhead);

private:
    std::unique_ptr<QTimer> m_ownTimer1, m_ownTimer5;
    std::unique_ptr<QtRetryTimer> m_ownRetryTimer;
    PlaybackSettings m_settings;
    PlaybackSession &m_session;
    LocaleRule m_rule;
    PlayerEvents m_events;
    ChannelSwitcher m_switcher;
    OpenMedia m_openMedia;
    PlaybackRecovery m_recovery; // after the events: their error text comes first
    std::unique_ptr<LastGoodSources> m_lastGood;
    std::unique_ptr<ChannelRace> m_race;
    ChannelRace::HeldAhead m_heldAhead;
};

} // namespace kestova
