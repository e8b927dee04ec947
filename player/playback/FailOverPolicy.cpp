/*
 * Records which of a channel's sources were tried since it started and which untried one follows
 * the current, wrapping past the last. A start or race resets the record, and each chosen source
 * marks itself.
 */
#include "playback/FailOverPolicy.h"

namespace kestova {

void FailOverPolicy::channelStarted(int sourceCount)
{
    channelRaced(sourceCount);
    sourceChosen(0);
}

void FailOverPolicy::channelRaced(int sourceCount)
{
    m_tried.assign(std::size_t(std::max(0, sourceCount)), false);
    m_current = -1;
}

void FailOverPolicy::sourceChosen(int index)
{
    if (index < 0 || index >= int(m_tried.size()))
        return;
    m_tried[std::size_t(index)] = true;
    m_current = index;
}

void FailOverPolicy::clear()
{
    m_tried.clear();
    m_current = -1;
}

std::optional<int> FailOverPolicy::nextSource() const
{
    const int n = int(m_tried.size());
    if (m_current < 0)
        return std::nullopt;
    // Step starts at 1 so the current source is skipped: current 2 of 4 with 0 and 2 tried gives
    // 3.
    for (int step = 1; step < n; ++step) {
        const int k = (m_current + step) % n;
        if (!m_tried[std::size_t(k)])
            return k;
    }
    return std::nullopt;
}

} // namespace kestova
