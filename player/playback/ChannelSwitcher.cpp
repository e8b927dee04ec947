#include "playback/ChannelSwitcher.h"

#include "catalogue/CatalogueService.h"
#include "engine/RealControl.h"
#include "engine/WmpControl.h"
#include "platform/StatisticsRequest.h"
#include "playback/PlaybackSession.h"
#include "playback/PlaybackView.h"
#include "playback/SourceRequest.h"
#include "playback/StatisticsUrl.h"
#include "playback/StatusTexts.h"

#include <QTimer>

namespace kestova {

ChannelSwitcher::ChannelSwitcher(WmpControl &tvPlayer, RealControl &tvPlayer2, PlaybackView &view,
                                 const CatalogueService &catalogue, PlaybackSession &session, QTimer &rateTimer,
                                 StatisticsRequest &statistics, LocaleRule localeRule,
                                 const PlaybackSettings &settings)
    : m_tvPlayer(tvPlayer)
    , m_tvPlayer2(tvPlayer2)
    , m_view(view)
    , m_catalogue(catalogue)
    , m_session(session)
    , m_rateTimer(rateTimer)
    , m_statistics(statistics)
    , m_rule(std::move(localeRule))
    , m_settings(settings)
{
}

bool sendsStatistics(const Channel &channel)
{
    switch (channel.origin) {
    case ChannelOrigin::OwnList:
    case ChannelOrigin::MakersList:
        return true;
    case ChannelOrigin::OpenedByHand:
    case ChannelOrigin::Subscription: // the user's own playlist: not the maker's to count
        return false;
    }
    return false;
}

bool ChannelSwitcher::ResetPlayers()
{
    const quint64 mine = ++m_resetCount;
    if (m_racer)
        m_racer->endRace();
    m_view.setTvFitVisible(true);
    m_view.setPlayTimeText(QStringLiteral("00:00"));
    m_view.clearProgress();

    PlaybackState &state = m_session.state();
    state.OnDemand = false;
    state.KeepCover = false;
    // The sub-channel row keeps the last channel's sources; none of them is on.
    m_session.clearCurrentSource();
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
    m_session.setPlayer(PlayerInUse::None); // the second player's video hides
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
    const Channel *listed = m_catalogue.channel(k);
    const Channel channel = listed ? *listed : Channel{k, {}, {QString()}, {}, ChannelOrigin::OwnList};
    const QString &flags = channel.flags;
    PlaybackState &state = m_session.state();
    if (flags.contains(QLatin1Char('f')))
        state.OnDemand = true;
    if (flags.contains(QLatin1Char('b')))
        state.KeepCover = true;

    m_tvPlayer.setBufferingTime(3000);
    m_view.setSubchannelGroupVisible(true);

    // The channel's list decides which local files its sources may name.
    useOrigin(sourceOrigin(channel));
    const QStringList &sources = channel.sources;
    // A raced start gives the player the winner later, not the first source.
    const bool racing = m_racer && m_racer->racesStart(channel);
    bool started = false;
    if (flags.contains(QLatin1Char('m'))) {
        if (!racing)
            m_tvPlayer.setURLWith(sources.first(), requestOptions(channelSourceOptions(channel, 0)));
        fillSubchannels(channel, QStringLiteral("m"));
        // Every further source is queued, also those without a button; the
        // player moves on through them by itself. With fail-over on, the
        // fail-over moves on instead, with its texts and its pause, so the
        // queue stays empty and the two never race each other.
        if (!m_settings.failOver) {
            for (qsizetype n = 1; n < sources.size(); ++n)
                m_tvPlayer.playlistAppendItemWith(m_tvPlayer.mediaCollectionAdd(sources.at(n)),
                                                  requestOptions(channelSourceOptions(channel, n)));
        }
        if (!racing)
            m_tvPlayer.play();
        m_session.setPlayer(PlayerInUse::First);
        started = true;
    }
    if (flags.contains(QLatin1Char('r'))) {
        m_view.setMaskit2Visible(true);
        m_session.setPlayer(PlayerInUse::Second); // its video shows
        m_view.setTvFitVisible(false);
        fillSubchannels(channel, QStringLiteral("r"));
        // The "r" player starts by itself once it has a source.
        if (!racing)
            m_tvPlayer2.SetSourceWith(sources.first(), requestOptions(channelSourceOptions(channel, 0)));
        m_tvPlayer2.SetVolume(m_session.volumeLevel());
        started = true;
    }
    if (started && !racing)
        m_session.setCurrentSource(0);

    if (m_session.muted()) {
        if (flags.startsWith(QLatin1Char('m'))) {
            m_tvPlayer.setMute(true);
        } else {
            m_session.setRealMuted(true);
            m_tvPlayer2.SetMute(true);
        }
    }

    m_session.setStatusText(QString());
    const QString caption = listed ? channelCaption(channel, m_rule) : QString();
    if (const auto title = status::windowTitle(caption, m_rule))
        m_session.setTitle(*title);
    if (const auto text = status::searchingStatus(caption, m_rule))
        m_session.setStatusText(*text);

    m_rateTimer.stop();
    m_session.startedChannel(channel, caption);
    if (m_observer && started) {
        if (racing)
            m_observer->channelRaced(int(sources.size()));
        else
            m_observer->channelStarted(int(sources.size()));
    }
    if (racing && started)
        m_racer->raceStart(channel);
    m_view.processPendingEvents();

    if (!m_settings.statistics || !sendsStatistics(channel))
        return; // the user turned the hits off, or the channel is no list's
    if (const QUrl url = statisticsUrl(m_catalogue.listSettings().SiteAddress); !url.isEmpty())
        m_statistics.send(url);
}

void ChannelSwitcher::fillSubchannels(const Channel &channel, const QString &mediaLetter)
{
    const QStringList &sources = channel.sources;
    m_session.setSources(sources, mediaLetter, sourceOrigin(channel));
    m_session.setSourceOptions(channel.sourceOptions);
    const int shown = std::min<int>(int(sources.size()), SubchannelCount);
    for (int k = 0; k < shown; ++k) {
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
    chooseSource(i);
}

void ChannelSwitcher::chooseSource(int i)
{
    if (i < 0)
        return;
    if (m_racer)
        m_racer->endRace();
    if (m_observer)
        m_observer->userChoseSource(i);
    // The row's source and player: those of the channel whose buttons were
    // filled last, also after an input from the open-media dialog.
    const QString &letter = m_session.mediaLetter();
    if (i < m_session.sources().size() && (letter == QLatin1String("m") || letter == QLatin1String("r"))) {
        startSource(i, letter);
        m_session.setCurrentSource(i);
    }
    m_session.setStatusText(status::subchannelSwitchStatus(i, m_rule));
}

void ChannelSwitcher::useOrigin(SourceOrigin origin)
{
    m_tvPlayer.setSourceOrigin(origin);
    m_tvPlayer2.setSourceOrigin(origin);
}

void ChannelSwitcher::startSource(int index, const QString &letter)
{
    const QString &url = m_session.sources().at(index);
    const std::vector<SourceOptions> &options = m_session.sourceOptions();
    const HttpRequestOptions request =
        std::size_t(index) < options.size() ? requestOptions(options[std::size_t(index)]) : HttpRequestOptions{};
    // The sub-channel buttons hold the last channel's sources, also after
    // the open-media dialog played something of the user's own.
    useOrigin(m_session.sourcesOrigin());
    if (letter == QLatin1String("m")) {
        m_tvPlayer.setURLWith(url, request);
    } else if (letter == QLatin1String("r")) {
        m_tvPlayer2.DoStop();
        m_tvPlayer2.SetSource(QString());
        m_tvPlayer2.SetSourceWith(url, request);
    }
}

void ChannelSwitcher::selectSource(int index)
{
    if (index < 0 || index >= m_session.sources().size())
        return;
    startSource(index, m_session.mediaLetter());
    m_session.setCurrentSource(index);
    m_session.setStatusText(status::subchannelSwitchStatus(index, m_rule));
}

void ChannelSwitcher::reopenSource()
{
    const Channel &opened = m_session.channel();
    if (opened.origin == ChannelOrigin::OpenedByHand && !opened.sources.isEmpty()) {
        // What the open-media dialog started, in the player it chose, again.
        const QString letter = opened.flags.startsWith(QLatin1Char('m')) ? QStringLiteral("m") : QStringLiteral("r");
        m_tvPlayer.setSourceOrigin(SourceOrigin::Own);
        m_tvPlayer2.setSourceOrigin(SourceOrigin::Own);
        if (letter == QLatin1String("m")) {
            m_tvPlayer.setURL(opened.sources.first());
        } else {
            m_tvPlayer2.DoStop();
            m_tvPlayer2.SetSource(QString());
            m_tvPlayer2.SetSource(opened.sources.first());
        }
        return;
    }
    const int index = m_session.currentSource();
    if (index < 0 || index >= m_session.sources().size())
        return;
    startSource(index, m_session.mediaLetter());
    m_session.setCurrentSource(index); // item 0 of the first player's list again
}

void ChannelSwitcher::playRaceWinner(int index)
{
    if (index < 0 || index >= m_session.sources().size())
        return;
    // The fail-over counts the winner as the source on, tried once.
    if (m_observer)
        m_observer->userChoseSource(index);
    startSource(index, m_session.mediaLetter());
    m_session.setCurrentSource(index);
    if (const auto text = status::raceWinnerStatus(index, m_rule))
        m_session.setStatusText(*text);
}

void ChannelSwitcher::play()
{
    if (m_observer)
        m_observer->userPlayedOrStopped();
    const bool second = m_session.secondInUse();
    if (m_tvPlayer.playState() != WmpControl::Playing && !second)
        m_tvPlayer.play();
    if (m_tvPlayer2.GetPlayState() != RealControl::Playing && second)
        m_tvPlayer2.DoPlay();
    if (const auto text = status::searchingStatus(m_session.CurrentChannelName(), m_rule))
        m_session.setStatusText(*text);
}

void ChannelSwitcher::stop()
{
    if (m_racer)
        m_racer->endRace();
    if (m_observer)
        m_observer->userPlayedOrStopped();
    // Both players are addressed, whichever is in use.
    if (m_session.state().OnDemand) {
        m_tvPlayer.pause();
        m_tvPlayer2.DoPause();
    } else {
        m_tvPlayer.stop();
        m_tvPlayer2.DoStop();
    }
    if (const auto text = status::stopStatus(m_rule))
        m_session.setStatusText(*text);
}

} // namespace kestova
