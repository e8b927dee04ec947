#include "app/StartupTrace.h"

#include "app/FirstPaint.h"

#include <QByteArray>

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

void StartupTrace::watchFirstPaint(QWidget *widget, const char *what)
{
    if (!lcStartup().isInfoEnabled())
        return;
    afterFirstPaint(*widget, [this, what = QByteArray(what) + " painted"](bool) { mark(what.constData()); });
}

} // namespace kestova
