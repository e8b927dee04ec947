#pragma once

// libmpv option, property, command and key names used by the engine, kept in
// one place so no name is retyped by hand.

namespace kestova::mpvname {

// Properties observed, read or set.
inline constexpr char TimePos[] = "time-pos";
inline constexpr char Duration[] = "duration";
inline constexpr char FileSize[] = "file-size";
inline constexpr char Seekable[] = "seekable";
inline constexpr char Pause[] = "pause";
inline constexpr char CoreIdle[] = "core-idle";
inline constexpr char PausedForCache[] = "paused-for-cache";
inline constexpr char CacheBufferingState[] = "cache-buffering-state";
inline constexpr char CacheSpeed[] = "cache-speed";
inline constexpr char VideoBitrate[] = "video-bitrate";
inline constexpr char AudioBitrate[] = "audio-bitrate";
inline constexpr char StreamPos[] = "stream-pos";
inline constexpr char VideoCodec[] = "video-codec";
inline constexpr char AudioCodec[] = "audio-codec";
inline constexpr char Volume[] = "volume";
inline constexpr char Mute[] = "mute";
inline constexpr char KeepAspect[] = "keepaspect";
inline constexpr char CachePauseWait[] = "cache-pause-wait";
inline constexpr char Vid[] = "vid";
inline constexpr char VoConfigured[] = "vo-configured";
inline constexpr char TrackList[] = "track-list";
inline constexpr char Path[] = "path";
inline constexpr char DemuxerCacheState[] = "demuxer-cache-state";

// The demuxer's memory limits (MpvDemuxerCache), and the keys of
// demuxer-cache-state that tell what it holds.
inline constexpr char DemuxerMaxBytes[] = "demuxer-max-bytes";
inline constexpr char DemuxerMaxBackBytes[] = "demuxer-max-back-bytes";
inline constexpr char DemuxerDonateBuffer[] = "demuxer-donate-buffer";
inline constexpr char CacheTotalBytes[] = "total-bytes";
inline constexpr char CacheForwardBytes[] = "fw-bytes";

// Keys of a track-list entry, and its type for a video track.
inline constexpr char TrackType[] = "type";
inline constexpr char TrackId[] = "id";
inline constexpr char TrackAlbumArt[] = "albumart";
inline constexpr char TrackTypeVideo[] = "video";
inline constexpr char TrackTypeAudio[] = "audio";
inline constexpr char TrackSelected[] = "selected";
inline constexpr char TrackDemuxBitrate[] = "demux-bitrate";

// Options set before initialisation, and values of "vo".
inline constexpr char Vo[] = "vo";
inline constexpr char Ao[] = "ao";
inline constexpr char NetworkTimeout[] = "network-timeout";
inline constexpr char VideoTimingOffset[] = "video-timing-offset";
inline constexpr char VoRenderApi[] = "libmpv";
inline constexpr char VoNone[] = "null";

// Commands, their arguments, and the key of loadfile's result.
inline constexpr char LoadFile[] = "loadfile";
inline constexpr char Replace[] = "replace";
// Appends, and plays the source when nothing plays (any more).
inline constexpr char AppendPlay[] = "append-play";
inline constexpr char PlaylistEntryId[] = "playlist_entry_id";
inline constexpr char Stop[] = "stop";
inline constexpr char Seek[] = "seek";
inline constexpr char Absolute[] = "absolute";
inline constexpr char PlaylistClear[] = "playlist-clear";
inline constexpr char PlaylistNext[] = "playlist-next";
inline constexpr char Force[] = "force";

// A source's HTTP options, and the demuxer's probing of network streams.
inline constexpr char UserAgent[] = "user-agent";
inline constexpr char Referrer[] = "referrer";
inline constexpr char HttpHeaderFields[] = "http-header-fields";
inline constexpr char DemuxerLavfProbeInfo[] = "demuxer-lavf-probe-info";

} // namespace kestova::mpvname
