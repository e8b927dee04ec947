#include "QuorvelLogging.h"

namespace quorvel {
// Warnings and above only, and the library emits none: silent by default.
Q_LOGGING_CATEGORY(lcQuorvel, "quorvel", QtWarningMsg)
} // namespace quorvel
