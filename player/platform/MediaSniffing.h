#pragma once

// What the first bytes of an HTTP answer's body are, so a source can be told
// alive or dead without playing it. Media is recognised by the signature of
// its container or stream format and a page by bytes that are all text,
// never by the server's Content-Type: IPTV servers label streams every
// which way, text/plain and text/html included. The type only marks an HLS
// playlist that lacks its #EXTM3U line.

#include <QByteArrayView>

namespace kestova {

enum class BodyKind {
    Media,       // a container or stream the player reads (MPEG-TS, MP4, FLV...)
    HlsPlaylist, // #EXTM3U with #EXT-X- tags: media comes from its segments
    Playlist,    // another list the player follows itself (M3U, PLS, ASX, bare addresses)
    Text,        // a page or message (HTML, JSON, XML, plain text): no media
    Unknown,     // bytes of no format known here
    Empty,       // no bytes at all
};

// Classifies the first bytes of a body (a few kilobytes are enough; fewer
// when the body is shorter). Signatures come first; then playlists; then
// text: bytes without a control character but tab, line breaks and form
// feed (any stream has some within a few hundred bytes), whatever their
// encoding; the rest is Unknown, for the player's own open to decide.
BodyKind classifyBody(QByteArrayView firstBytes, QByteArrayView contentType = {});

// The signature tests alone. MPEG-TS needs at least three packets' sync
// bytes in step, at any offset (a relay may start mid-packet), and MPEG
// audio or ADTS two frames in step, unless the first frame is at the very
// start and the next lies beyond the bytes given.
bool looksLikeMedia(QByteArrayView firstBytes);

} // namespace kestova
