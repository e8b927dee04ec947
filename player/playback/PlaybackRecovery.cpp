#include "playback/PlaybackRecovery.h"

#include "engine/RealControl.h"
#include "engine/WmpControl.h"
#include "playback/PlaybackSession.h"
#include "playback/RetryTimer.h"
#include "playback/StatusTexts.h"

namespace kestova {

PlaybackRecovery::PlaybackRecovery(WmpControl &tvPlayer, RealControl &tvPlayer2, PlaybackSession &session,
                                   ChannelSwitcher &switcher, const PlaybackSettings &settings, RetryTimer &timer,
                                   LocaleRule localeRule, QObject *parent)
    : QObject(parent)
    , m_tvPlayer(tvPlayer)
    , m_tvPlayer2(tvPlayer2)
    , m_session(session)
    , m_switcher(switcher)
    , m_settings(settings)
    , m_timer(timer)
    , m_rule(std::move(localeRule))
{
    // Each player's events count only while it is the one in use.
    connect(&tvPlayer, &WmpControl::Error, this, &PlaybackRecovery::onFirstPlayersFailure);
    connect(&tvPlayer, &WmpControl::StatusChange, this, [this] {
        if (!m_session.secondInUse() && m_tvPlayer.playState() == WmpControl::Playing)
            onPlaying();
    });
    connect(&tvPlayer2, &RealControl::OnErrorMessage, this, [this] {
        if (!m_session.secondInUse())
            return;
        const std::optional<MediaFailure> failure = m_tvPlayer2.lastFailure();
        onFailure(failure && isBreakOff(*failure));
    });
    connect(&tvPlayer2, &RealControl::OnPlayStateChange, this, [this] {
        if (m_session.secondInUse() && m_tvPlayer2.GetPlayState() == RealControl::Playing)
            onPlaying();
    });
    // The first player went on to its next queued source by itself: that
    // one has not played yet.
    connect(&session, &PlaybackSession::playerMovedOn, this, [this] { m_played = false; });
}

void PlaybackRecovery::onFirstPlayersFailure()
{
    if (m_session.secondInUse())
        return;
    const std::optional<ItemFailure> failure = m_tvPlayer.lastFailure();
    if (failure && m_session.leftBehind(*failure))
        return;
    onFailure(failure && isBreakOff(failure->kind));
}

bool PlaybackRecovery::isPending() const
{
    return m_timer.isPending();
}

void PlaybackRecovery::cancelPending()
{
    m_timer.cancel();
    m_reconnect.reset();
}

void PlaybackRecovery::playersReset()
{
    cancelPending();
    m_failOver.clear();
    m_channel = false;
    m_played = false;
}

void PlaybackRecovery::channelStarted(int sourceCount)
{
    cancelPending();
    m_failOver.channelStarted(sourceCount);
    m_channel = true;
    m_played = false;
}

void PlaybackRecovery::channelRaced(int sourceCount)
{
    cancelPending();
    m_failOver.channelRaced(sourceCount);
    m_channel = true;
    m_played = false;
}

void PlaybackRecovery::userChoseSource(int index)
{
    cancelPending();
    m_failOver.sourceChosen(index);
    m_played = false;
}

void PlaybackRecovery::userPlayedOrStopped()
{
    cancelPending();
    m_played = false;
}

void PlaybackRecovery::onPlaying()
{
    m_played = true;
    m_reconnect.reset(); // a try that plays ends its series
}

void PlaybackRecovery::onFailure(bool brokeOff)
{
    // A live input opened by hand is reconnected as a channel's source is;
    // it has no other source to fail over to.
    const Channel &on = m_session.channel();
    const bool openedLive = on.origin == ChannelOrigin::OpenedByHand && !on.sources.isEmpty();
    if ((!m_channel && !openedLive) || m_timer.isPending())
        return;
    // A finite file ("f") that stops early is no live stream to reconnect:
    // a server that sends a clip without its length ends it like a drop.
    const bool broke = brokeOff && m_played && !m_session.state().OnDemand;
    m_played = false;

    // A live stream that broke off after it had played, or a try of the
    // series that failed in turn: the same source once more after a pause.
    if (m_settings.reconnect && (broke || m_reconnect.inProgress())) {
        if (const auto delay = m_reconnect.nextDelayMs()) {
            const QString &name = m_channel ? m_session.CurrentChannelName() : on.name;
            m_session.setStatusText(status::reconnectingStatus(name, m_reconnect.attempt(),
                                                               ReconnectPolicy::MaxAttempts, m_rule));
            m_timer.start(*delay, [this] { m_switcher.reopenSource(); });
            return;
        }
        // The five tries failed: the error text stays, the fail-over may go on.
    }

    if (!m_settings.failOver || !m_channel)
        return;
    const auto next = m_failOver.nextSource();
    if (!next)
        return; // every source had its try: the error text stays
    m_timer.start(FailOverPolicy::DelayMs, [this, index = *next] {
        m_failOver.sourceChosen(index);
        m_played = false;
        m_switcher.selectSource(index);
    });
}

} // namespace kestova
