/*
 * Keeps the session's picture of what plays in step with both players. The constructor wires their
 * play-state, playlist and error signals, and most setters store a value and emit its signal only
 * when it changed; status text and title always emit. The first player's list items are mapped to
 * sources by adding m_listStart, the source that was given as item 0. Failures are recorded only
 * for the player in use.
 */
#include "playback/PlaybackSession.h"

#include "engine/RealControl.h"
#include "engine/WmpControl.h"

namespace kestova {

// Scanning counts as playing, and the in-between states count as contacting; any value not listed
// counts as stopped.
PlayState wmpPlayState(int playState)
{
    switch (playState) {
    case WmpControl::Playing:
    case WmpControl::ScanForward:
    case WmpControl::ScanReverse:
        return PlayState::Playing;
    case WmpControl::Paused:
        return PlayState::Paused;
    case WmpControl::BufferingState:
    case WmpControl::Waiting:
        return PlayState::Buffering;
    case WmpControl::Transitioning:
    case WmpControl::Ready:
    case WmpControl::Reconnecting:
        return PlayState::Contacting;
    default:
        return PlayState::Stopped;
    }
}

// Seeking counts as buffering; any value not listed counts as stopped.
PlayState realPlayState(int playState)
{
    switch (playState) {
    case RealControl::Contacting:
        return PlayState::Contacting;
    case RealControl::Buffering:
    case RealControl::Seeking:
        return PlayState::Buffering;
    case RealControl::Playing:
        return PlayState::Playing;
    case RealControl::Paused:
        return PlayState::Paused;
    default:
        return PlayState::Stopped;
    }
}

PlaybackSession::PlaybackSession(WmpControl &first, RealControl &second, QObject *parent)
    : QObject(parent), m_first(first), m_second(second)
{
    connect(&first, &WmpControl::StatusChange, this, &PlaybackSession::updatePlayState);
    connect(&second, &RealControl::OnPlayStateChange, this, &PlaybackSession::updatePlayState);
    connect(&first, &WmpControl::CurrentItemChange, this, &PlaybackSession::followFirstPlayersList);
    // Each player's failures count while it is the one in use.
    connect(&first, &WmpControl::Error, this, [this] {
        const std::optional<ItemFailure> failure = m_first.lastFailure();
        if (secondInUse() || !failure)
            return;
        // With m_listStart 2 and failing item 1, the failure is recorded for source 3. With no
        // channel source on (m_source -1), it is recorded with source -1.
        recordFailure(failure->kind, m_source < 0 ? -1 : m_listStart + failure->item);
    });
    connect(&second, &RealControl::OnErrorMessage, this, [this] {
        if (const std::optional<MediaFailure> failure = m_second.lastFailure(); failure && secondInUse())
            recordFailure(*failure, m_source);
    });
}

void PlaybackSession::setPlayer(PlayerInUse player)
{
    if (player == m_player)
        return;
    // The play state is read afresh because it now comes from the other player.
    m_player = player;
    Q_EMIT playerChanged(player);
    updatePlayState();
}

bool PlaybackSession::showsPicture() const
{
    return secondInUse() ? m_second.hasVideo() : m_first.hasVideo();
}

void PlaybackSession::startedChannel(const Channel &channel, const QString &caption)
{
    m_channel = channel;
    m_channelName = caption;
    Q_EMIT channelChanged();
}

void PlaybackSession::openedByHand(const QString &input, const QString &flags)
{
    m_channel = Channel{0, input, {input}, flags, ChannelOrigin::OpenedByHand};
    Q_EMIT channelChanged();
}

void PlaybackSession::setSources(const QStringList &sources, const QString &mediaLetter, SourceOrigin origin)
{
    // The origin is stored even when the lists are unchanged, in which case no signal is emitted.
    m_sourcesOrigin = origin;
    if (sources == m_sources && mediaLetter == m_mediaLetter)
        return;
    m_sources = sources;
    m_mediaLetter = mediaLetter;
    Q_EMIT sourcesChanged();
}

void PlaybackSession::setCurrentSource(int index)
{
    // A clear (-1) keeps the last list start. A source given again as item 0 moves the start even
    // when m_source already equals it.
    if (index >= 0)
        m_listStart = index;
    if (index == m_source)
        return;
    m_source = index;
    Q_EMIT currentSourceChanged(index);
}

void PlaybackSession::followFirstPlayersList()
{
    // Only a channel's source queued after the one the program gave.
    if (secondInUse() || m_source < 0)
        return;
    const int item = m_first.currentItem();
    const int source = m_listStart + item;
    // With m_listStart 2 and item 1, the source is 3. An item past the end of sources(), or the
    // source already current, is ignored.
    if (item < 0 || source >= m_sources.size() || source == m_source)
        return;
    m_source = source;
    Q_EMIT currentSourceChanged(source);
    // The order is what the header promises: currentSourceChanged comes before playerMovedOn.
    Q_EMIT playerMovedOn(source);
}

bool PlaybackSession::leftBehind(const ItemFailure &failure) const
{
    // With m_source 3 and m_listStart 2, a failure of item 0 (source 2) is left behind.
    return !secondInUse() && m_source >= 0 && m_listStart + failure.item != m_source;
}

void PlaybackSession::updatePlayState()
{
    const PlayState now = secondInUse() ? realPlayState(m_second.GetPlayState()) : wmpPlayState(m_first.playState());
    if (now == m_playState)
        return;
    m_playState = now;
    Q_EMIT playStateChanged(now);
}

void PlaybackSession::recordFailure(MediaFailure kind, int source)
{
    // The failure is stored before the emit, so handlers of failed that read lastFailure() see it.
    m_failure = SourceFailure{kind, source};
    Q_EMIT failed(*m_failure);
}

void PlaybackSession::setVolumeLevel(int level)
{
    if (level == m_volumeLevel)
        return;
    m_volumeLevel = level;
    Q_EMIT volumeChanged(level);
}

void PlaybackSession::setMuted(bool muted)
{
    if (muted == m_muted)
        return;
    m_muted = muted;
    Q_EMIT mutedChanged(muted);
}

void PlaybackSession::setStatusText(const QString &text)
{
    m_status = text;
    Q_EMIT statusTextChanged(text);
}

void PlaybackSession::setTitle(const QString &title)
{
    m_title = title;
    Q_EMIT titleChanged(title);
}

} // namespace kestova
