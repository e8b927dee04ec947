#pragma once

// The catalogue as an extended M3U, for other players: every source of a
// channel is an entry, and a channel's entries share one tvg-id, so a player
// that groups by id (and this program's import) sees one channel with its
// sub-channels again.

#include "catalogue/Channel.h"
#include "catalogue/M3uPlaylist.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace kestova {

// UTF-8, LF line ends. Names show spaces where the plain list keeps its word
// break; the flags travel in the flags attribute; sources that are paths
// relative to the program directory are written as absolute paths.
QByteArray writeM3uPlaylist(const std::vector<Channel> &channels, const QString &programDirectory);

// A playlist as it was read, every kept field written back so that reading
// the text gives the same playlist again: the header's guide addresses; per
// source an entry with the channel's tvg-id, tvg-name, tvg-logo,
// group-title, catch-up attributes and flags, its title (none when the name
// was made from the address), the source's user agent, referrer and origin
// as #EXTVLCOPT lines and any other header in a #KODIPROP line. UTF-8, LF.
QByteArray writePlaylistM3u(const M3uPlaylist &playlist);

} // namespace kestova
