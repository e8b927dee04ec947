/*
 * Builds the playback parts over one session in dependency order: the player events, the switcher
 * on Timer1, the open-media start and recovery. It owns any timer the window did not supply.
 * raceSources can later install a channel race and its last-good store as the switcher's racer.
 */
#include "playback/Playback.h"

#include "platform/FileAccess.h"

namespace kestova {

Playback::Playback(WmpControl &tvPlayer, RealControl &tvPlayer2, PlaybackView &view,
                   const CatalogueService &catalogue, PlaybackSession &session,
                   MessagePresenter &messages, StatisticsRequest &statistics,
                   const LocaleRule &localeRule, PlaybackTimers windowTimers, QObject *parent)
    : QObject(parent)
    , m_ownTimer1(windowTimers.Timer1 ? nullptr : std::make_unique<QTimer>())
    , m_ownTimer5(windowTimers.Timer5 ? nullptr : std::make_unique<QTimer>())
    , m_ownRetryTimer(windowTimers.recovery ? nullptr : std::make_unique<QtRetryTimer>())
    , m_session(session)
    , m_rule(localeRule)
    , m_events(tvPlayer, tvPlayer2, view, session, messages, localeRule,
               windowTimers.Timer1 ? *windowTimers.Timer1 : *m_ownTimer1,
               windowTimers.Timer5 ? *windowTimers.Timer5 : *m_ownTimer5)
    , m_switcher(tvPlayer, tvPlayer2, view, catalogue, session, m_events.Timer1(), statistics, localeRule,
                 m_settings)
    , m_openMedia(tvPlayer, tvPlayer2, view, m_switcher, session, m_events.Timer1(), &fileExists)
    , m_recovery(tvPlayer, tvPlayer2, session, m_switcher, m_settings,
                 windowTimers.recovery ? *windowTimers.recovery : *m_ownRetryTimer, localeRule)
{
    // Recovery observes the switcher, so resets, starts and the user's choices reach a pending
    // fail-over or reconnect.
    m_switcher.setObserver(&m_recovery);
    if (m_ownTimer5)
        m_ownTimer5->start();
}

void Playback::raceSources(SourceProber &prober, const QString &lastGoodFile, RaceLimits limits)
{
    // The racer is cleared before the old race is destroyed, and the old race goes before the
    // store it refers to is replaced.
    m_switcher.setRacer(nullptr);
    m_race.reset();
    m_lastGood = std::make_unique<LastGoodSources>(lastGoodFile);
    m_race = std::make_unique<ChannelRace>(prober, *m_lastGood, m_switcher, m_session, m_settings, m_rule, limits);
    m_race->setHeldAhead(m_heldAhead);
    m_switcher.setRacer(m_race.get());
}

void Playback::setHeldAhead(ChannelRace::HeldAhead heldAhead)
{
    m_heldAhead = std::move(heldAhead);
    if (m_race)
        m_race->setHeldAhead(m_heldAhead);
}

Playback::~Playback()
{
    // Members are destroyed in reverse order, so the race goes before the switcher; clearing the
    // racer first leaves the switcher no pointer to it.
    m_switcher.setRacer(nullptr);
}

} // namespace kestova
