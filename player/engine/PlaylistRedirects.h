#pragma once

#include <QtGlobal>

#include <optional>
#include <vector>

namespace kestova {

// The playlists one start of a source leads the engine through. libmpv
// replaces an entry that turns out to be a playlist (an M3U served as
// media) by the entries it names, ends the entry with "redirect" and plays
// on; a playlist that names itself, or two that name each other, would be
// fetched for ever. This counts how deep each entry lies and how many
// playlists were read since the start, and says when either passes its
// bound. It also keeps whether the entries a playlist brought are network
// sources, as the playlist was.
class PlaylistRedirects
{
public:
    // As deep as the "m" player's own metafiles may nest.
    static constexpr int MaxDepth = 5;
    // Playlists read for one start, however they nest.
    static constexpr int MaxLoads = 16;

    // A new start: nothing read yet.
    void reset();

    // The entry was a playlist and gave way to count entries numbered from
    // firstId on (count 0: the engine did not say which). False once that
    // passes a bound: the start has to end there.
    bool redirected(qint64 entryId, qint64 firstId, qint64 count, bool network);

    // How many playlists lie above the entry (0 for a source given directly).
    int depth(qint64 entryId) const;
    // For an entry a playlist brought, whether it is a network source.
    std::optional<bool> network(qint64 entryId) const;
    int loads() const { return m_loads; }

private:
    struct Brought
    {
        qint64 first;
        qint64 count;
        int depth;
        bool network;
    };
    const Brought *find(qint64 entryId) const;

    std::vector<Brought> m_brought; // at most MaxLoads
    int m_loads = 0;
};

} // namespace kestova
