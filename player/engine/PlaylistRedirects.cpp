#include "engine/PlaylistRedirects.h"

namespace kestova {

void PlaylistRedirects::reset()
{
    m_brought.clear();
    m_loads = 0;
}

const PlaylistRedirects::Brought *PlaylistRedirects::find(qint64 entryId) const
{
    // The latest playlist first: ids are never given twice, but an entry
    // may lie in the range of an older one only if it came from it.
    for (auto it = m_brought.rbegin(); it != m_brought.rend(); ++it) {
        if (entryId >= it->first && entryId - it->first < it->count)
            return &*it;
    }
    return nullptr;
}

bool PlaylistRedirects::redirected(qint64 entryId, qint64 firstId, qint64 count, bool network)
{
    ++m_loads;
    const int depth = this->depth(entryId) + 1;
    if (m_loads > MaxLoads || depth > MaxDepth)
        return false;
    if (count > 0)
        m_brought.push_back({firstId, count, depth, network});
    return true;
}

int PlaylistRedirects::depth(qint64 entryId) const
{
    const Brought *brought = find(entryId);
    return brought ? brought->depth : 0;
}

std::optional<bool> PlaylistRedirects::network(qint64 entryId) const
{
    const Brought *brought = find(entryId);
    return brought ? std::optional<bool>(brought->network) : std::nullopt;
}

} // namespace kestova
