#pragma once

namespace kestova {

// Why a source did not play, in the engine's own terms. Each player facade
// maps these to the codes its callers know.
enum class MediaFailure {
    HostUnknown,        // the host cannot be resolved or reached
    Refused,            // the server refused the connection
    NotFound,           // the server or file system has no such media, or forbids it
    ServerBusy,         // the server is over capacity (HTTP 503)
    TimedOut,           // the server took the connection and never answered
    BrokenOff,          // the stream ended or stalled while playing
    UnrecognisedFormat, // no media the player knows, or a source it refuses to open
    Other,
};

// A short English name, for the diagnostics.
const char *mediaFailureName(MediaFailure failure);

} // namespace kestova
