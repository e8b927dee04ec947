#pragma once

// A playlist's channels by group, and the views the channel list shows of
// them: a view holds at most MaxChannels channel buttons, as the maker's
// catalogue does, so a bigger playlist is shown one group at a time.

#include "catalogue/M3uPlaylist.h"
#include "platform/LocaleRule.h"

#include <QString>

#include <vector>

namespace kestova {

struct ChannelGroup
{
    QString title;             // as the playlist names it; empty for the channels in none
    std::vector<int> channels; // indices into the playlist's channels, in playlist order

    bool ungrouped() const { return title.isEmpty(); }
};

// The groups in the order the playlist first names them; the channels in no
// group form one group too, where the first of them stands.
std::vector<ChannelGroup> groupChannels(const std::vector<M3uChannel> &channels);

// A group's caption: its title, or for the channels in no group "未分组"
// (converted on a Taiwan system; "No group" elsewhere).
QString groupCaption(const ChannelGroup &group, const LocaleRule &rule);

// What one view shows.
struct ChannelView
{
    std::vector<ChannelGroup> sections; // the groups shown, each with the channels it shows
    int hiddenChannels = 0;             // channels of a group over MaxChannels left out

    int channelCount() const;
};

struct PlaylistViews
{
    std::vector<ChannelGroup> groups;
    // More channels than one view holds: each group is a view of its own.
    bool byGroup = false;

    int count() const { return byGroup ? int(groups.size()) : 1; }
    // The whole playlist by its groups (index 0), or when shown by group
    // the group of that index, its first MaxChannels channels. An index
    // outside gives an empty view.
    ChannelView view(int index) const;
};

PlaylistViews planPlaylistViews(const std::vector<M3uChannel> &channels);

// The status line's word on a view that leaves channels out; empty when it
// leaves none.
QString hiddenChannelsText(int hidden, const LocaleRule &rule);

} // namespace kestova
