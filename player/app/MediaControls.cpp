#include "app/MediaControls.h"

#include "catalogue/CatalogueService.h"
#include "engine/MediaSourcePolicy.h"
#include "mainwindow/Commands.h"
#include "platform/DisplayText.h"
#include "playback/PlaybackSession.h"

#include <QWidget>

#include <cmath>

namespace kestova {

MediaControls::MediaControls(Parts parts, QObject *parent) : QObject(parent), m_parts(parts)
{
    const PlaybackSession &session = m_parts.session;
    connect(&session, &PlaybackSession::playStateChanged, this, &MediaControls::changed);
    connect(&session, &PlaybackSession::playerChanged, this, &MediaControls::changed);
    connect(&session, &PlaybackSession::channelChanged, this, &MediaControls::changed);
    connect(&session, &PlaybackSession::volumeChanged, this, &MediaControls::changed);
    connect(&m_parts.catalogue, &CatalogueService::changed, this, &MediaControls::changed);
    // Whether the player in use shows a picture is known a moment after it
    // plays, without an event of its own: a second's look catches it.
    m_recheck.setInterval(1000);
    connect(&m_recheck, &QTimer::timeout, this, &MediaControls::changed);
    m_recheck.start();
}

bool MediaControls::playing() const
{
    return status() == Status::Playing;
}

MediaControls::Status MediaControls::status() const
{
    switch (m_parts.session.playState()) {
    case PlayState::Playing:
        return Status::Playing;
    case PlayState::Paused:
        return Status::Paused;
    default:
        return Status::Stopped;
    }
}

QString MediaControls::statusName(Status status)
{
    switch (status) {
    case Status::Playing:
        return QStringLiteral("Playing");
    case Status::Paused:
        return QStringLiteral("Paused");
    case Status::Stopped:
        break;
    }
    return QStringLiteral("Stopped");
}

bool MediaControls::videoPlaying() const
{
    return playing() && m_parts.session.showsPicture();
}

QString MediaControls::title() const
{
    const Channel &channel = m_parts.session.channel();
    // An opened input's file name; the list's own name for a channel, as
    // the window shows it, whatever the locale.
    if (!channel.listed())
        return displayText(mediaTitle(channel.sources.value(0)));
    return channel.displayName();
}

QString MediaControls::trackId() const
{
    const Channel &channel = m_parts.session.channel();
    if (title().isEmpty())
        return QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack");
    if (channel.listed())
        return QStringLiteral("/org/kestova/Kestova/channel/%1").arg(channel.number);
    return QStringLiteral("/org/kestova/Kestova/opened");
}

double MediaControls::volume() const
{
    return double(m_parts.session.volumeLevel()) / 100.0;
}

bool MediaControls::canStepChannels() const
{
    return m_parts.catalogue.count() > 0;
}

void MediaControls::play()
{
    if (!playing())
        m_parts.commands.run(Commands::Id::Play);
}

void MediaControls::pause()
{
    // The stop command pauses what can be paused and stops a live stream.
    if (playing())
        m_parts.commands.run(Commands::Id::Stop);
}

void MediaControls::playPause()
{
    if (playing())
        pause();
    else
        play();
}

void MediaControls::stop()
{
    m_parts.commands.run(Commands::Id::Stop);
}

void MediaControls::next()
{
    m_parts.commands.run(Commands::Id::NextChannel);
}

void MediaControls::previous()
{
    m_parts.commands.run(Commands::Id::PreviousChannel);
}

void MediaControls::setVolume(double volume)
{
    // Infinities are the ends of the scale, as any value beyond them; a
    // value that is no number leaves the volume as it is.
    if (std::isnan(volume))
        return;
    m_parts.commands.setVolume(int(std::lround(std::clamp(volume, 0.0, 1.0) * 100)));
}

void MediaControls::raise()
{
    QWidget &window = m_parts.window;
    window.show();
    window.raise();
    window.activateWindow();
}

void MediaControls::quit()
{
    m_parts.commands.run(Commands::Id::Exit);
}


} // namespace kestova
