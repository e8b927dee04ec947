#pragma once

#include "catalogue/Channel.h"
#include "engine/MediaFailure.h"
#include "platform/SourceOrigin.h"
#include "playback/PlaybackState.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace kestova {

class RealControl;
class WmpControl;

// Which of the two players is in use: none since the last reset, the first
// ("m", TVPlayer) or the second ("r", TVPlayer2, whose video shows then).
enum class PlayerInUse { None, First, Second };

// What the player in use is doing.
enum class PlayState { Stopped, Contacting, Buffering, Playing, Paused };

// A failure of the player in use, with the source of the channel it befell
// (-1 when what failed was no channel's source: an input opened by hand).
struct SourceFailure
{
    MediaFailure kind = MediaFailure::Other;
    int source = -1;

    friend bool operator==(const SourceFailure &, const SourceFailure &) = default;
};

// What plays: the one place the program asks. Channel switching, the
// open-media confirmation, the player events and the pointer widgets write
// it; the window (status line, title, the pressed sub-channel button, the
// second player's video, the speaker's picture), the keys, the desktop's
// media controls and the channel history follow its signals. It watches
// both players itself: their play states and failures, and the first
// player's own playlist as it moves on through a channel's queued sources.
//
// Make it before anything else connects to the players, so that their
// handlers find it up to date.
class PlaybackSession : public QObject
{
    Q_OBJECT
public:
    PlaybackSession(WmpControl &first, RealControl &second, QObject *parent = nullptr);

    // --- The player in use ---------------------------------------------------
    PlayerInUse player() const { return m_player; }
    // The second player is in use (its video shows); otherwise the first
    // player is the one the commands address.
    bool secondInUse() const { return m_player == PlayerInUse::Second; }
    void setPlayer(PlayerInUse player);
    // The player in use plays a picture (not sound alone).
    bool showsPicture() const;

    // --- What was started ------------------------------------------------------
    // What the players were given last: a channel of the catalogue, or an
    // input opened by hand (origin OpenedByHand, its one source).
    const Channel &channel() const { return m_channel; }
    // The caption of the channel started last, which the status texts
    // name; an input opened by hand leaves it.
    const QString &CurrentChannelName() const { return m_channelName; }
    void startedChannel(const Channel &channel, const QString &caption);
    void openedByHand(const QString &input, const QString &flags);

    // The sources the sub-channel buttons offer (the channel's whose
    // buttons were filled last), the letter of their player ("m", "r";
    // empty before any) and the origin of that channel's list, which
    // decides the local files they may name (also after an input opened by
    // hand).
    const QStringList &sources() const { return m_sources; }
    const QString &mediaLetter() const { return m_mediaLetter; }
    SourceOrigin sourcesOrigin() const { return m_sourcesOrigin; }
    void setSources(const QStringList &sources, const QString &mediaLetter,
                    SourceOrigin origin = SourceOrigin::Own);
    // The HTTP options of the sources offered, in their order (shorter where
    // the sources have none); set with them.
    const std::vector<SourceOptions> &sourceOptions() const { return m_sourceOptions; }
    void setSourceOptions(std::vector<SourceOptions> options) { m_sourceOptions = std::move(options); }

    // The source of sources() that plays now or is being opened; -1 when
    // none does (after a reset, or for an input opened by hand).
    int currentSource() const { return m_source; }
    // The program gave the source's address to its player; for the first
    // player it is item 0 of its list, the queued ones follow it.
    void setCurrentSource(int index);
    void clearCurrentSource() { setCurrentSource(-1); }

    // --- What the players report ---------------------------------------------
    PlayState playState() const { return m_playState; }
    const std::optional<SourceFailure> &lastFailure() const { return m_failure; }
    // The first player's failure befell a source it has left since (it
    // moved on to the next queued one before the failure was told).
    bool leftBehind(const ItemFailure &failure) const;

    // --- Sound ---------------------------------------------------------------
    // VolumeLevel: the level chosen on the slider (0..100), which a start
    // of the second player applies.
    int volumeLevel() const { return m_volumeLevel; }
    void setVolumeLevel(int level);
    // The program's muted state, which the speaker shows.
    bool muted() const { return m_muted; }
    void setMuted(bool muted);
    // RealMuted: the second player's mute as the program toggled it.
    bool realMuted() const { return m_realMuted; }
    void setRealMuted(bool muted) { m_realMuted = muted; }

    // --- What the window shows of it ------------------------------------------
    // The status line and the window title as playback wrote them last.
    const QString &statusText() const { return m_status; }
    void setStatusText(const QString &text);
    const QString &title() const { return m_title; }
    void setTitle(const QString &title);

    // OnDemand, KeepCover and OpenMode.
    PlaybackState &state() { return m_state; }
    const PlaybackState &state() const { return m_state; }

Q_SIGNALS:
    void playerChanged(kestova::PlayerInUse player);
    // A channel was started (also the same one again), or an input opened.
    void channelChanged();
    void sourcesChanged();
    void currentSourceChanged(int index);
    // The first player moved on to that source of its list by itself (the
    // one before ended or failed); currentSourceChanged came first.
    void playerMovedOn(int index);
    void playStateChanged(kestova::PlayState state);
    void failed(const kestova::SourceFailure &failure);
    void volumeChanged(int level);
    void mutedChanged(bool muted);
    // Written, also with the text it had.
    void statusTextChanged(const QString &text);
    void titleChanged(const QString &title);

private:
    void followFirstPlayersList();
    void updatePlayState();
    void recordFailure(MediaFailure kind, int source);

    WmpControl &m_first;
    RealControl &m_second;
    PlayerInUse m_player = PlayerInUse::None;
    Channel m_channel;
    QString m_channelName;
    QStringList m_sources;
    std::vector<SourceOptions> m_sourceOptions;
    QString m_mediaLetter;
    SourceOrigin m_sourcesOrigin = SourceOrigin::Own;
    int m_source = -1;
    int m_listStart = 0; // the source that is item 0 of the first player's list
    PlayState m_playState = PlayState::Stopped;
    std::optional<SourceFailure> m_failure;
    int m_volumeLevel = 0;
    bool m_muted = false;
    bool m_realMuted = false;
    QString m_status;
    QString m_title;
    PlaybackState m_state;
};

// The play state a player's own state stands for.
PlayState wmpPlayState(int playState);
PlayState realPlayState(int playState);

} // namespace kestova
