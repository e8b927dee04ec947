#include "playback/RetryTimer.h"

namespace kestova {

QtRetryTimer::QtRetryTimer()
{
    m_timer.setSingleShot(true);
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
        // The action may start the timer again for its own follow-up.
        auto action = std::exchange(m_action, {});
        if (action)
            action();
    });
}

void QtRetryTimer::start(int milliseconds, std::function<void()> action)
{
    m_action = std::move(action);
    m_timer.start(milliseconds);
}

void QtRetryTimer::cancel()
{
    m_timer.stop();
    m_action = {};
}

} // namespace kestova
