#pragma once

// Which player a path or URL goes to, read from its protocol prefix and file
// extension. The open-media dialog and the playlist reader both ask here, so
// a URL typed into the dialog and the same URL in an imported list play in
// the same player.

#include <QString>

namespace kestova {

// The media type for the input (blanks around it already removed): "m" for
// the first player, "r" for the second, empty when no rule knows it. The
// rules compare lower-cased prefixes and suffixes in a fixed order, and a
// later match overwrites an earlier one.
QString classifyMediaType(const QString &input);

} // namespace kestova
