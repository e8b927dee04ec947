#pragma once

#include "engine/MediaFailure.h"

#include <QStringList>

namespace kestova {

// What is known when a source has failed: the engine's end-of-file error and
// the warning/error log lines since that source started. The engine's error
// codes alone do not tell an HTTP 404 from a refused connection, so the lines
// decide where they can.
struct PlaybackFailure
{
    int endError = 0;             // mpv error code of END_FILE (0 for an end of file)
    QStringList logLines;         // "prefix: text" lines, oldest first
    bool network = false;         // the source is a network URL
    bool playbackStarted = false; // frames or sound had been playing
    bool endedAtEof = false;      // the source ended instead of failing
    double secondsSinceStart = 0; // from loading the source to the failure
    double networkTimeout = 0;    // the engine's network-timeout, seconds
    // The player gave the source up: it had not opened well after the
    // network time-out (a protocol that does not bound its own wait).
    bool openingTimedOut = false;
};

MediaFailure classifyFailure(const PlaybackFailure &failure);

} // namespace kestova
