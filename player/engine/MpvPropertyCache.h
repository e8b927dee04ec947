#pragma once

#include <QString>

#include <optional>

namespace kestova {

// The properties the engine observes, by name in the observation table.
enum class MpvProperty {
    TimePos,
    Duration,
    Seekable,
    Pause,
    CoreIdle,
    PausedForCache,
    CacheBufferingState,
    VideoBitrate,
    AudioBitrate,
    CacheSpeed,
    StreamPos,
    VideoCodec,
    AudioCodec,
    Volume,
    Mute,
    VoConfigured,
    Path,
};

// The observed properties as libmpv last reported them. libmpv sends a
// change only once its event queue is empty, so right after an event such
// as FILE_LOADED a value may still be the previous file's; the readers gate
// on their own state and read a one-off value asynchronously where exactness
// matters.
struct MpvPropertyCache
{
    std::optional<double> timePos;  // seconds; none while nothing plays
    std::optional<double> duration; // seconds; grows on live streams
    bool seekable = false;
    bool pause = false;
    bool coreIdle = true;
    bool pausedForCache = false;
    int cacheBufferingState = 0; // percent
    double videoBitrate = 0;     // bits per second, 0 until known
    double audioBitrate = 0;
    double cacheSpeed = 0;       // bytes per second read into the cache
    std::optional<double> streamPos; // the demuxer's byte position in the source
    QString videoCodec;          // the decoders in use; empty: no such stream
    QString audioCodec;
    double volume = 0;
    bool mute = false;
    bool voConfigured = false;
    QString path;

    bool operator==(const MpvPropertyCache &) const = default;
};

} // namespace kestova
