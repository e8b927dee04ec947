#pragma once

namespace kestova {

// Why a source did not play, in the engine's own terms. Each player facade
// maps these to the codes its callers know, and also tells them as they are
// (lastFailure), so the program need not decode a facade's codes.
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

// A failure as a player with a playlist reports it: its class, and the
// playlist item it befell (0 for the source written last; the player may
// have moved on to a later item by the time it is reported).
struct ItemFailure
{
    MediaFailure kind = MediaFailure::Other;
    int item = 0;

    friend bool operator==(const ItemFailure &, const ItemFailure &) = default;
};

// Whether the failure is of a stream that had been playing and then broke
// off or stopped answering (a reconnect may bring it back).
constexpr bool isBreakOff(MediaFailure failure)
{
    return failure == MediaFailure::BrokenOff || failure == MediaFailure::TimedOut;
}

// A short English name, for the diagnostics.
const char *mediaFailureName(MediaFailure failure);

} // namespace kestova
