/*
 * Keeps the recent channels and two on/off choices in the settings store and acts on them. The
 * constructor reads the stored state, follows the session's channel, volume, mute and play-state
 * signals, and binds both toggles to setters that write and sync at once. It then runs
 * catalogueChanged so Back has a target from the first view. restoreAtStart sets the volume
 * directly but only marks a kept mute in m_muteWhenPlaying, which is applied when the session
 * reports Playing.
 */
#include "mainwindow/ChannelMemory.h"

#include "catalogue/CatalogueService.h"
#include "catalogue/ChannelIdentity.h"
#include "mainwindow/ChannelNavigator.h"
#include "mainwindow/Commands.h"
#include "playback/PlaybackSession.h"
#include "platform/SettingsStore.h"

#include <algorithm>
#include <utility>

namespace kestova {

namespace {

bool readOn(const SettingsStore &store, const QString &key)
{
    const std::optional<QVariant> v = store.value(key);
    // Only the text "1", spaces trimmed, counts as on; a missing key, "true" or "0" is off.
    return v && v->toString().trimmed() == QLatin1String("1");
}

std::optional<int> readNumber(const SettingsStore &store, const QString &key)
{
    const std::optional<QVariant> v = store.value(key);
    bool ok = false;
    const int n = v ? v->toString().trimmed().toInt(&ok) : 0;
    // A missing key or text that is not a whole number gives no value, rather than 0.
    return ok ? std::optional(n) : std::nullopt;
}

} // namespace

ChannelMemory::ChannelMemory(SettingsStore &settings, const CatalogueService &catalogue,
                             const PlaybackSession &session, Commands &commands, ChannelNavigator &navigator,
                             QObject &owner)
    : QObject(&owner), m_settings(settings), m_catalogue(catalogue), m_session(session), m_commands(commands),
      m_navigator(navigator), m_recent(readRecentChannels(settings)),
      m_playLast(readOn(settings, PlayLastAtStartKey)), m_keepSound(readOn(settings, KeepSoundKey))
{
    connect(&session, &PlaybackSession::channelChanged, this, &ChannelMemory::channelStarted);
    connect(&catalogue, &CatalogueService::changed, this, &ChannelMemory::catalogueChanged);
    connect(&session, &PlaybackSession::volumeChanged, this, [this] {
        if (m_keepSound)
            writeSound();
    });
    connect(&session, &PlaybackSession::mutedChanged, this, [this] {
        if (m_keepSound)
            writeSound();
    });
    connect(&session, &PlaybackSession::playStateChanged, this, [this](PlayState state) {
        // std::exchange clears the pending flag on the first Playing, so a kept mute is applied
        // once and later plays leave mute to the user.
        if (state != PlayState::Playing || !std::exchange(m_muteWhenPlaying, false))
            return;
        // The Mute command runs only when the session is not muted already.
        if (!m_session.muted())
            m_commands.run(Commands::Id::Mute);
    });
    using Toggle = Commands::Toggle;
    const auto switchText = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
    commands.bindToggle(
        Toggle::PlayLastAtStart, this, [this] { return m_playLast; },
        [this, switchText](bool on) {
            m_playLast = on;
            m_settings.setString(PlayLastAtStartKey, switchText(on));
            m_settings.sync();
        });
    commands.bindToggle(
        Toggle::KeepSound, this, [this] { return m_keepSound; },
        [this, switchText](bool on) {
            m_keepSound = on;
            m_settings.setString(KeepSoundKey, switchText(on));
            // The sound as it is now is what the next start takes.
            if (on)
                writeSound();
            m_settings.sync();
        });
    catalogueChanged();
}

std::vector<int> ChannelMemory::recentChannels()
{
    // Maps the stored identities onto the numbers of the catalogue shown now.
    return m_recent.placeIn(channelIdentities(m_catalogue.catalogue()));
}

void ChannelMemory::catalogueChanged()
{
    // Until a channel starts in this run, Back returns to the last one.
    const std::vector<int> recent = recentChannels();
    if (!recent.empty())
        m_navigator.rememberPrevious(recent.front());
}

void ChannelMemory::channelStarted()
{
    const Channel &channel = m_session.channel();
    // A channel that is not listed, or that has a number below 1, is not remembered.
    if (!channel.listed() || channel.number < 1)
        return;
    const ChannelIdentity identity = channelIdentity(channel);
    // Starting the same channel again leaves the list and the store untouched.
    if (const auto last = m_recent.last(); last && sameChannel(*last, identity))
        return;
    m_recent.started(identity);
    writeRecentChannels(m_settings, m_recent);
}

void ChannelMemory::writeSound()
{
    m_settings.setString(VolumeKey, QString::number(m_session.volumeLevel()));
    m_settings.setString(MutedKey, m_session.muted() ? QStringLiteral("1") : QStringLiteral("0"));
    m_settings.sync();
}

void ChannelMemory::restoreAtStart()
{
    if (m_keepSound) {
        const bool muted = readOn(m_settings, MutedKey);
        // A stored volume outside 0..100 is clamped, so 150 becomes 100. A missing or non-numeric
        // value leaves the volume as it is.
        if (const auto volume = readNumber(m_settings, VolumeKey))
            m_commands.setVolume(std::clamp(*volume, 0, 100));
        // The mute is held for playback, but only when the kept state is muted and the session is
        // not.
        m_muteWhenPlaying = muted && !m_session.muted();
    }
    if (m_playLast) {
        const std::vector<int> recent = recentChannels();
        // Starts the most recent channel that the current catalogue still holds.
        if (!recent.empty())
            m_commands.startChannel(recent.front());
    }
}

} // namespace kestova
