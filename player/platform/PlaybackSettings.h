#pragma once

#include <QString>

namespace kestova {

class SettingsStore;

// The user's playback choices from the video area's menu, kept in the
// settings store under "Playback/...". Fail-over and reconnect are off until
// the user turns them on; the statistics hit of a channel start is sent
// until the user turns it off. Pre-connect is off until chosen too.
struct PlaybackSettings
{
    bool failOver = false;   // a failed source hands over to the channel's next one
    bool reconnect = false;  // a live stream that broke off is opened again
    bool statistics = true;  // one statistics hit per channel start
    bool preConnect = false; // the channel button under the pointer has its first source asked for ahead

    friend bool operator==(const PlaybackSettings &, const PlaybackSettings &) = default;
};

inline const QString FailOverKey = QStringLiteral("Playback/FailOver");
inline const QString ReconnectKey = QStringLiteral("Playback/Reconnect");
inline const QString StatisticsKey = QStringLiteral("Playback/Statistics");
inline const QString PreConnectKey = QStringLiteral("Playback/PreConnect");

// Missing or unreadable values keep their defaults; "1"/"true" and "0"/"false"
// are understood, written as "1" and "0".
PlaybackSettings readPlaybackSettings(const SettingsStore &store);
// Writes them all and pushes them out; false when the store could not.
bool writePlaybackSettings(SettingsStore &store, const PlaybackSettings &settings);

} // namespace kestova
