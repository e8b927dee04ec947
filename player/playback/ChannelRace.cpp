#include "playback/ChannelRace.h"

#include "catalogue/ChannelIdentity.h"
#include "engine/WmpControl.h"
#include "playback/PlaybackSession.h"
#include "playback/StatusTexts.h"

namespace kestova {

std::vector<ChannelSource> raceSources(const Channel &channel)
{
    std::vector<ChannelSource> sources;
    sources.reserve(std::size_t(channel.sources.size()));
    // Each probe asks as the player would: with the source's own HTTP options.
    for (qsizetype n = 0; n < channel.sources.size(); ++n)
        sources.push_back({channel.sources.at(n), channelSourceOptions(channel, n)});
    return sources;
}

RaceLimits channelStartLimits()
{
    RaceLimits limits;
    limits.parallel = 8;
    return limits;
}

ChannelRace::ChannelRace(SourceProber &prober, LastGoodSources &lastGood, ChannelSwitcher &switcher,
                         PlaybackSession &session, const PlaybackSettings &settings, LocaleRule localeRule,
                         RaceLimits limits, QObject *parent)
    : QObject(parent)
    , m_race(prober, limits)
    , m_lastGood(lastGood)
    , m_switcher(switcher)
    , m_session(session)
    , m_settings(settings)
    , m_rule(std::move(localeRule))
{
    connect(&m_race, &SourceRace::sourceFound, this, &ChannelRace::onSourceFound);
    connect(&m_race, &SourceRace::won, this, &ChannelRace::onWon);
    connect(&m_race, &SourceRace::lost, this, &ChannelRace::onLost);
    connect(&session, &PlaybackSession::channelChanged, this, &ChannelRace::onChannelChanged);
    connect(&session, &PlaybackSession::currentSourceChanged, this, &ChannelRace::onSourceChanged);
    connect(&session, &PlaybackSession::playStateChanged, this, &ChannelRace::onPlayState);
    connect(&session, &PlaybackSession::failed, this,
            [this](const SourceFailure &failure) { onFailed(failure.source, failure.kind); });
}

bool ChannelRace::racesStart(const Channel &channel) const
{
    return m_settings.failOver && channel.listed() && channel.sources.size() > 1;
}

void ChannelRace::raceStart(const Channel &channel)
{
    std::vector<ChannelSource> sources = raceSources(channel);
    const std::optional<int> first = m_lastGood.find(channelIdentity(channel), sources);
    const int opened = first.value_or(0);
    if (m_heldAhead && std::size_t(opened) < sources.size() && m_heldAhead(sources[std::size_t(opened)])) {
        // Its answer is in and is media: it has won already, and the player
        // reads that answer instead of a probe asking the server again.
        m_findings.assign(sources.size(), SourceFinding{});
        m_findings[std::size_t(opened)] = {SourceState::Alive, MediaFailure::Other};
        m_switcher.playRaceWinner(opened);
        return;
    }
    m_race.start(std::move(sources), first);
    m_findings = m_race.findings();
    showRow();
}

int ChannelRace::firstSourceOfStart(const Channel &channel) const
{
    if (!racesStart(channel))
        return 0;
    return m_lastGood.find(channelIdentity(channel), raceSources(channel)).value_or(0);
}

void ChannelRace::endRace()
{
    // What was found stays on the buttons.
    m_race.cancel();
}

void ChannelRace::onChannelChanged()
{
    // An input opened by hand leaves the row with the last channel's sources.
    if (m_session.channel().listed()) {
        m_findings.assign(std::size_t(m_session.sources().size()), SourceFinding{});
        m_page = 0;
    }
    showRow();
}

void ChannelRace::onSourceFound(int, const SourceFinding &)
{
    m_findings = m_race.findings();
    showRow();
}

void ChannelRace::onWon(int source)
{
    m_findings = m_race.findings();
    m_switcher.playRaceWinner(source); // the row follows the source now on
}

void ChannelRace::onLost(MediaFailure failure)
{
    m_findings = m_race.findings();
    showRow();
    // Every source is dead: the text the player would have shown for the
    // failure found last.
    const QString &name = m_session.CurrentChannelName();
    if (m_session.mediaLetter() == QLatin1String("m"))
        m_session.setStatusText(status::wmpErrorStatus(name, wmpErrorCode(failure), m_rule));
    else if (const auto text = status::realErrorStatus(name, m_rule))
        m_session.setStatusText(*text);
}

void ChannelRace::onSourceChanged(int source)
{
    if (source >= 0)
        m_page = subchannelPageOf(source, int(m_session.sources().size()), paging());
    showRow();
}

void ChannelRace::onPlayState()
{
    const int source = m_session.currentSource();
    if (m_session.playState() != PlayState::Playing || source < 0 || source >= m_session.sources().size())
        return;
    const Channel &channel = m_session.channel();
    if (!m_settings.failOver || !channel.listed())
        return;
    // Best effort: a file that cannot be written keeps it for this run.
    m_lastGood.remember(channelIdentity(channel), m_session.sources().at(source));
    if (std::size_t(source) < m_findings.size() && m_findings[std::size_t(source)].state != SourceState::Alive) {
        m_findings[std::size_t(source)] = {SourceState::Alive, MediaFailure::Other};
        showRow();
    }
}

void ChannelRace::onFailed(int source, MediaFailure failure)
{
    // A stream that broke off after it played is not dead; the player's
    // other failures of a channel's source are what a probe would find.
    if (!paging() || !m_session.channel().listed() || failure == MediaFailure::BrokenOff || source < 0
        || std::size_t(source) >= m_findings.size())
        return;
    m_findings[std::size_t(source)] = {SourceState::Dead, failure};
    showRow();
}

SubchannelButtons ChannelRace::row() const
{
    const int current = m_session.currentSource();
    const std::span<const SourceFinding> known = paging() ? std::span<const SourceFinding>(m_findings)
                                                          : std::span<const SourceFinding>();
    return subchannelRow(int(m_session.sources().size()), m_page, paging(), known,
                         current >= 0 ? std::optional<int>(current) : std::nullopt);
}

void ChannelRace::clickButton(int i)
{
    if (i < 0 || i >= SubchannelButtonCount)
        return;
    if (!paging()) {
        m_switcher.switchSubchannel(i); // each button its own source, as always
        return;
    }
    const SubchannelButton button = row()[std::size_t(i)];
    switch (button.kind) {
    case SubchannelButton::Kind::More:
        m_page = nextSubchannelPage(m_page, int(m_session.sources().size()), true);
        showRow();
        return;
    case SubchannelButton::Kind::Source:
        m_switcher.chooseSource(button.source);
        return;
    case SubchannelButton::Kind::Hidden:
        return;
    }
}

void ChannelRace::showRow()
{
    emit rowChanged(row());
}

} // namespace kestova
