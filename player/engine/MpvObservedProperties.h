#pragma once

#include "engine/MpvPropertyCache.h"

#include <mpv/client.h>

#include <cstdint>
#include <span>

namespace kestova {

struct MpvFunctions;

// One property the engine observes from the start: its name, the format
// libmpv delivers it in, and the handler that stores a delivered value
// (nullptr: unavailable) in the cache.
struct MpvObservedProperty
{
    MpvProperty id;
    const char *name;
    mpv_format format;
    void (*store)(MpvPropertyCache &cache, const void *data);
};

// Every observed property, once; an entry's index is its observation's
// reply_userdata.
std::span<const MpvObservedProperty> observedProperties();

// Observes every property of the table on the handle.
void observeProperties(const MpvFunctions &mpv, mpv_handle *handle);

// Stores a property change (an MPV_EVENT_PROPERTY_CHANGE with its
// reply_userdata) in the cache; which property it was, or none for a change
// the table does not know.
std::optional<MpvProperty> storePropertyChange(MpvPropertyCache &cache, std::uint64_t replyUserdata,
                                               const mpv_event_property &change);

} // namespace kestova
