/*
 * Turns the main window's controls and players into what desktop media controls read and do. The
 * status comes from whichever of the two players is in use. The title and track come from the last
 * started channel or opened media, and the volume from the shared volume level. Actions go through
 * the window's own button images and the channel navigator, so they act as a click would. Changed
 * fires on player state events, channel starts, volume sets and each tick of the window's clock,
 * and listeners work out what actually differs.
 */
#include "app/MediaControls.h"

#include "catalogue/ChannelCatalogue.h"
#include "engine/MediaSourcePolicy.h"
#include "engine/RealControl.h"
#include "engine/WmpControl.h"
#include "mainwindow/ChannelNavigator.h"
#include "mainwindow/PointerWidgets.h"
#include "mainwindow/TVscreen.h"
#include "platform/DisplayText.h"
#include "playback/VolumeState.h"
#include "widgets/SkinImage.h"

#include <QTimer>

#include <cmath>

namespace kestova {

MediaControls::MediaControls(Parts parts, QObject *parent) : QObject(parent), m_parts(parts)
{
    const TVscreenControls &c = m_parts.window.controls();
    connect(&m_parts.channels, &ChannelNavigator::channelStarted, this, &MediaControls::onChannelStarted);
    connect(c.TVPlayer, &WmpControl::StatusChange, this, &MediaControls::changed);
    connect(c.TVPlayer2, &RealControl::OnPlayStateChange, this, &MediaControls::changed);
    // The clock's second also catches what changes without an event of its
    // own (the volume from the slider, the list after an update).
    connect(c.Timer5, &QTimer::timeout, this, &MediaControls::changed);
}

bool MediaControls::playing() const
{
    return status() == Status::Playing;
}

MediaControls::Status MediaControls::status() const
{
    const TVscreenControls &c = m_parts.window.controls();
    // The second player counts only while its video widget exists and is shown; otherwise the
    // first player's state is read.
    const bool second = c.TVPlayer2Video && !c.TVPlayer2Video->isHidden();
    const int state = second ? c.TVPlayer2->GetPlayState() : c.TVPlayer->playState();
    if (second) {
        if (state == RealControl::Playing)
            return Status::Playing;
        // Any state other than playing or paused reports as stopped.
        return state == RealControl::Paused ? Status::Paused : Status::Stopped;
    }
    if (state == WmpControl::Playing)
        return Status::Playing;
    return state == WmpControl::Paused ? Status::Paused : Status::Stopped;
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
    const TVscreenControls &c = m_parts.window.controls();
    const bool second = c.TVPlayer2Video && !c.TVPlayer2Video->isHidden();
    return playing() && (second ? c.TVPlayer2->hasVideo() : c.TVPlayer->hasVideo());
}

QString MediaControls::trackId() const
{
    // No title means nothing plays and gives MPRIS's no-track path; a channel above zero gives its
    // own path (channel 7 ends in /channel/7), and every opened file shares one path.
    if (m_title.isEmpty())
        return QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack");
    if (m_channel > 0)
        return QStringLiteral("/org/kestova/Kestova/channel/%1").arg(m_channel);
    return QStringLiteral("/org/kestova/Kestova/opened");
}

double MediaControls::volume() const
{
    // The level is kept from 0 to 100, so 65 becomes 0.65.
    return double(m_parts.volume.VolumeLevel) / 100.0;
}

bool MediaControls::canStepChannels() const
{
    return m_parts.channels.channelCount() > 0;
}

void MediaControls::play()
{
    // Only when not playing, so a repeated play does not click the button again.
    if (!playing())
        Q_EMIT m_parts.window.controls().tv_play->Click();
}

void MediaControls::pause()
{
    // The stop image pauses what can be paused and stops a live stream.
    if (playing())
        Q_EMIT m_parts.window.controls().tv_stop->Click();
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
    Q_EMIT m_parts.window.controls().tv_stop->Click();
}

void MediaControls::next()
{
    m_parts.channels.step(+1);
}

void MediaControls::previous()
{
    m_parts.channels.step(-1);
}

void MediaControls::setVolume(double volume)
{
    // Infinities are the ends of the scale, as any value beyond them; a
    // value that is no number leaves the volume as it is.
    if (std::isnan(volume))
        return;
    // Clamped and scaled to the 0 to 100 level: 0.456 gives 46, 1.7 gives 100. Changed is sent at
    // once, not at the next clock tick.
    m_parts.pointer.setVolumeLevel(int(std::lround(std::clamp(volume, 0.0, 1.0) * 100)));
    Q_EMIT changed();
}

void MediaControls::raise()
{
    TVscreen &window = m_parts.window;
    window.show();
    window.raise();
    window.activateWindow();
}

void MediaControls::quit()
{
    Q_EMIT m_parts.window.controls().tv_close->Click();
}

void MediaControls::mediaOpened(const QString &source)
{
    // Channel 0 marks opened media, so trackId gives the opened path.
    m_channel = 0;
    m_title = displayText(mediaTitle(source));
    Q_EMIT changed();
}

void MediaControls::onChannelStarted(int k)
{
    // An unknown k finds no entry, so the title is empty and trackId reports no track even though
    // m_channel holds k.
    const ChannelButtonEntry *channel = m_parts.catalogue.channel(k);
    m_channel = k;
    // The list's own name, as the window shows it, whatever the locale.
    m_title = channel ? channel->displayName : QString();
    Q_EMIT changed();
}

} // namespace kestova
