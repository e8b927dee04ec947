#pragma once

#include "platform/LocaleRule.h"
#include "platform/PlaybackSettings.h"
#include "playback/ChannelSwitcher.h"
#include "playback/FailOverPolicy.h"
#include "playback/ReconnectPolicy.h"

#include <QObject>

namespace kestova {

class PlaybackSession;
class RealControl;
class RetryTimer;
class WmpControl;

// What happens after a channel's source failed, when the user asked for it:
// a live stream that broke off after it had played is opened again (five
// tries, ReconnectPolicy), and a source that failed for good hands over to
// the channel's next source after a pause (FailOverPolicy), as its
// sub-channel button would. The player events have set the error text
// before this runs. Any click on a channel, a sub-channel, play or stop,
// and any reset, cancels what is pending. Only a failure of the source on
// now counts: one the first player has left behind (it moved on to its next
// queued source) is not recovered.
class PlaybackRecovery final : public QObject, public SwitchObserver
{
    Q_OBJECT
public:
    // Connect after the player events, so their error text comes first.
    PlaybackRecovery(WmpControl &tvPlayer, RealControl &tvPlayer2, PlaybackSession &session,
                     ChannelSwitcher &switcher, const PlaybackSettings &settings, RetryTimer &timer,
                     LocaleRule localeRule, QObject *parent = nullptr);

    bool isPending() const;

    // SwitchObserver
    void playersReset() override;
    void channelStarted(int sourceCount) override;
    void channelRaced(int sourceCount) override;
    void userChoseSource(int index) override;
    void userPlayedOrStopped() override;

private:
    // A failure of the source on now; brokeOff: the engine's class for a
    // stream that ended, stalled or stopped answering.
    void onFailure(bool brokeOff);
    void onFirstPlayersFailure();
    void onPlaying();
    void cancelPending();

    WmpControl &m_tvPlayer;
    RealControl &m_tvPlayer2;
    PlaybackSession &m_session;
    ChannelSwitcher &m_switcher;
    const PlaybackSettings &m_settings;
    RetryTimer &m_timer;
    LocaleRule m_rule;
    FailOverPolicy m_failOver;
    ReconnectPolicy m_reconnect;
    bool m_channel = false; // a channel's source is on (not a file from the dialog)
    bool m_played = false;  // the source on now reached playback
};

} // namespace kestova
