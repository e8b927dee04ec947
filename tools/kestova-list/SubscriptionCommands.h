#pragma once

// kestova-list's commands over the player's subscriptions (in the per-user
// data folder, where the player keeps them) and over playlists as the
// player reads them. Each returns the tool's exit status.

#include <QString>

namespace kestova::listtool {

// Subscribes to a playlist file or URL (its copy replaced when subscribed
// already); an empty name gives the default one.
int subscribe(const QString &fileOrUrl, const QString &name);
// One line per subscription: id, name, channels, refreshed (UTC), origin,
// separated by tabs.
int listSubscriptions();
int renameSubscription(const QString &which, const QString &name);
int unsubscribe(const QString &which);
// Takes one subscription's playlist again, or every one's when which is
// empty; a failure keeps the copy.
int refreshSubscriptions(const QString &which);
// The subscription's playlist with every kept field, to a file or stdout.
int exportSubscription(const QString &which, const QString &outputPath);
// What a playlist holds as the player would read it: channels, sources,
// options, groups and how the channel list would show them.
int inspectPlaylist(const QString &fileOrUrl);

} // namespace kestova::listtool
