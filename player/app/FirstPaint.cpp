/*
 * Runs a callback once, after a widget's first paint or after a deadline if that comes first,
 * through a watcher object parented to the widget, and tells the callback which of the two fired.
 * If the widget is destroyed first, the watcher goes with it and the callback never runs.
 */
#include "app/FirstPaint.h"

#include <QEvent>
#include <QMetaObject>
#include <QTimer>
#include <QWidget>

namespace kestova {

namespace {

// A child of the widget: it goes with the widget, or with its one call.
class FirstPaintWatch final : public QObject
{
public:
    FirstPaintWatch(QWidget &widget, std::function<void(bool)> then, int latestMs)
        : QObject(&widget), m_then(std::move(then))
    {
        widget.installEventFilter(this);
        // A negative latestMs means there is no deadline, so only a paint runs the callback.
        if (latestMs >= 0)
            QTimer::singleShot(latestMs, this, [this] { run(false); });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            // Queued, so the callback runs after the paint event has been handled rather than from
            // inside it.
            QMetaObject::invokeMethod(this, [this] { run(true); }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    void run(bool painted)
    {
        // A second trigger, such as a paint after the deadline or the other way round, finds the
        // callback already gone and does nothing.
        if (!m_then)
            return;
        parent()->removeEventFilter(this);
        std::exchange(m_then, nullptr)(painted);
        deleteLater();
    }

    std::function<void(bool)> m_then;
};

} // namespace

void afterFirstPaint(QWidget &widget, std::function<void(bool painted)> then, int latestMs)
{
    new FirstPaintWatch(widget, std::move(then), latestMs);
}

} // namespace kestova
