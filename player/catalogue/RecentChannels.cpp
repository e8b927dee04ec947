/*
 * Keeps the recently started channels in a vector, most recent at the front. No two entries are
 * the same channel by sameChannel, and there are never more than Capacity (10). The constructor
 * and started both keep that rule. readRecentChannels and writeRecentChannels carry the list
 * through the settings store as text under RecentChannelsKey.
 */
#include "catalogue/RecentChannels.h"

#include "platform/SettingsStore.h"

#include <algorithm>

namespace kestova {

RecentChannels::RecentChannels(const std::vector<ChannelIdentity> &entries)
{
    for (const ChannelIdentity &entry : entries) {
        // Counts kept entries, so repeats do not use up room: twelve entries with two repeats
        // among them still keep ten different channels.
        if (int(m_entries.size()) == Capacity)
            break;
        const bool seen = std::any_of(m_entries.begin(), m_entries.end(),
                                      [&](const ChannelIdentity &e) { return sameChannel(e, entry); });
        if (!seen)
            m_entries.push_back(entry);
    }
}

std::optional<ChannelIdentity> RecentChannels::last() const
{
    return m_entries.empty() ? std::nullopt : std::optional(m_entries.front());
}

void RecentChannels::started(const ChannelIdentity &channel)
{
    // Any earlier copy goes first, so the channel appears once: [A, B, C] after started(B) is [B,
    // A, C].
    std::erase_if(m_entries, [&](const ChannelIdentity &e) { return sameChannel(e, channel); });
    m_entries.insert(m_entries.begin(), channel);
    if (int(m_entries.size()) > Capacity)
        m_entries.resize(std::size_t(Capacity));
}

std::vector<int> RecentChannels::placeIn(std::span<const ChannelIdentity> list)
{
    std::vector<int> numbers;
    // Entries that placeChannels finds no place for are dropped, so the result can be shorter than
    // the entries.
    for (const std::optional<int> &number : placeChannels(m_entries, list)) {
        if (number)
            numbers.push_back(*number);
    }
    return numbers;
}

RecentChannels readRecentChannels(const SettingsStore &store)
{
    const std::optional<QVariant> value = store.value(RecentChannelsKey);
    // A missing or non-string value gives an empty list rather than an error.
    if (!SettingsStore::isString(value))
        return {};
    return RecentChannels(identitiesFromText(value->toString()));
}

bool writeRecentChannels(SettingsStore &store, const RecentChannels &recent)
{
    store.setString(RecentChannelsKey, identitiesToText(recent.entries()));
    // The result is what sync reports, after the text has been set.
    return store.sync();
}

} // namespace kestova
