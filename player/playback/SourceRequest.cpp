/*
 * Copies a source's user agent, referrer and header lines into request options.
 */
#include "playback/SourceRequest.h"

namespace kestova {

HttpRequestOptions requestOptions(const SourceOptions &options)
{
    return {options.userAgent, options.referrer, options.headerLines()};
}

} // namespace kestova
