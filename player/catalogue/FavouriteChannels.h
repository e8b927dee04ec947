#pragma once

// The user's favourite channels: an ordered list the user fills from a
// channel's menu and reorders by dragging, kept between runs in the settings
// store. Entries are channel identities, so they survive a list update or a
// playlist refresh that numbers the channels anew (see placeChannels).

#include "catalogue/ChannelIdentity.h"

#include <optional>
#include <span>
#include <vector>

namespace kestova {

class SettingsStore;

inline const QString FavouriteChannelsKey = QStringLiteral("Channels/Favourites");

// A favourite as the list shown now has it.
struct PlacedFavourite
{
    int entry = 0;  // its place in FavouriteChannels::entries()
    int number = 0; // its channel number in the list
    friend bool operator==(const PlacedFavourite &, const PlacedFavourite &) = default;
};

class FavouriteChannels
{
public:
    FavouriteChannels() = default;
    explicit FavouriteChannels(std::vector<ChannelIdentity> entries);

    // Every favourite in the user's order, those the list shown now lacks
    // among them.
    const std::vector<ChannelIdentity> &entries() const { return m_entries; }
    bool contains(const ChannelIdentity &channel) const;

    // Adds the channel at the end; false when it is a favourite already.
    bool add(const ChannelIdentity &channel);
    // False when it is not a favourite.
    bool remove(const ChannelIdentity &channel);
    bool removeAt(int entry);
    // Moves the entry at `from` so that it stands at `to` (both places in
    // entries()), the others keeping their order; false, and nothing moved,
    // when either lies outside.
    bool move(int from, int to);

    // The favourites the list holds, in the user's order, with their channel
    // numbers; a favourite found renamed or with a new first source takes
    // the channel's identity. Call after every change of the list, before
    // contains() is asked about its channels.
    std::vector<PlacedFavourite> placeIn(std::span<const ChannelIdentity> list);

private:
    std::optional<std::size_t> find(const ChannelIdentity &channel) const;

    std::vector<ChannelIdentity> m_entries;
};

// Missing or unreadable settings give no favourites.
FavouriteChannels readFavouriteChannels(const SettingsStore &store);
// Writes them and pushes them out; false when the store could not.
bool writeFavouriteChannels(SettingsStore &store, const FavouriteChannels &favourites);

} // namespace kestova
