#pragma once

// Where an HLS playlist's media is, as far as a probe needs it: the first
// variant of a master playlist, or the segment a player starts with in a
// media playlist.

#include <QByteArrayView>
#include <QUrl>

namespace kestova {

struct HlsStep
{
    enum class Kind {
        Variant, // a master playlist: url is its first variant's media playlist
        Segment, // a media playlist: url is the segment a player starts with
        Unreadable, // segments whose bytes say nothing without their key (EXT-X-KEY)
        None,    // no variant or segment listed (yet)
    };
    Kind kind = Kind::None;
    QUrl url; // resolved against the playlist's own address
};

// Reads a whole playlist text (UTF-8, any line breaks). A master playlist
// gives the URI after its first #EXT-X-STREAM-INF. A media playlist that
// ends (#EXT-X-ENDLIST, or a VOD type) gives its first segment; a live one
// the third from its end, where players join a live stream (the first may
// be gone from the server by the time it is asked for). A segment under an
// EXT-X-KEY of any method but NONE is Unreadable.
HlsStep nextHlsStep(QByteArrayView playlist, const QUrl &playlistUrl);

} // namespace kestova
