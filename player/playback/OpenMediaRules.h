#pragma once

// How the open-media dialog reads what the user typed: which player a path
// or URL goes to, and whether it is a file on this computer.

#include <QString>

#include <functional>

namespace kestova {

// The media type for the input (blanks around it already removed): "m" for
// the first player, "r" for the second, empty when no rule knows it. The
// rules compare lower-cased prefixes and suffixes in a fixed order, and a
// later match overwrites an earlier one.
QString classifyMediaType(const QString &input);

// Whether the input names a file on this computer, which makes it on-demand
// (stop pauses, the progress bar is drawn): a path on one of the drives
// c:..n: or z:, or, as paths are written here, an absolute path or a file:
// URL of a file that exists.
bool isLocalMediaFile(const QString &input, const std::function<bool(const QString &)> &fileExists);

} // namespace kestova
