#pragma once

#include <QObject>

namespace kestova {

class TVscreen;

// Which channel was started last and which before it, from the window's
// channel clicks, and channel starts by number, by step (wrapping at the
// ends) or back to the one before: each raised as a click on the channel's
// button, so it starts as the user's click would. Used by the keys and the
// desktop's media controls. Lives as a child of the window.
class ChannelNavigator : public QObject
{
    Q_OBJECT
public:
    explicit ChannelNavigator(TVscreen &window);

    int currentChannel() const { return m_current; }
    int previousChannel() const { return m_previous; }
    int channelCount() const;

    // False when there is no such channel.
    bool start(int k);
    bool step(int step);
    bool back();

Q_SIGNALS:
    void channelStarted(int k);

private:
    void onChannelClicked(int k);

    TVscreen &m_window;
    int m_current = 0;
    int m_previous = 0;
};

} // namespace kestova
