#pragma once

// The channels the user started last, most recent first, each once, at most
// ten, kept between runs in the settings store. The first is the channel
// watched last, which a new run can go back to.

#include "catalogue/ChannelIdentity.h"

#include <optional>
#include <span>
#include <vector>

namespace kestova {

class SettingsStore;

inline const QString RecentChannelsKey = QStringLiteral("Channels/Recent");

class RecentChannels
{
public:
    static constexpr int Capacity = 10;

    RecentChannels() = default;
    // Kept entries as read; repeats after the first and any past the tenth
    // are dropped.
    explicit RecentChannels(const std::vector<ChannelIdentity> &entries);

    const std::vector<ChannelIdentity> &entries() const { return m_entries; }
    // The channel started last, if any.
    std::optional<ChannelIdentity> last() const;

    // A channel was started: it moves to the front (or comes in there), and
    // the oldest leaves when there are more than ten.
    void started(const ChannelIdentity &channel);

    // The channel numbers of the entries the list holds, most recent first;
    // entries found renamed take the channel's identity (as favourites do).
    std::vector<int> placeIn(std::span<const ChannelIdentity> list);

private:
    std::vector<ChannelIdentity> m_entries;
};

RecentChannels readRecentChannels(const SettingsStore &store);
bool writeRecentChannels(SettingsStore &store, const RecentChannels &recent);

} // namespace kestova
