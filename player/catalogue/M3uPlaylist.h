#pragma once

// M3U and M3U8 playlists as other players and IPTV services hand them out:
// "#EXTM3U", then per entry an "#EXTINF:<duration> <attributes>,<name>" line
// and the entry's URL on the next line that is not a '#' line; or plain URL
// lines alone. Entries that share a tvg-id (or, without one, a name) are one
// channel whose sources are their URLs in file order, each with the HTTP
// options its entry gave (M3uSourceOptions.h lists the forms).

#include "catalogue/ChannelSource.h"
#include "catalogue/M3uAttributes.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <vector>

namespace kestova {

// The attribute that carries a channel's flags ("m", "rb", "mf"...) in lists
// this program exports, so they come back on import exactly as they were.
inline constexpr char FlagsAttribute[] = "kestova-flags";

// One channel of a playlist.
struct M3uChannel
{
    // The entry's title after the comma; without one its tvg-name; without
    // that a name made from the first URL (its file name, else its host).
    QString name;
    bool nameFromAddress = false; // the last case: the list gave no name
    QString tvgId;
    QString tvgName;
    QString tvgLogo;
    // Its group-title, else the group the last #EXTGRP line before it
    // opened; empty for a channel in no group.
    QString groupTitle;
    M3uAttributes catchup; // its catch-up attributes, in line order
    // Addresses in file order, each once (the first entry's options win
    // for an address listed twice).
    std::vector<ChannelSource> sources;
    // The media letter of the first entry's URL by classifyMediaType ("m"
    // when no rule knows it), then "f" when that entry is a finite file
    // (a positive #EXTINF duration, except on an HLS ".m3u8" address, which
    // is taken for live); or the flags attribute as written.
    QString flags;
    int line = 0; // where the channel's first entry starts

    QStringList addresses() const { return sourceAddresses(sources); }
};

struct M3uPlaylist
{
    std::vector<M3uChannel> channels;
    int entries = 0;        // entries with a URL
    // #EXTINF lines that no URL followed, and addresses that lead nowhere:
    // none once resolved, a network URL without a host, a line without a
    // letter or digit, a decoration ("=====sudan=====") with no real address
    int skippedEntries = 0;
    bool extended = false;  // the first line was #EXTM3U
    QStringList guideAddresses; // the guides the #EXTM3U header names
};

struct M3uRead
{
    M3uPlaylist playlist;
    QString error; // "line N: ..." when the input is no playlist
    bool ok() const { return error.isEmpty(); }
};

// Reads a playlist. location is where it came from, a file path or a URL:
// relative entries are resolved against it (left as written when empty).
// Text is UTF-8 or UTF-16 with a byte-order mark, UTF-8 without one, or GBK,
// the same decision as the plain list's; lines end at LF, CR LF or CR.
// Binary data, markup (an HTML page served in its place), a stream's own
// playlist (HLS segments) and input without a single entry are errors.
M3uRead readM3uPlaylist(QByteArrayView bytes, const QString &location = {});

// A path or URL whose name ends in .m3u or .m3u8 (a URL's query and
// fragment do not count).
bool hasPlaylistExtension(const QString &pathOrUrl);

// The text's first line, after a byte-order mark and blanks, is #EXTM3U.
bool startsWithExtM3u(QByteArrayView bytes);

// An HLS playlist: the segments or variants of one stream, which a player
// plays as media, not a list of channels.
bool isStreamPlaylist(QByteArrayView bytes);

} // namespace kestova
