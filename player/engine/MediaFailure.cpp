/*
 * Turns a MediaFailure into the two outward forms the engine reports: a short English name for the
 * diagnostics, and the WmpError code the WMP-style facade hands its callers.
 */
#include "engine/MediaFailure.h"

#include "engine/WmpControl.h"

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
    // Other has no case of its own, so it and any value not listed here fall through to the
    // generic answer after the switch.
    case MediaFailure::Other: break;
    }
    return "playback failed";
}

// Each listed failure maps to its own WmpError constant; Other and anything unlisted give
// WmpError::Generic.
qint32 wmpErrorCode(MediaFailure failure)
{
    switch (failure) {
    case MediaFailure::HostUnknown: return WmpError::NetworkFault;
    case MediaFailure::Refused: return WmpError::ServiceStopped;
    case MediaFailure::NotFound: return WmpError::CannotAccess;
    case MediaFailure::ServerBusy: return WmpError::TooManyViewers;
    case MediaFailure::TimedOut: return WmpError::NoResponse;
    case MediaFailure::BrokenOff: return WmpError::NetworkBrokenOff;
    case MediaFailure::UnrecognisedFormat: return WmpError::UnknownFormat;
    case MediaFailure::Other: break;
    }
    return WmpError::Generic;
}

} // namespace kestova
