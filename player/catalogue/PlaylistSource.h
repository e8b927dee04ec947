#pragma once

// Where a playlist to import comes from: a file on this computer or an
// http(s) URL, read whole within bounds so that a dead server or a huge file
// cannot hang or flood the reader.

#include "platform/UrlFetcher.h"

#include <QByteArray>
#include <QString>

namespace kestova {

// The largest playlist read: some IPTV services list tens of thousands of
// entries, and a few megabytes hold them all.
inline constexpr qint64 MaxPlaylistBytes = 16 * 1024 * 1024;

// The bounds of one playlist fetch.
FetchLimits playlistFetchLimits();

struct PlaylistBytes
{
    QByteArray bytes;
    QString location; // the file path or URL it was read from, for relative entries
    QString error;    // why nothing was read
    bool ok() const { return error.isEmpty(); }
};

// Reads the playlist at a path, a file: URL or an http(s) URL (through the
// fetcher, blocking while it runs the given event loop).
PlaylistBytes loadPlaylist(const QString &fileOrUrl, UrlFetcher &fetcher,
                           WhileFetching whileFetching = WhileFetching::ProcessAllEvents);

// What a fetch of url brought, as a playlist's bytes or the reason it
// brought none.
PlaylistBytes playlistFromBody(const QString &url, const UrlBody &body);

// Whether the text is an http or https URL.
bool isWebAddress(const QString &text);

} // namespace kestova
