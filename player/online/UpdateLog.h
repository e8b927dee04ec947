#pragma once

#include <QLoggingCategory>

namespace kestova {

// Diagnostics of the channel-list update, silent unless asked for, e.g.
// QT_LOGGING_RULES="kestova.update.info=true;kestova.update.warning=true".
Q_DECLARE_LOGGING_CATEGORY(lcUpdate)

} // namespace kestova
