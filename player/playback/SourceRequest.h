#pragma once

// A channel source's HTTP options as the players take them.

#include "catalogue/ChannelSource.h"
#include "engine/HttpRequestOptions.h"

namespace kestova {

HttpRequestOptions requestOptions(const SourceOptions &options);

} // namespace kestova
