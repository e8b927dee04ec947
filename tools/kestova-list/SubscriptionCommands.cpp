/*
 * Carries out kestova-list's subscription commands and its inspect command, each returning the
 * exit status that main passes on. Every subscription command first loads the on-disk store
 * through loadStore, which reports unreadable records as warnings and carries on. It then resolves
 * the user's id, name or origin through named and makes one store call: add, rename, remove, read,
 * or a refresh through refreshSubscriptionNow. Playlists come from standard input through
 * readInput, or from a file or URL through loadPlaylist with a fetcher bounded by
 * playlistFetchLimits. Listings, exports and inspect reports go to standard output, and reports of
 * what changed go to standard error.
 */
#include "SubscriptionCommands.h"

#include "ToolIo.h"

#include "catalogue/ChannelCatalogue.h"
#include "catalogue/ChannelGroups.h"
#include "catalogue/M3uWriting.h"
#include "catalogue/PlaylistSource.h"
#include "catalogue/SubscriptionRefresh.h"
#include "catalogue/SubscriptionStore.h"

namespace kestova::listtool {

namespace {

// The player's subscriptions as they are on disk now; records that cannot
// be read are named as warnings.
SubscriptionStore loadStore()
{
    SubscriptionStore store(SubscriptionStore::defaultFolder());
    // A store with unreadable records is still returned, so each command works on the records that
    // did load instead of failing outright.
    for (const QString &problem : store.load())
        printError(QStringLiteral("warning: ") + problem);
    return store;
}

// The subscription a command names, or nothing after saying why.
const Subscription *named(const SubscriptionStore &store, const QString &which)
{
    const Subscription *subscription = store.lookUp(which);
    // A null result is reported here with a pointer to the listing command, so callers only return
    // ExitBadInput and print nothing more.
    if (!subscription)
        printError(QStringLiteral("no single subscription is named \"%1\" (kestova-list subscriptions lists them)")
                       .arg(which));
    return subscription;
}

PlaylistBytes load(const QString &fileOrUrl)
{
    // "-" is read whole from standard input; any other argument is handed to loadPlaylist with a
    // size- and time-bounded fetcher.
    if (fileOrUrl == QLatin1StringView("-")) {
        PlaylistBytes loaded;
        // On failure readInput has already written the reason into loaded.error, and bytes stay
        // empty.
        if (const auto bytes = readInput(fileOrUrl, &loaded.error))
            loaded.bytes = *bytes;
        return loaded;
    }
    HttpUrlFetcher fetcher(playlistFetchLimits());
    return loadPlaylist(fileOrUrl, fetcher);
}

int channelCount(const SubscriptionStore &store, const QString &id)
{
    const M3uRead read = store.read(id);
    // -1 marks a stored copy that cannot be read, so callers can tell it apart from a readable
    // playlist with 0 channels.
    return read.ok() ? int(read.playlist.channels.size()) : -1;
}

} // namespace

int subscribe(const QString &fileOrUrl, const QString &name)
{
    // Standard input is refused because a subscription must be fetched again on refresh, and
    // standard input cannot be read a second time.
    if (fileOrUrl == QLatin1StringView("-"))
        return fail(ExitUsage, QStringLiteral("a subscription needs a file or URL to be refreshed from, not standard input"));
    const PlaylistBytes loaded = load(fileOrUrl);
    if (!loaded.ok())
        return fail(ExitBadInput, loaded.error);
    SubscriptionStore store = loadStore();
    // The fetch time is stored in UTC. added.created tells a new subscription from one whose copy
    // was replaced, and the report below picks its wording from it.
    const SubscriptionAdd added = store.add(loaded.location, loaded.bytes, QDateTime::currentDateTimeUtc(), name);
    if (!added.ok())
        return fail(ExitBadInput, added.error);
    // The name is read back from the store by the returned id, so the report shows the name
    // actually kept, which is the default one when name is empty.
    const Subscription *subscription = store.find(added.id);
    printError(QStringLiteral("%1 \"%2\" (%3): %4 channels")
                   .arg(added.created ? QStringLiteral("subscribed to") : QStringLiteral("took again"),
                        subscription->name, added.id)
                   .arg(added.channels));
    return 0;
}

int listSubscriptions()
{
    const SubscriptionStore store = loadStore();
    for (const Subscription &s : store.subscriptions()) {
        // Each row reads the stored copy to count its channels. For example, a copy that parses
        // with 12 channels gives "id, name, 12, refreshed time, origin" joined by tabs, and an
        // unreadable copy shows "-" as its count.
        const int channels = channelCount(store, s.id);
        printLine(QStringList{s.id, s.name, channels < 0 ? QStringLiteral("-") : QString::number(channels),
                              s.refreshed.toString(Qt::ISODate), s.origin}
                      .join(u'\t'));
    }
    return 0;
}

int renameSubscription(const QString &which, const QString &name)
{
    SubscriptionStore store = loadStore();
    const Subscription *subscription = named(store, which);
    if (!subscription)
        return ExitBadInput;
    // rename returns an empty string on success and the reason otherwise.
    if (const QString error = store.rename(subscription->id, name); !error.isEmpty())
        return fail(ExitBadInput, error);
    return 0;
}

int unsubscribe(const QString &which)
{
    SubscriptionStore store = loadStore();
    const Subscription *subscription = named(store, which);
    if (!subscription)
        return ExitBadInput;
    // The name is copied before remove, because subscription points at a record that the removal
    // takes out of the store.
    const QString removedName = subscription->name;
    if (const QString error = store.remove(subscription->id); !error.isEmpty())
        return fail(ExitBadInput, error);
    printError(QStringLiteral("removed \"%1\"").arg(removedName));
    return 0;
}

int refreshSubscriptions(const QString &which)
{
    SubscriptionStore store = loadStore();
    std::vector<QString> ids;
    // An empty which means every subscription. The ids are collected first, so the loop below does
    // not walk subscriptions() while refreshes change the store.
    if (which.isEmpty()) {
        for (const Subscription &s : store.subscriptions())
            ids.push_back(s.id);
    } else if (const Subscription *subscription = named(store, which)) {
        ids.push_back(subscription->id);
    } else {
        return ExitBadInput;
    }
    HttpUrlFetcher fetcher(playlistFetchLimits());
    // One failure sets the status to ExitBadInput, but the loop goes on. For example, with three
    // subscriptions where the second fails, the first and third are still refreshed and the exit
    // status is 1.
    int status = 0;
    for (const QString &id : ids) {
        // The name is taken before the refresh, which may change the stored record.
        const QString name = store.find(id)->name;
        const SubscriptionRefresh refresh = refreshSubscriptionNow(store, id, fetcher);
        if (refresh.ok()) {
            // The count is read back from the store after the refresh, so it reflects the new
            // copy.
            printError(QStringLiteral("\"%1\": %2 channels").arg(name).arg(channelCount(store, id)));
        } else {
            printError(QStringLiteral("\"%1\" kept its copy: %2").arg(name, refresh.error));
            status = ExitBadInput;
        }
    }
    return status;
}

int exportSubscription(const QString &which, const QString &outputPath)
{
    const SubscriptionStore store = loadStore();
    const Subscription *subscription = named(store, which);
    if (!subscription)
        return ExitBadInput;
    // The stored copy is parsed again and written out with every field it keeps, rather than
    // re-fetched from the origin.
    const M3uRead read = store.read(subscription->id);
    if (!read.ok())
        return fail(ExitBadInput, QStringLiteral("\"%1\": %2").arg(subscription->name, read.error));
    return writeOutput(writePlaylistM3u(read.playlist), outputPath);
}

int inspectPlaylist(const QString &fileOrUrl)
{
    const PlaylistBytes loaded = load(fileOrUrl);
    if (!loaded.ok())
        return fail(ExitBadInput, loaded.error);
    // The playlist is parsed the same way the player reads it. The location lets the parser know
    // where the bytes came from.
    const M3uRead read = readM3uPlaylist(loaded.bytes, loaded.location);
    if (!read.ok())
        return fail(ExitBadInput, QStringLiteral("%1: %2").arg(fileOrUrl, read.error));
    const M3uPlaylist &playlist = read.playlist;

    // Each source adds to every option counter that applies: a source with both a user agent and a
    // referrer counts once in withOptions, once in userAgents and once in referrers.
    int sources = 0, withOptions = 0, userAgents = 0, referrers = 0, otherHeaders = 0, catchup = 0, logos = 0;
    for (const M3uChannel &channel : playlist.channels) {
        catchup += channel.catchup.empty() ? 0 : 1;
        logos += channel.tvgLogo.isEmpty() ? 0 : 1;
        for (const ChannelSource &source : channel.sources) {
            ++sources;
            withOptions += source.options.isEmpty() ? 0 : 1;
            userAgents += source.options.userAgent.isEmpty() ? 0 : 1;
            referrers += source.options.referrer.isEmpty() ? 0 : 1;
            otherHeaders += source.options.headers.empty() ? 0 : 1;
        }
    }
    // entries counts the playlist's entries, skippedEntries those dropped for having no URL, and
    // sources can exceed channels when one channel gathers several.
    printLine(QStringLiteral("channels: %1 (%2 sources from %3 entries; %4 entries without a URL)")
                  .arg(playlist.channels.size())
                  .arg(sources)
                  .arg(playlist.entries)
                  .arg(playlist.skippedEntries));
    printLine(QStringLiteral("sources with HTTP options: %1 (user agent %2, referrer %3, other headers %4)")
                  .arg(withOptions)
                  .arg(userAgents)
                  .arg(referrers)
                  .arg(otherHeaders));
    printLine(QStringLiteral("channels with a logo: %1; with catch-up attributes: %2").arg(logos).arg(catchup));
    for (const QString &guide : playlist.guideAddresses)
        printLine(QStringLiteral("guide: ") + guide);

    const PlaylistViews views = planPlaylistViews(playlist.channels);
    // byGroup is set when the channel list would show one group at a time, which the message ties
    // to having more than MaxChannels channels.
    printLine(views.byGroup ? QStringLiteral("groups: %1, shown one at a time (more than %2 channels)")
                                  .arg(views.groups.size())
                                  .arg(MaxChannels)
                            : QStringLiteral("groups: %1, shown together").arg(views.groups.size()));
    for (int v = 0; v < int(views.groups.size()); ++v) {
        const ChannelGroup &group = views.groups[std::size_t(v)];
        QString line = QStringLiteral("  %1: %2").arg(group.ungrouped() ? QStringLiteral("(no group)") : group.title)
                           .arg(group.channels.size());
        if (views.byGroup) {
            // Hidden counts only matter in the one-group-at-a-time view, where a group beyond
            // MaxChannels channels shows just its first MaxChannels.
            if (const int hidden = views.view(v).hiddenChannels; hidden > 0)
                line += QStringLiteral(" (the first %1 shown, %2 not)").arg(MaxChannels).arg(hidden);
        }
        printLine(line);
    }
    return 0;
}

} // namespace kestova::listtool
