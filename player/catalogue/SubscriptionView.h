#pragma once

// What the channel list shows of a subscription: its playlist's channels as
// catalogue channels, view by view (the whole playlist by its groups, or one
// group of a playlist too big for one view).

#include "catalogue/Channel.h"
#include "catalogue/ChannelGroups.h"
#include "catalogue/M3uPlaylist.h"
#include "platform/LocaleRule.h"

#include <QString>

#include <vector>

namespace kestova {

// The channel of a playlist as the players start it: its name, addresses,
// flags and each source's HTTP options, its group's caption and logo. A
// playlist the user chose plays any local file, as the user's own list does.
Channel subscriptionChannel(const M3uChannel &channel, const QString &groupCaption);

// The channels a view shows, section after section.
std::vector<Channel> viewChannels(const M3uPlaylist &playlist, const ChannelView &view, const LocaleRule &rule);

// The key a view is shown under: the subscription's id, then the view's index.
QString subscriptionViewKey(const QString &id, int view);
// The parts of a key; false for the maker's catalogue's (empty) or another.
bool readSubscriptionViewKey(const QString &key, QString *id, int *view);

} // namespace kestova
