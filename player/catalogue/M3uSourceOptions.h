#pragma once

// The HTTP options of a playlist entry, in every form playlists give them:
//   #EXTVLCOPT:http-user-agent=... / http-referrer=... / http-referer=... /
//   http-origin=...                  lines before the entry's address
//   #KODIPROP:inputstream.adaptive.stream_headers=Name=value&Name=value
//   (also manifest_headers, common_headers) lines before the address
//   user-agent="..." (and referrer="...") attributes of its #EXTINF line
//   address|Name=value&Name=value    options after the address, each value
//                                    percent-encoded
// Later forms win: attributes, then option lines in file order, then the
// options after the address.

#include "catalogue/ChannelSource.h"
#include "catalogue/M3uAttributes.h"

#include <QString>
#include <QStringView>

#include <optional>

namespace kestova {

// Reads an #EXTVLCOPT or #KODIPROP line into options. True when the line is
// one of those two tags, whether or not it set anything (options the player
// has no use for, such as network caching or DRM keys, set nothing).
bool readSourceOptionLine(const QString &line, SourceOptions &options);

// The options of an #EXTINF line's attributes.
SourceOptions attributeSourceOptions(const M3uAttributes &attributes);

struct M3uAddressLine
{
    QString address;
    SourceOptions options;
};

// An address line with the options after its '|' split off. A '|' counts
// only when everything after it reads as a header list; otherwise (a file
// name with a '|' in it) the line is all address.
M3uAddressLine splitAddressLine(const QString &line);

// "Name=value&Name=value" with percent-encoded values, as the '|' form and
// #KODIPROP give it; nothing when a part is no name=value pair.
std::optional<SourceOptions> readHeaderList(QStringView text);

// Headers in that form, every value percent-encoded.
QString writeHeaderList(const std::vector<HttpHeader> &headers);

} // namespace kestova
