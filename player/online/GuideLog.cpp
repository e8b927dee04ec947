#include "online/GuideLog.h"

namespace kestova {

// Critical is never used here, so nothing shows by default.
Q_LOGGING_CATEGORY(lcGuide, "kestova.guide", QtCriticalMsg)

} // namespace kestova
