#pragma once

#include <QElapsedTimer>
#include <QLoggingCategory>

namespace kestova {

// Where the time of the start-up goes: the moments of its steps (the splash
// and the main window first painted, the start-up sequence's parts), in
// milliseconds since the program object was made. Silent unless asked for
// (QT_LOGGING_RULES="kestova.startup.info=true"); the start-up benchmark
// reads these lines.
Q_DECLARE_LOGGING_CATEGORY(lcStartup)

class StartupTrace final
{
public:
    StartupTrace();

    // Logs "<what> <ms>" now.
    void mark(const char *what);

private:
    QElapsedTimer m_clock;
};

} // namespace kestova
