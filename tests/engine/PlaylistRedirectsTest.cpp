// How far one start of a source may lead the engine through playlists: the
// depth of each entry, the loads since the start, and what the entries a
// playlist brought inherit from it.
#include "engine/PlaylistRedirects.h"

#include <gtest/gtest.h>

using namespace kestova;

TEST(PlaylistRedirects, APlaylistNamingItselfEndsAtTheDepthBound)
{
    PlaylistRedirects r;
    // Entry 1 is the source; each playlist brings one entry, itself again.
    qint64 entry = 1;
    int taken = 0;
    while (r.redirected(entry, entry + 1, 1, true)) {
        ++entry;
        ++taken;
        ASSERT_LE(taken, PlaylistRedirects::MaxDepth) << "never ends";
    }
    EXPECT_EQ(taken, PlaylistRedirects::MaxDepth);
    EXPECT_EQ(r.depth(entry), PlaylistRedirects::MaxDepth);
    EXPECT_EQ(r.loads(), PlaylistRedirects::MaxDepth + 1);
}

TEST(PlaylistRedirects, ManyShallowPlaylistsEndAtTheLoadBound)
{
    PlaylistRedirects r;
    // The source brings 100 entries (2..101), each of them a playlist of one.
    ASSERT_TRUE(r.redirected(1, 2, 100, true));
    int taken = 1;
    for (qint64 entry = 2; entry <= 101; ++entry) {
        if (!r.redirected(entry, 1000 + entry, 1, true))
            break;
        ++taken;
        EXPECT_EQ(r.depth(1000 + entry), 2);
    }
    EXPECT_EQ(taken, PlaylistRedirects::MaxLoads);
}

TEST(PlaylistRedirects, DepthAndNetworkFollowTheEntriesAPlaylistBrought)
{
    PlaylistRedirects r;
    EXPECT_EQ(r.depth(7), 0);
    EXPECT_FALSE(r.network(7).has_value());

    ASSERT_TRUE(r.redirected(1, 10, 3, true)); // a network playlist: 10, 11, 12
    ASSERT_TRUE(r.redirected(11, 20, 2, false));
    EXPECT_EQ(r.depth(10), 1);
    EXPECT_EQ(r.depth(12), 1);
    EXPECT_EQ(r.depth(13), 0);
    EXPECT_EQ(r.depth(21), 2);
    EXPECT_EQ(r.network(12), std::optional<bool>(true));
    EXPECT_EQ(r.network(20), std::optional<bool>(false));

    // A new start forgets it all.
    r.reset();
    EXPECT_EQ(r.loads(), 0);
    EXPECT_EQ(r.depth(21), 0);
    EXPECT_FALSE(r.network(12).has_value());
}

TEST(PlaylistRedirects, WithoutTheEntriesNamedOnlyTheLoadsAreBounded)
{
    PlaylistRedirects r;
    int taken = 0;
    while (r.redirected(1, 0, 0, true) && taken <= PlaylistRedirects::MaxLoads)
        ++taken;
    EXPECT_EQ(taken, PlaylistRedirects::MaxLoads);
}
