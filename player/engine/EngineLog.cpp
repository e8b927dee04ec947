/*
 * Defines the category; only warnings and worse show unless enabled.
 */
#include "engine/EngineLog.h"

namespace kestova {

Q_LOGGING_CATEGORY(lcEngine, "kestova.engine", QtWarningMsg)

} // namespace kestova
