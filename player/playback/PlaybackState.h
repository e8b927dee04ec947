#pragma once

#include <QString>

namespace kestova {

// Window state of playback that channel switching and the open-media
// dialog write and the player events read; part of the playback session.
struct PlaybackState
{
    // The current media is a finite file: stop pauses, and the "m" player's
    // progress bar is drawn.
    bool OnDemand = false;
    // The cover layer stays over the "r" player's video while it plays.
    bool KeepCover = false;
    // "local" after the open-media dialog started a source; the next player
    // error reports a file error and empties it.
    QString OpenMode;
};

} // namespace kestova
