#pragma once

#include "online/XmltvReader.h"

#include <QString>

#include <atomic>

namespace kestova {

// The size of the pieces a guide file is read in.
inline constexpr qsizetype GuideFilePieceBytes = 256 * 1024;

// Reads a guide file (plain or gzip) piece by piece. A file that cannot be
// opened or read on is reported as such, with what was read before kept;
// stop (may be null) is looked at between pieces and ends the read when set.
// Takes a while for a large file: not for the UI thread.
GuideRead readGuideFile(const QString &path, const GuideWindow &window, const GuideReadOptions &options = {},
                        const std::atomic<bool> *stop = nullptr);

} // namespace kestova
