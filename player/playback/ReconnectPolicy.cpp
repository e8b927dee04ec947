/*
 * Hands out the next pause from DelaysMs and restarts the count once they run out.
 */
#include "playback/ReconnectPolicy.h"

namespace kestova {

std::optional<int> ReconnectPolicy::nextDelayMs()
{
    if (m_attempt >= MaxAttempts) {
        m_attempt = 0;
        return std::nullopt;
    }
    return DelaysMs[std::size_t(m_attempt++)];
}

} // namespace kestova
