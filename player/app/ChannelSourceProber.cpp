/*
 * Adapts the engine's SourceProbeService to the playback's SourceProber. A channel source's
 * address and HTTP options become a probe request, and the engine's verdict is turned into a
 * ProbeOutcome for the caller's callback.
 */
#include "app/ChannelSourceProber.h"

namespace kestova {

namespace {

// Holds the engine probe for as long as the returned PendingProbe lives; it exposes nothing, so
// its only role here is ownership.
class EngineProbe final : public PendingProbe
{
public:
    explicit EngineProbe(std::unique_ptr<SourceProbe> probe) : m_probe(std::move(probe)) {}

private:
    std::unique_ptr<SourceProbe> m_probe;
};

} // namespace

RequestHeaders requestHeaders(const SourceOptions &options)
{
    RequestHeaders headers;
    headers.userAgent = options.userAgent.toUtf8();
    headers.referrer = options.referrer.toUtf8();
    for (const HttpHeader &header : options.headers)
        headers.others.emplace_back(header.name.toUtf8(), header.value.toUtf8());
    return headers;
}

std::unique_ptr<PendingProbe> ChannelSourceProber::probe(const ChannelSource &source,
                                                         std::function<void(ProbeOutcome)> done)
{
    auto probe = m_service.probe({source.address, requestHeaders(source.options)},
                                 [done = std::move(done)](const ProbeVerdict &verdict) {
                                     done({verdict.alive, verdict.failure});
                                 });
    return std::make_unique<EngineProbe>(std::move(probe));
}

} // namespace kestova
