// The pause of fail-over and reconnect for end-to-end tests: the program's
// own timer with every pause multiplied by a factor, so that a test can walk
// through a whole series of reconnect tries without waiting for the real
// 1 + 2 + 4 + 8 + 8 s.
#pragma once

#include "playback/RetryTimer.h"

#include <cmath>
#include <utility>

namespace kestova::test {

class ScaledRetryTimer final : public RetryTimer
{
public:
    explicit ScaledRetryTimer(double factor) : m_factor(factor) {}

    // A pause of the program as this timer waits it.
    int scaled(int milliseconds) const { return int(std::lround(milliseconds * m_factor)); }

    void start(int milliseconds, std::function<void()> action) override
    {
        m_timer.start(scaled(milliseconds), std::move(action));
    }
    void cancel() override { m_timer.cancel(); }
    bool isPending() const override { return m_timer.isPending(); }

private:
    QtRetryTimer m_timer;
    double m_factor;
};

} // namespace kestova::test
