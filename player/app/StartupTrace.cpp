#include "app/StartupTrace.h"

#include <QEvent>
#include <QMetaObject>
#include <QWidget>

namespace kestova {

Q_LOGGING_CATEGORY(lcStartup, "kestova.startup", QtWarningMsg)

namespace {
constexpr char kWhatProperty[] = "kestova.startup.what";
}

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
    widget->setProperty(kWhatProperty, QByteArray(what));
    widget->installEventFilter(this);
}

bool StartupTrace::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Paint) {
        watched->removeEventFilter(this);
        const QByteArray what = watched->property(kWhatProperty).toByteArray() + " painted";
        // After the paint and the flush that follows it in the same pass.
        QMetaObject::invokeMethod(
            this, [this, what] { mark(what.constData()); }, Qt::QueuedConnection);
    }
    return false;
}

} // namespace kestova
