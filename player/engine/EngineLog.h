#pragma once

#include <QLoggingCategory>

namespace kestova {

// The engine's diagnostics: libmpv's log lines, the loads, the state changes
// and the failure class chosen. Silent unless asked for, for example with
// QT_LOGGING_RULES="kestova.*=true" when a channel does not play.
Q_DECLARE_LOGGING_CATEGORY(lcEngine)

} // namespace kestova
