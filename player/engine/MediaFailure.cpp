#include "engine/MediaFailure.h"

namespace kestova {

const char *mediaFailureName(MediaFailure failure)
{
    switch (failure) {
    case MediaFailure::HostUnknown: return "host unknown or unreachable";
    case MediaFailure::Refused: return "connection refused";
    case MediaFailure::NotFound: return "not found or forbidden";
    case MediaFailure::ServerBusy: return "server busy";
    case MediaFailure::TimedOut: return "server stopped answering";
    case MediaFailure::BrokenOff: return "stream broken off";
    case MediaFailure::UnrecognisedFormat: return "unrecognised format";
    case MediaFailure::Other: break;
    }
    return "playback failed";
}

} // namespace kestova
