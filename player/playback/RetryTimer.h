#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

namespace kestova {

// One pending action after a pause: the next source of a fail-over, the
// next try of a reconnect. Starting it again replaces what was pending.
// Tests drive a manual one; the program uses QtRetryTimer.
class RetryTimer
{
public:
    virtual ~RetryTimer() = default;
    virtual void start(int milliseconds, std::function<void()> action) = 0;
    virtual void cancel() = 0;
    virtual bool isPending() const = 0;
};

// Over a single-shot QTimer on the UI thread.
class QtRetryTimer final : public RetryTimer
{
public:
    QtRetryTimer();
    void start(int milliseconds, std::function<void()> action) override;
    void cancel() override;
    bool isPending() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
    std::function<void()> m_action;
};

} // namespace kestova
