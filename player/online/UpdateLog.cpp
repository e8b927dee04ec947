#include "online/UpdateLog.h"

namespace kestova {

// Critical is never used here, so nothing shows by default.
Q_LOGGING_CATEGORY(lcUpdate, "kestova.update", QtCriticalMsg)

} // namespace kestova
