/*
 * Keeps a cache of libmpv properties current, driven by one compile-time table in which each cache
 * field fixes both the format libmpv is asked for and the handler that writes the delivered value.
 * observeProperties registers every table entry on a handle, passing the entry's index as
 * reply_userdata. storePropertyChange later takes that index back from a property-change event to
 * find the entry and update the cache. Both functions rely on the table's order, so observation
 * must use this table and its order must not change.
 */
#include "engine/MpvObservedProperties.h"

#include "engine/MpvLibrary.h"
#include "engine/MpvProperties.h"

#include <type_traits>

namespace kestova {

namespace {

// The member pointer's type with const and reference stripped, so that a plain bool, int, QString,
// double or optional is compared below.
template<auto Field>
using FieldType = std::remove_cvref_t<decltype(std::declval<MpvPropertyCache &>().*Field)>;

// The format libmpv is asked for follows from the cache field's type.
template<auto Field> constexpr mpv_format formatOf()
{
    using T = FieldType<Field>;
    if constexpr (std::is_same_v<T, bool>)
        return MPV_FORMAT_FLAG;
    else if constexpr (std::is_same_v<T, int>)
        return MPV_FORMAT_INT64;
    else if constexpr (std::is_same_v<T, QString>)
        return MPV_FORMAT_STRING;
    else
        return MPV_FORMAT_DOUBLE; // double and std::optional<double>
}

template<auto Field> void store(MpvPropertyCache &cache, const void *data)
{
    using T = FieldType<Field>;
    // A null data pointer resets the field to its empty value: false, 0, an empty QString, 0.0 or
    // an empty optional. A flag arrives as an int, and an int64 is narrowed to int.
    if constexpr (std::is_same_v<T, bool>)
        cache.*Field = data && *static_cast<const int *>(data) != 0;
    else if constexpr (std::is_same_v<T, int>)
        cache.*Field = data ? int(*static_cast<const std::int64_t *>(data)) : 0;
    else if constexpr (std::is_same_v<T, QString>)
        cache.*Field = data ? QString::fromUtf8(*static_cast<char *const *>(data)) : QString();
    else if constexpr (std::is_same_v<T, double>)
        cache.*Field = data ? *static_cast<const double *>(data) : 0.0;
    else
        cache.*Field = data ? T(*static_cast<const double *>(data)) : T();
}

template<auto Field> constexpr MpvObservedProperty observe(MpvProperty id, const char *name)
{
    // The format and the handler are both built from the same Field, so they always agree on the
    // data's layout.
    return {id, name, formatOf<Field>(), &store<Field>};
}

using C = MpvPropertyCache;
using P = MpvProperty;

// What the status line, the clock and the play states read, observed once
// when the handle starts.
constexpr MpvObservedProperty kObserved[] = {
    observe<&C::timePos>(P::TimePos, mpvname::TimePos),
    observe<&C::duration>(P::Duration, mpvname::Duration),
    observe<&C::seekable>(P::Seekable, mpvname::Seekable),
    observe<&C::pause>(P::Pause, mpvname::Pause),
    observe<&C::coreIdle>(P::CoreIdle, mpvname::CoreIdle),
    observe<&C::pausedForCache>(P::PausedForCache, mpvname::PausedForCache),
    observe<&C::cacheBufferingState>(P::CacheBufferingState, mpvname::CacheBufferingState),
    observe<&C::videoBitrate>(P::VideoBitrate, mpvname::VideoBitrate),
    observe<&C::audioBitrate>(P::AudioBitrate, mpvname::AudioBitrate),
    observe<&C::cacheSpeed>(P::CacheSpeed, mpvname::CacheSpeed),
    observe<&C::streamPos>(P::StreamPos, mpvname::StreamPos),
    observe<&C::videoCodec>(P::VideoCodec, mpvname::VideoCodec),
    observe<&C::audioCodec>(P::AudioCodec, mpvname::AudioCodec),
    observe<&C::volume>(P::Volume, mpvname::Volume),
    observe<&C::mute>(P::Mute, mpvname::Mute),
    observe<&C::voConfigured>(P::VoConfigured, mpvname::VoConfigured),
    observe<&C::path>(P::Path, mpvname::Path),
};

} // namespace

std::span<const MpvObservedProperty> observedProperties()
{
    return kObserved;
}

void observeProperties(const MpvFunctions &mpv, mpv_handle *handle)
{
    // Index i becomes the reply_userdata, e.g. Path, the seventeenth entry, replies with 16.
    for (std::size_t i = 0; i < std::size(kObserved); ++i)
        mpv.observeProperty(handle, i, kObserved[i].name, kObserved[i].format);
}

std::optional<MpvProperty> storePropertyChange(MpvPropertyCache &cache, std::uint64_t replyUserdata,
                                               const mpv_event_property &change)
{
    // With the 17 entries, a userdata of 17 or more is not one of these observations and leaves
    // the cache untouched.
    if (replyUserdata >= std::size(kObserved))
        return std::nullopt;
    const MpvObservedProperty &entry = kObserved[replyUserdata];
    // MPV_FORMAT_NONE: the property is unavailable (nothing loaded, ...).
    const bool available = change.format == entry.format && change.data;
    // A format mismatch still resets the field, and the id is still returned so listeners see the
    // change to empty.
    entry.store(cache, available ? change.data : nullptr);
    return entry.id;
}

} // namespace kestova
