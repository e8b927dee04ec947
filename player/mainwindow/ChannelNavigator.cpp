/*
 * Follows the current and previous channel numbers from the session's channelChanged signal. It
 * binds Next, Previous and Back to code that starts channels through Commands::startChannel.
 * Numbers are catalogue positions counted from 1, and 0 means none yet.
 */
#include "mainwindow/ChannelNavigator.h"

#include "catalogue/CatalogueService.h"
#include "mainwindow/Commands.h"
#include "mainwindow/KeyboardRules.h"
#include "playback/PlaybackSession.h"

namespace kestova {

ChannelNavigator::ChannelNavigator(const CatalogueService &catalogue, const PlaybackSession &session,
                                   Commands &commands, QObject *parent)
    : QObject(parent), m_catalogue(catalogue), m_session(session), m_commands(commands)
{
    connect(&session, &PlaybackSession::channelChanged, this, &ChannelNavigator::onChannelChanged);
    using Id = Commands::Id;
    commands.bind(Id::NextChannel, this, [this] { step(+1); });
    commands.bind(Id::PreviousChannel, this, [this] { step(-1); });
    commands.bind(Id::Back, this, [this] { back(); });
}

int ChannelNavigator::channelCount() const
{
    return m_catalogue.count();
}

bool ChannelNavigator::step(int step)
{
    // keys::steppedChannel gives the neighbouring number or nothing. False is also returned when
    // the command does not start the channel.
    const auto k = keys::steppedChannel(m_current, step, channelCount());
    return k && m_commands.startChannel(*k);
}

bool ChannelNavigator::back()
{
    // With no previous channel (0), nothing starts.
    return m_previous > 0 && m_commands.startChannel(m_previous);
}

void ChannelNavigator::onChannelChanged()
{
    // Inputs opened by hand are no channels to step from.
    const Channel &channel = m_session.channel();
    if (!channel.listed() || channel.number < 1 || channel.number == m_current)
        return;
    // The first start of a run keeps the channel remembered from the last.
    if (m_current > 0)
        m_previous = m_current;
    m_current = channel.number;
}

void ChannelNavigator::rememberPrevious(int k)
{
    // Ignored once a channel has started in this run, so a catalogue change never overwrites a
    // previous channel from this run.
    if (m_current == 0 && k > 0)
        m_previous = k;
}

} // namespace kestova
