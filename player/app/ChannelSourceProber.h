#pragma once

#include "engine/SourceProbe.h"
#include "playback/SourceProber.h"

namespace kestova {

// The race's prober in the program: each channel source probed by the
// engine's SourceProbeService with its own HTTP options.
class ChannelSourceProber final : public SourceProber
{
public:
    explicit ChannelSourceProber(SourceProbeService &service) : m_service(service) {}

    std::unique_ptr<PendingProbe> probe(const ChannelSource &source, std::function<void(ProbeOutcome)> done) override;

private:
    SourceProbeService &m_service;
};

// A source's HTTP options as the headers of its requests.
RequestHeaders requestHeaders(const SourceOptions &options);

} // namespace kestova
