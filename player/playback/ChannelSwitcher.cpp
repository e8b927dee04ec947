#include "playback/ChannelSwitcher.h"

#include "playback/PlaybackView.h"
#include "playback/StatisticsUrl.h"
#include "playback/StatusTexts.h"
#include "engine/RealControl.h"
#include "platform/StatisticsRequest.h"
#include "engine/WmpControl.h"
#include "catalogue/ChannelCatalogue.h"

#include <QTimer>

namespace kestova {

namespace {

const QString SourceSeparator = QStringLiteral("@@");

} // namespace

ChannelSwitcher::ChannelSwitcher(WmpControl &tvPlayer, RealControl &tvPlayer2, PlaybackView &view,
                                 const ChannelCatalogue &catalogue, PlaybackState &state,
                                 VolumeState &volume, QTimer &rateTimer,
                                 StatisticsRequest &statistics, LocaleRule localeRule,
                                 const PlaybackSettings &settings)
    : m_tvPlayer(tvPlayer)
    , m_tvPlayer2(tvPlayer2)
    , m_view(view)
    , m_catalogue(catalogue)
    , m_state(state)
    , m_volume(volume)
    , m_rateTimer(rateTimer)
    , m_statistics(statistics)
    , m_rule(std::move(localeRule))
    , m_settings(settings)
{
}

bool ChannelSwitcher::ResetPlayers()
{
    const quint64 mine = ++m_resetCount;
    m_view.setTvFitVisible(true);
    m_view.setPlayTimeText(QStringLiteral("00:00"));
    m_view.clearProgress();

    m_state.OnDemand = false;
    m_state.KeepCover = false;
    m_state.sources.clear();
    m_state.mediaLetter.clear();
    m_state.currentSource = -1;
    m_view.setSubchannelPressed(-1);
    if (m_observer)
        m_observer->playersReset();

    m_tvPlayer.playlistClear();
    m_view.processPendingEvents();
    // A click handled during that yield reset the players again and started
    // its own source: the later choice stands, so this reset and the start
    // it belongs to end here instead of undoing it.
    if (m_resetCount != mine)
        return false;

    m_tvPlayer2.DoStop();
    m_tvPlayer2.SetSource(QString());
    m_tvPlayer2.SetMute(false);
    m_tvPlayer2.SetVolume(100);
    m_view.setRealPlayerVisible(false);
    m_view.setMaskit2Visible(false);
    return true;
}

void ChannelSwitcher::startChannel(int k)
{
    if (k < 1 || k > MaxChannels)
        return;

    if (!ResetPlayers())
        return;

    // Read after the reset: a click handled while it let messages through
    // may have rebuilt the catalogue.
    const QString flags = m_catalogue.ChannelFlags(k);
    if (flags.contains(QLatin1Char('f')))
        m_state.OnDemand = true;
    if (flags.contains(QLatin1Char('b')))
        m_state.KeepCover = true;

    m_tvPlayer.setBufferingTime(3000);
    m_view.setSubchannelGroupVisible(true);

    // The channel's list decides which local files its sources may name.
    const ChannelButtonEntry *entry = m_catalogue.channel(k);
    m_origin = entry ? entry->origin : SourceOrigin::Own;
    useChannelOrigin();
    const QStringList sources = m_catalogue.sources(k);
    if (flags.contains(QLatin1Char('m'))) {
        m_tvPlayer.setURL(sources.first());
        fillSubchannels(sources, QStringLiteral("m"));
        // Every further source is queued, also those without a button; the
        // player moves on through them by itself. With fail-over on, the
        // fail-over moves on instead, with its texts and its pause, so the
        // queue stays empty and the two never race each other.
        if (!m_settings.failOver) {
            for (qsizetype n = 1; n < sources.size(); ++n)
                m_tvPlayer.playlistAppendItem(m_tvPlayer.mediaCollectionAdd(sources.at(n)));
        }
        m_tvPlayer.play();
        m_state.mediaLetter = QStringLiteral("m");
    }
    if (flags.contains(QLatin1Char('r'))) {
        m_view.setMaskit2Visible(true);
        m_view.setRealPlayerVisible(true);
        m_view.setTvFitVisible(false);
        fillSubchannels(sources, QStringLiteral("r"));
        // The "r" player starts by itself once it has a source.
        m_tvPlayer2.SetSource(sources.first());
        m_tvPlayer2.SetVolume(m_volume.VolumeLevel);
        m_state.mediaLetter = QStringLiteral("r");
    }
    if (!m_state.mediaLetter.isEmpty()) {
        m_state.sources = sources;
        showPlaying(0);
    }

    if (m_view.isMutedPictureShown()) {
        if (flags.startsWith(QLatin1Char('m'))) {
            m_tvPlayer.setMute(true);
        } else {
            m_volume.RealMuted = true;
            m_tvPlayer2.SetMute(true);
        }
    }

    m_view.setInfoText(QString());
    const ChannelButtonEntry *channel = m_catalogue.channel(k);
    const QString caption = channel ? channel->caption : QString();
    if (const auto title = status::windowTitle(caption, m_rule))
        m_view.setWindowTitle(*title);
    if (const auto text = status::searchingStatus(caption, m_rule))
        m_view.setInfoText(*text);

    m_rateTimer.stop();
    m_state.CurrentChannelName = caption;
    if (m_observer && !m_state.mediaLetter.isEmpty())
        m_observer->channelStarted(int(sources.size()));
    m_view.processPendingEvents();

    if (!m_settings.statistics)
        return; // the user turned the hits off
    if (const QUrl url = statisticsUrl(m_catalogue.listSettings().SiteAddress); !url.isEmpty())
        m_statistics.send(url);
}

void ChannelSwitcher::fillSubchannels(const QStringList &sources, const QString &mediaLetter)
{
    const int shown = std::min<int>(int(sources.size()), SubchannelCount);
    for (int k = 0; k < shown; ++k) {
        m_view.setSubchannelTag(k, sources.at(k) + SourceSeparator + mediaLetter);
        if (const auto toolTip = status::subchannelToolTip(k, m_rule))
            m_view.setSubchannelToolTip(k, *toolTip);
        m_view.setSubchannelVisible(k, true);
    }
    for (int k = shown; k < SubchannelCount; ++k)
        m_view.setSubchannelVisible(k, false);
}

void ChannelSwitcher::switchSubchannel(int i)
{
    if (i < 0 || i >= SubchannelCount)
        return;
    // The letter follows the last separator; the URL is what comes before it.
    const QString tag = m_view.subchannelTag(i);
    const auto at = tag.lastIndexOf(SourceSeparator);
    const QString url = at >= 0 ? tag.left(at) : tag;
    const QString letter = at >= 0 ? tag.mid(at + SourceSeparator.size()) : QString();

    if (m_observer)
        m_observer->userChoseSource(i);
    startSource(url, letter);
    if (letter == QLatin1String("m") || letter == QLatin1String("r"))
        showPlaying(i);
    m_view.setInfoText(status::subchannelSwitchStatus(i, m_rule));
}

void ChannelSwitcher::useChannelOrigin()
{
    m_tvPlayer.setSourceOrigin(m_origin);
    m_tvPlayer2.setSourceOrigin(m_origin);
}

void ChannelSwitcher::startSource(const QString &url, const QString &letter)
{
    // The sub-channel buttons hold the last channel's sources, also after
    // the open-media dialog played something of the user's own.
    useChannelOrigin();
    if (letter == QLatin1String("m")) {
        m_tvPlayer.setURL(url);
    } else if (letter == QLatin1String("r")) {
        m_tvPlayer2.DoStop();
        m_tvPlayer2.SetSource(QString());
        m_tvPlayer2.SetSource(url);
    }
}

void ChannelSwitcher::showPlaying(int index)
{
    m_state.currentSource = index;
    m_view.setSubchannelPressed(index < SubchannelCount ? index : -1);
}

void ChannelSwitcher::selectSource(int index)
{
    if (index < 0 || index >= m_state.sources.size())
        return;
    startSource(m_state.sources.at(index), m_state.mediaLetter);
    showPlaying(index);
    m_view.setInfoText(status::subchannelSwitchStatus(index, m_rule));
}

void ChannelSwitcher::reopenSource()
{
    const int index = m_state.currentSource;
    if (index < 0 || index >= m_state.sources.size())
        return;
    startSource(m_state.sources.at(index), m_state.mediaLetter);
}

void ChannelSwitcher::play()
{
    if (m_observer)
        m_observer->userPlayedOrStopped();
    if (m_tvPlayer.playState() != WmpControl::Playing && !m_view.isRealPlayerVisible())
        m_tvPlayer.play();
    if (m_tvPlayer2.GetPlayState() != RealControl::Playing && m_view.isRealPlayerVisible())
        m_tvPlayer2.DoPlay();
    if (const auto text = status::searchingStatus(m_state.CurrentChannelName, m_rule))
        m_view.setInfoText(*text);
}

void ChannelSwitcher::stop()
{
    if (m_observer)
        m_observer->userPlayedOrStopped();
    // Both players are addressed, whichever is in use.
    if (m_state.OnDemand) {
        m_tvPlayer.pause();
        m_tvPlayer2.DoPause();
    } else {
        m_tvPlayer.stop();
        m_tvPlayer2.DoStop();
    }
    if (const auto text = status::stopStatus(m_rule))
        m_view.setInfoText(*text);
}

} // namespace kestova
