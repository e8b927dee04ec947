#pragma once

// What the race asks of whoever probes a channel's sources. The program's
// prober opens each source the way the players would, without playing it
// (the engine's SourceProbeService, wired in app/); logic tests use a fake.

#include "catalogue/ChannelSource.h"
#include "engine/MediaFailure.h"

#include <functional>
#include <memory>

namespace kestova {

struct ProbeOutcome
{
    bool alive = false;
    MediaFailure failure = MediaFailure::Other; // when dead
};

// A probe under way. Destroying it ends the probe at once (its connections
// close) and its outcome never comes.
class PendingProbe
{
public:
    virtual ~PendingProbe() = default;
};

class SourceProber
{
public:
    virtual ~SourceProber() = default;

    // Starts probing one source. done runs once, from the event loop (never
    // inside this call), and may destroy the probe it reports.
    virtual std::unique_ptr<PendingProbe> probe(const ChannelSource &source,
                                                std::function<void(ProbeOutcome)> done) = 0;
};

} // namespace kestova
