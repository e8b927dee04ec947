#pragma once

#include "catalogue/RecentChannels.h"

#include <QObject>

#include <vector>

namespace kestova {

class CatalogueService;
class ChannelNavigator;
class Commands;
class PlaybackSession;
class SettingsStore;

// What the program remembers of the user's watching between runs, in the
// settings store: the last ten channels started (by identity, so a list
// update keeps them), the channel watched last (Back returns to it after a
// restart), and two choices, both off until the user turns them on: playing
// that channel at start-up, and keeping volume and mute. Binds the
// PlayLastAtStart and KeepSound toggles. Lives as a child of `owner`.
class ChannelMemory final : public QObject
{
    Q_OBJECT
public:
    static inline const QString PlayLastAtStartKey = QStringLiteral("Channels/PlayLastAtStart");
    static inline const QString KeepSoundKey = QStringLiteral("Sound/KeepBetweenRuns");
    static inline const QString VolumeKey = QStringLiteral("Sound/Volume");
    static inline const QString MutedKey = QStringLiteral("Sound/Muted");

    ChannelMemory(SettingsStore &settings, const CatalogueService &catalogue, const PlaybackSession &session,
                  Commands &commands, ChannelNavigator &navigator, QObject &owner);

    // The recent channels the catalogue holds, most recent first.
    std::vector<int> recentChannels();
    bool playsLastAtStart() const { return m_playLast; }
    bool keepsSound() const { return m_keepSound; }

    // The start-up's values are set: the kept volume and mute come back and
    // the last channel starts, each when its choice is on. Mute acts on the
    // player that plays, so a kept mute comes back when playing begins.
    void restoreAtStart();

private:
    void channelStarted();
    void catalogueChanged();
    void writeSound();

    SettingsStore &m_settings;
    const CatalogueService &m_catalogue;
    const PlaybackSession &m_session;
    Commands &m_commands;
    ChannelNavigator &m_navigator;
    RecentChannels m_recent;
    bool m_playLast = false;
    bool m_keepSound = false;
    bool m_muteWhenPlaying = false;
};

} // namespace kestova
