#include "mainwindow/TVscreenPlayback.h"

#include "mainwindow/TVscreen.h"
#include "platform/PlaybackSettings.h"
#include "platform/StatisticsRequest.h"

namespace kestova {

TVscreenPlayback::TVscreenPlayback(TVscreen &window, const ChannelCatalogue &catalogue,
                                   VolumeState &volume, const PointerState &pointer,
                                   const LocaleRule &localeRule, StatisticsRequest *statistics,
                                   RetryTimer *recoveryTimer)
    : QObject(&window)
    , m_ownStatistics(statistics ? nullptr : std::make_unique<HttpStatisticsRequest>())
    , m_view(window, pointer)
    , m_messages(&window)
{
    const TVscreenControls &ui = window.controls();
    m_playback = std::make_unique<Playback>(*ui.TVPlayer, *ui.TVPlayer2, m_view, catalogue, volume,
                                            m_messages, statistics ? *statistics : *m_ownStatistics,
                                            localeRule, PlaybackTimers{ui.Timer1, ui.Timer5, recoveryTimer});
    m_playback->settings() = readPlaybackSettings(window.settings());
    m_menu = std::make_unique<PlaybackMenu>(ui, m_playback->settings(), window.settings(), localeRule);
    ChannelSwitcher &switcher = m_playback->switcher();
    connect(&window, &TVscreen::channelClicked, this, [&switcher](int k) { switcher.startChannel(k); });
    connect(&window, &TVscreen::subchannelClicked, this, [&switcher](int i) { switcher.switchSubchannel(i); });
    connect(&window, &TVscreen::playClicked, this, [&switcher] { switcher.play(); });
    connect(&window, &TVscreen::stopClicked, this, [&switcher] { switcher.stop(); });
}

TVscreenPlayback::~TVscreenPlayback() = default;

} // namespace kestova
