#pragma once

#include "mainwindow/PlaybackMenu.h"
#include "mainwindow/TVscreenPlaybackView.h"
#include "platform/LocaleRule.h"
#include "platform/MessageBoxPresenter.h"
#include "playback/Playback.h"

#include <QObject>

#include <memory>

namespace kestova {

class CatalogueService;
class Commands;
class RetryTimer;
class SettingsStore;
class StatisticsRequest;
class TVscreen;
struct PointerState;

// Playback wired to a real main window: the view over its controls, the
// message box over it, the window's Timer1 and Timer5, the commands of its
// channel, sub-channel, play and stop buttons and of the playback choices
// (read from the window's settings store at the start, kept there), and the
// video area's menu of those choices, over the window's playback session.
// Lives as a child of the window; the catalogue and the state objects
// outlive it.
class TVscreenPlayback : public QObject
{
    Q_OBJECT
public:
    // statistics: the sender of the hits; nullptr makes one over HTTP.
    // recoveryTimer: the pause of fail-over and reconnect (it must outlive
    // this); nullptr makes a QtRetryTimer.
    TVscreenPlayback(TVscreen &window, const CatalogueService &catalogue, const PointerState &pointer,
                     const LocaleRule &localeRule, StatisticsRequest *statistics = nullptr,
                     RetryTimer *recoveryTimer = nullptr);
    ~TVscreenPlayback() override;

    Playback &playback() { return *m_playback; }

    // With fail-over on, channel starts race their sources (Playback's
    // raceSources) and the sub-channel buttons show what was found, paged
    // beyond 16 sources.
    void raceSources(SourceProber &prober, const QString &lastGoodFile, RaceLimits limits = channelStartLimits());
    PlaybackMenu &menu() { return *m_menu; }

Q_SIGNALS:
    // A playback choice was turned on or off (playback has taken it).
    void choiceChanged();

private:
    // Play, stop, a channel and a sub-channel source.
    void bindCommands(Commands &commands, const CatalogueService &catalogue);
    // Fail-over, reconnect, pre-connect and the statistics hit, kept in the
    // settings store.
    void bindChoices(Commands &commands, SettingsStore &store);

    std::unique_ptr<StatisticsRequest> m_ownStatistics;
    TVscreenPlaybackView m_view;
    MessageBoxPresenter m_messages;
    std::unique_ptr<Playback> m_playback;
    std::unique_ptr<PlaybackMenu> m_menu;
    TVscreen &m_window;
    LocaleRule m_rule;
};

} // namespace kestova
