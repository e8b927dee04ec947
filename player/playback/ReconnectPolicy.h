#pragma once

#include <array>
#include <optional>

namespace kestova {

// When to open a live source again after it broke off: five tries, after
// pauses of 1, 2, 4, 8 and 8 seconds. A try that reaches playback ends the
// series; the next break starts a new one.
class ReconnectPolicy
{
public:
    static constexpr std::array<int, 5> DelaysMs{1000, 2000, 4000, 8000, 8000};
    static constexpr int MaxAttempts = int(DelaysMs.size());

    // The source failed (it broke off, or a try of the series failed): the
    // pause before the next try, which becomes attempt(); nothing once the
    // five tries are used up (the series is over then).
    std::optional<int> nextDelayMs();
    // The try reached playback, or the user chose something else.
    void reset() { m_attempt = 0; }

    // The try scheduled last (1..5); 0 outside a series.
    int attempt() const { return m_attempt; }
    bool inProgress() const { return m_attempt > 0; }

private:
    int m_attempt = 0;
};

} // namespace kestova
