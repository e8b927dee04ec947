#pragma once

#include <QString>
#include <QStringList>

namespace kestova {

// Window state that channel switching writes and the player events read.
struct PlaybackState
{
    // The current media is a finite file: stop pauses, and the "m" player's
    // progress bar is drawn.
    bool OnDemand = false;
    // The cover layer stays over the "r" player's video while it plays.
    bool KeepCover = false;
    // Name of the channel started last; the status texts refer to it.
    QString CurrentChannelName;
    // "local" after the open-media dialog started a source; the next player
    // error reports a file error and empties it.
    QString OpenMode;
    // The running channel's sources, the letter of its player ("m", "r";
    // empty when no channel plays) and the index of the source on now.
    QStringList sources;
    QString mediaLetter;
    int currentSource = -1;
};

} // namespace kestova
