#pragma once

#include <QElapsedTimer>
#include <QLoggingCategory>

class QWidget;

namespace kestova {

// Where the time of the start-up goes: the moments the splash and the main
// window are first painted and the start-up sequence begins, in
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
    // Logs "<what> painted <ms>" once the widget's first paint is done.
    void watchFirstPaint(QWidget *widget, const char *what);

private:
    QElapsedTimer m_clock;
};

} // namespace kestova
