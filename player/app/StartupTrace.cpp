/*
 * Logs start-up step names with the milliseconds elapsed since the trace was made.
 */
#include "app/StartupTrace.h"

namespace kestova {

Q_LOGGING_CATEGORY(lcStartup, "kestova.startup", QtWarningMsg)

StartupTrace::StartupTrace()
{
    m_clock.start();
}

void StartupTrace::mark(const char *what)
{
    qCInfo(lcStartup, "%s %.1f", what, m_clock.nsecsElapsed() / 1e6);
}

} // namespace kestova
