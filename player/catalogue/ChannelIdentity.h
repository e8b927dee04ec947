#pragma once

// What names one channel across list updates and playlist refreshes, where
// its number changes: a playlist's tvg-id when the channel has one, else its
// name together with its first source. Favourites and recent channels are
// kept by it.

#include "catalogue/ChannelCatalogue.h"

#include <QString>

#include <optional>
#include <span>
#include <vector>

namespace kestova {

struct ChannelIdentity
{
    QString tvgId;       // a playlist's tvg-id; empty for the maker's list
    QString name;        // as the list has it
    QString firstSource; // the channel's first source, trimmed
    friend bool operator==(const ChannelIdentity &, const ChannelIdentity &) = default;
};

// A catalogue channel's identity (the maker's list has no tvg-id).
ChannelIdentity channelIdentity(const Channel &channel);
// The identities of the catalogue's channels, channel k at k - 1.
std::vector<ChannelIdentity> channelIdentities(const ChannelCatalogue &catalogue);

// Whether two identities are one channel: the same tvg-id when both have
// one; otherwise the same name (as foldForMatching compares names: the list's
// U+3000 word breaks, case and width do not matter) and the same first
// source.
bool sameChannel(const ChannelIdentity &a, const ChannelIdentity &b);

// Where kept channels are in a new list. An identity is found, in this order:
//   1. by its tvg-id, when it has one and a channel of the list has it;
//   2. by its name and first source together;
//   3. a channel that was renamed or whose first source changed: the only
//      channel of the list with the same name, else the only channel with
//      the same first source.
// The exact finds (1, 2) of all kept identities are made before any of 3,
// and no two kept identities are given the same channel, so that a kept
// channel that left the list does not take a channel another one holds.
// A found identity becomes the channel's own, so it follows the rename on
// into later lists; one not found is kept as it was (the channel may come
// back, as when a playlist refresh fails once) and has no number.
// Returns, for each kept identity, its channel number (list position + 1).
std::vector<std::optional<int>> placeChannels(std::vector<ChannelIdentity> &kept,
                                              std::span<const ChannelIdentity> list);

// Kept identities as settings text (a JSON array) and back. A text that is
// not such an array gives none; entries without a name, source or tvg-id
// are skipped.
QString identitiesToText(const std::vector<ChannelIdentity> &identities);
std::vector<ChannelIdentity> identitiesFromText(const QString &text);

} // namespace kestova
