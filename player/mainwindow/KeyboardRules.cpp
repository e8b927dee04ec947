#include "mainwindow/KeyboardRules.h"

namespace kestova::keys {

std::optional<int> steppedChannel(int current, int step, int count)
{
    if (count <= 0)
        return std::nullopt;
    if (current < 1 || current > count)
        return step > 0 ? 1 : count;
    // 0-based arithmetic that stays positive for any step.
    const long long zeroBased = ((long long)(current - 1) + step) % count;
    return int((zeroBased + count) % count) + 1;
}

ChannelNumberEntry::Typed ChannelNumberEntry::type(int digit, qint64 nowMs, int channelCount)
{
    if (m_number > 0 && nowMs - m_lastMs > PauseMs)
        m_number = 0;
    m_lastMs = nowMs;
    // A number beyond any list is not grown further.
    if (m_number <= 100000)
        m_number = m_number * 10 + digit;
    Typed typed{m_number, false};
    // No digit could follow when ten times the number is past the list.
    if (m_number > 0 && (long long)m_number * 10 > channelCount) {
        typed.complete = true;
        m_number = 0;
    }
    return typed;
}

std::optional<int> ChannelNumberEntry::finish()
{
    if (m_number <= 0)
        return std::nullopt;
    const int number = m_number;
    m_number = 0;
    return number;
}

} // namespace kestova::keys
