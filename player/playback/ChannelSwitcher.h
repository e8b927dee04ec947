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
    // A channel started with none of its sources on: they race for it.
    virtual void channelRaced(int sourceCount) { channelStarted(sourceCount); }
    // The user clicked a sub-channel button, play or stop.
    virtual void userChoseSource(int index) = 0;
    virtual void userPlayedOrStopped() = 0;
};

// Races a channel's sources for its start instead of giving the player the
// first one (ChannelRace, with fail-over on). The switcher asks it at each
// start and ends its race whenever the user or a reset takes over.
class StartRacer
{
public:
    virtual ~StartRacer() = default;
    // Whether this start of the channel is raced: the player then gets no
    // source until the racer hands one to playRaceWinner.
    virtual bool racesStart(const Channel &channel) const = 0;
    // The channel has started with no source on: race its sources.
    virtual void raceStart(const Channel &channel) = 0;
    // Ends a race under way at once (every probe ends); no winner follows.
    virtual void endRace() = 0;
};

// Whether a channel start sends the statistics hit: only for the channels of
// the list files the catalogue reads (av.txt and tv.zqv), never for an input
// opened by hand nor for channels from anywhere else.
bool sendsStatistics(const Channel &channel);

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
    void setRacer(StartRacer *racer) { m_racer = racer; }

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
    // The user chose source index (0-based, any of the channel's, also one
    // without a button of its own): as a click of its sub-channel button.
    void chooseSource(int index);
    // Clicks of the play and stop images.
    void play();
    void stop();

    // Source index (0-based) of the running channel starts with the calls
    // and the text of its sub-channel button; a fail-over's step.
    void selectSource(int index);
    // The source playing now is opened again, the status line left alone;
    // an input opened by hand is opened again as it was.
    void reopenSource();
    // The race of a channel's start found source index alive: it starts in
    // the channel's player, and the status line names it unless it is the
    // first.
    void playRaceWinner(int index);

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
    StartRacer *m_racer = nullptr;
    quint64 m_resetCount = 0; // tells a start that another reset ran inside its own
};

} // namespace kestova
