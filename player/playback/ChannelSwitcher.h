#pragma once

#include "platform/LocaleRule.h"
#include "platform/PlaybackSettings.h"
#include "platform/SourceOrigin.h"

#include <QString>
#include <QStringList>

class QTimer;

namespace kestova {

class CatalogueService;
struct Channel;
class PlaybackSession;
class PlaybackView;
class RealControl;
class StatisticsRequest;
class WmpControl;

// Told of what the switcher does, so a pending fail-over or reconnect
// knows when the user or a reset has taken over.
class SwitchObserver
{
public:
    virtual ~SwitchObserver() = default;
    // Both players were reset (a channel start, the open-media dialog).
    virtual void playersReset() = 0;
    // A channel started on its first source.
    virtual void channelStarted(int sourceCount) = 0;
    // The user clicked a sub-channel button, play or stop.
    virtual void userChoseSource(int index) = 0;
    virtual void userPlayedOrStopped() = 0;
};

// Starts channels in the right player, fills the sub-channel buttons,
// switches between a channel's sources, and carries out play and stop.
// Every start resets both players first; ResetPlayers is also what the
// open-media dialog calls before it starts a source of its own. What it
// starts goes into the playback session: the player in use, the channel,
// its sources and the source on, the status line and the title.
class ChannelSwitcher
{
public:
    // Number of sub-channel buttons on the window.
    static constexpr int SubchannelCount = 16;

    // rateTimer is Timer1 of the player events: every start switches it off.
    // Channels, their flags and the maker's site (the statistics hits go
    // there; none without one) come from the catalogue.
    ChannelSwitcher(WmpControl &tvPlayer, RealControl &tvPlayer2, PlaybackView &view,
                    const CatalogueService &catalogue, PlaybackSession &session, QTimer &rateTimer,
                    StatisticsRequest &statistics, LocaleRule localeRule, const PlaybackSettings &settings);

    void setObserver(SwitchObserver *observer) { m_observer = observer; }

    // Returns both players to their idle state with the "m" player in use.
    // False when a click handled while it let messages through started
    // something else in the meantime: the caller then leaves the players to
    // that later start.
    bool ResetPlayers();
    // Click of channel button k (1..1000), its flags from the catalogue.
    void startChannel(int k);
    // Click of sub-channel button i (0..15): the source the session's
    // sub-channel row holds there.
    void switchSubchannel(int i);
    // Clicks of the play and stop images.
    void play();
    void stop();

    // Source index (0-based) of the running channel starts with the calls
    // and the text of its sub-channel button; a fail-over's step.
    void selectSource(int index);
    // The source playing now is opened again, the status line left alone.
    void reopenSource();

private:
    // The calls that start a source in the player of its letter.
    // Source index of the sub-channel row, with its HTTP options.
    void startSource(int index, const QString &letter);
    // Both players take the sources given from now on as of that origin.
    void useOrigin(SourceOrigin origin);
    // The channel's sources become the sub-channel row's.
    void fillSubchannels(const Channel &channel, const QString &mediaLetter);

    WmpControl &m_tvPlayer;
    RealControl &m_tvPlayer2;
    PlaybackView &m_view;
    const CatalogueService &m_catalogue;
    PlaybackSession &m_session;
    QTimer &m_rateTimer;
    StatisticsRequest &m_statistics;
    LocaleRule m_rule;
    const PlaybackSettings &m_settings;
    SwitchObserver *m_observer = nullptr;
    quint64 m_resetCount = 0; // tells a start that another reset ran inside its own
};

} // namespace kestova
