#pragma once

#include <QObject>

namespace kestova {

class CatalogueService;
class Commands;
class PlaybackSession;

// Which channel was started last and which before it, followed from the
// playback session, and the commands that step from there: the channel
// after or before it (wrapping at the ends) and back to the one before.
// Each starts as the user's click on the channel would, through the
// channel command. Used by the keys and the desktop's media controls.
class ChannelNavigator : public QObject
{
    Q_OBJECT
public:
    // Binds NextChannel, PreviousChannel and Back.
    ChannelNavigator(const CatalogueService &catalogue, const PlaybackSession &session, Commands &commands,
                     QObject *parent = nullptr);

    int currentChannel() const { return m_current; }
    int previousChannel() const { return m_previous; }
    // The channels of the catalogue shown.
    int channelCount() const;

    // False when there is no such channel.
    bool step(int step);
    bool back();
    // The channel watched last in an earlier run: Back returns to it until
    // a channel is started in this one.
    void rememberPrevious(int k);

private:
    void onChannelChanged();

    const CatalogueService &m_catalogue;
    const PlaybackSession &m_session;
    Commands &m_commands;
    int m_current = 0;
    int m_previous = 0;
};

} // namespace kestova
