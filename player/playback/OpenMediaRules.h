#pragma once

// How the open-media dialog reads what the user typed: which player a path
// or URL goes to (classifyMediaType, shared with the playlist reader), and
// whether it is a file on this computer.

#include "catalogue/MediaTypeRules.h"

#include <QString>

#include <functional>

namespace kestova {

// Whether the input names a file on this computer, which makes it on-demand
// (stop pauses, the progress bar is drawn): a path on one of the drives
// c:..n: or z:, or, as paths are written here, an absolute path or a file:
// URL of a file that exists.
bool isLocalMediaFile(const QString &input, const std::function<bool(const QString &)> &fileExists);

} // namespace kestova
