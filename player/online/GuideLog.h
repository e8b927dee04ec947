#pragma once

#include <QLoggingCategory>

namespace kestova {

// Diagnostics of the programme guide (fetches, reads, what was skipped),
// silent unless asked for: QT_LOGGING_RULES="kestova.guide*=true".
Q_DECLARE_LOGGING_CATEGORY(lcGuide)

} // namespace kestova
