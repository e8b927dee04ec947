#pragma once

#include <optional>
#include <vector>

namespace kestova {

// Which source of a channel plays next when the one playing fails: each
// source is tried once per channel start, the ones after the failed source
// first, then those before it (a source the user picked counts as tried).
class FailOverPolicy
{
public:
    // The pause between the error text and the next source.
    static constexpr int DelayMs = 1500;

    // A channel with that many sources started on its first one.
    void channelStarted(int sourceCount);
    // A channel with that many sources started with none on yet (its
    // sources race for the start; the winner is chosen later).
    void channelRaced(int sourceCount);
    // Source index (0-based) is playing now, by the user's choice or ours.
    void sourceChosen(int index);
    // Nothing of a channel plays any more (a reset, an opened file).
    void clear();

    // The source to try after the current one failed; nothing when every
    // source has had its try.
    std::optional<int> nextSource() const;
    int current() const { return m_current; }

private:
    std::vector<bool> m_tried;
    int m_current = -1;
};

} // namespace kestova
