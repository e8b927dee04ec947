/*
 * Keeps the favourites as an ordered list of channel identities in which no two match by
 * sameChannel, because the constructor and add both test through find, which compares with
 * sameChannel rather than ==. Places given to removeAt and move are indices into entries(), and
 * placeIn hands the entries to placeChannels. The settings store holds the whole list as one
 * string under FavouriteChannelsKey.
 */
#include "catalogue/FavouriteChannels.h"

#include "platform/SettingsStore.h"

#include <algorithm>

namespace kestova {

FavouriteChannels::FavouriteChannels(std::vector<ChannelIdentity> entries)
{
    // Kept settings edited by hand may name a channel twice.
    for (ChannelIdentity &entry : entries)
        add(entry);
}

std::optional<std::size_t> FavouriteChannels::find(const ChannelIdentity &channel) const
{
    const auto it = std::find_if(m_entries.begin(), m_entries.end(),
                                 [&](const ChannelIdentity &e) { return sameChannel(e, channel); });
    return it == m_entries.end() ? std::nullopt : std::optional(std::size_t(it - m_entries.begin()));
}

bool FavouriteChannels::contains(const ChannelIdentity &channel) const
{
    return find(channel).has_value();
}

bool FavouriteChannels::add(const ChannelIdentity &channel)
{
    if (contains(channel))
        return false;
    m_entries.push_back(channel);
    return true;
}

bool FavouriteChannels::remove(const ChannelIdentity &channel)
{
    const auto at = find(channel);
    // && short-circuits, so a channel that is not a favourite returns false without calling
    // removeAt.
    return at && removeAt(int(*at));
}

bool FavouriteChannels::removeAt(int entry)
{
    if (entry < 0 || entry >= int(m_entries.size()))
        return false;
    m_entries.erase(m_entries.begin() + entry);
    return true;
}

bool FavouriteChannels::move(int from, int to)
{
    const int n = int(m_entries.size());
    if (from < 0 || from >= n || to < 0 || to >= n)
        return false;
    // Either rotation shifts one entry across the span between the two places: with A B C D,
    // move(1, 3) rotates [1, 4) to give A C D B, and move(3, 1) rotates [1, 4) the other way to
    // give A D B C. When from == to, nothing moves but the call still returns true.
    const auto first = m_entries.begin();
    if (from < to)
        std::rotate(first + from, first + from + 1, first + to + 1);
    else if (from > to)
        std::rotate(first + to, first + from, first + from + 1);
    return true;
}

std::vector<PlacedFavourite> FavouriteChannels::placeIn(std::span<const ChannelIdentity> list)
{
    const std::vector<std::optional<int>> numbers = placeChannels(m_entries, list);
    std::vector<PlacedFavourite> placed;
    // numbers[i] is read as the channel number of entry i; entries with no number are left out.
    for (int i = 0; i < int(numbers.size()); ++i) {
        if (numbers[std::size_t(i)])
            placed.push_back({i, *numbers[std::size_t(i)]});
    }
    return placed;
}

FavouriteChannels readFavouriteChannels(const SettingsStore &store)
{
    const std::optional<QVariant> value = store.value(FavouriteChannelsKey);
    // A missing key, or a value that is not a string, gives an empty list.
    if (!SettingsStore::isString(value))
        return {};
    return FavouriteChannels(identitiesFromText(value->toString()));
}

bool writeFavouriteChannels(SettingsStore &store, const FavouriteChannels &favourites)
{
    store.setString(FavouriteChannelsKey, identitiesToText(favourites.entries()));
    return store.sync();
}

} // namespace kestova
