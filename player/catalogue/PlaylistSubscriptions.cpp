/*
 * Keeps the subscriptions of the running program. The SubscriptionStore holds records and copies
 * on disk; m_reads caches each subscription's parsed playlist with its planned views, built lazily
 * by readOf on first use; m_readErrors keeps why a copy could not be read. Whatever replaces or
 * drops a copy (subscribe, remove, a successful refresh) calls forget, so the next access reads it
 * again. Which subscription is shown is not stored here but decoded from the catalogue service's
 * view key. Refreshes go through refreshSubscription, with m_refreshing allowing one per id.
 */
#include "catalogue/PlaylistSubscriptions.h"

#include "catalogue/CatalogueLog.h"
#include "catalogue/CatalogueService.h"
#include "catalogue/SubscriptionView.h"

#include <algorithm>

namespace kestova {

PlaylistSubscriptions::PlaylistSubscriptions(QString folder, CatalogueService &catalogue, const LocaleRule &rule,
                                             QObject *parent)
    : QObject(parent), m_catalogue(catalogue), m_rule(rule), m_store(std::move(folder))
{
}

QStringList PlaylistSubscriptions::load()
{
    // Both caches are cleared after the store reloads, so no read outlives the records it came
    // from; changed is emitted even when problems are returned.
    const QStringList problems = m_store.load();
    m_reads.clear();
    m_readErrors.clear();
    Q_EMIT changed();
    return problems;
}

SubscriptionAdd PlaylistSubscriptions::subscribe(const QString &origin, QByteArrayView text)
{
    SubscriptionAdd added = m_store.add(origin, text, QDateTime::currentDateTimeUtc());
    if (!added.ok())
        return added;
    // Subscribing to the same origin again gives the same id, so its earlier read and error are
    // dropped before the fresh read is cached.
    forget(added.id);
    // The text was read once to be taken; the view is made from that read.
    Read made;
    made.views = planPlaylistViews(added.playlist.channels);
    made.playlist = std::move(added.playlist);
    m_reads.insert(added.id, std::move(made));
    Q_EMIT changed();
    show(added.id, 0);
    return added;
}

QString PlaylistSubscriptions::remove(const QString &id)
{
    // Taken from the catalogue's view key, so a removed subscription that is on screen gives way
    // to the maker's catalogue instead of staying shown.
    const bool shown = shownId() == id;
    if (const QString error = m_store.remove(id); !error.isEmpty())
        return error;
    forget(id);
    if (shown)
        m_catalogue.showMakersCatalogue();
    Q_EMIT changed();
    return {};
}

QString PlaylistSubscriptions::rename(const QString &id, const QString &name)
{
    const QString error = m_store.rename(id, name);
    if (error.isEmpty())
        Q_EMIT changed();
    return error;
}

// A cached read comes back at once. An unknown id or an unreadable copy records an error and
// returns null without caching anything, so every later call tries the store again. A good read
// clears any old error. The pointer points into m_reads, so it holds only until that hash is
// changed.
const PlaylistSubscriptions::Read *PlaylistSubscriptions::readOf(const QString &id)
{
    if (const auto found = m_reads.constFind(id); found != m_reads.constEnd())
        return &*found;
    if (!m_store.find(id)) {
        m_readErrors.insert(id, QStringLiteral("no subscription %1").arg(id));
        return nullptr;
    }
    M3uRead read = m_store.read(id);
    if (!read.ok()) {
        qCWarning(lcCatalogue).noquote() << "subscription" << id << "cannot be read:" << read.error;
        m_readErrors.insert(id, read.error);
        return nullptr;
    }
    m_readErrors.remove(id);
    Read made;
    made.views = planPlaylistViews(read.playlist.channels);
    made.playlist = std::move(read.playlist);
    return &*m_reads.insert(id, std::move(made));
}

void PlaylistSubscriptions::forget(const QString &id)
{
    m_reads.remove(id);
    m_readErrors.remove(id);
}

const M3uPlaylist *PlaylistSubscriptions::playlist(const QString &id)
{
    const Read *read = readOf(id);
    return read ? &read->playlist : nullptr;
}

const PlaylistViews *PlaylistSubscriptions::views(const QString &id)
{
    const Read *read = readOf(id);
    return read ? &read->views : nullptr;
}

QString PlaylistSubscriptions::show(const QString &id, int view)
{
    const Read *read = readOf(id);
    if (!read)
        return {};
    const PlaylistViews &views = read->views;
    // The view is clamped into range: a playlist that fits one view, with 3 groups, offers 4
    // views, so view 7 becomes 3, which shows groups[2] alone; with no views at all max(0, -1)
    // keeps it at 0.
    const int index = std::clamp(view, 0, std::max(0, viewCount(id) - 1));
    ChannelView shown;
    if (!views.byGroup && index > 0)
        shown.sections.push_back(views.groups[std::size_t(index - 1)]); // fits: the whole playlist does
    else
        shown = views.view(index);
    // The key encodes the id and clamped index, which is what shownId and shownView read back
    // later.
    m_catalogue.showView(subscriptionViewKey(id, index), viewChannels(read->playlist, shown, m_rule));
    return hiddenChannelsText(shown.hiddenChannels, m_rule);
}

void PlaylistSubscriptions::showMakersCatalogue()
{
    m_catalogue.showMakersCatalogue();
}

int PlaylistSubscriptions::viewCount(const QString &id)
{
    const Read *read = readOf(id);
    if (!read)
        return 0;
    // One view for the whole playlist plus one per group when it fits, else the planned group
    // views; e.g. 3 groups that fit give 4.
    return read->views.byGroup ? read->views.count() : 1 + int(read->views.groups.size());
}

QString PlaylistSubscriptions::shownId() const
{
    QString id;
    int view = 0;
    // A key that is not a subscription's (the maker's catalogue) gives an empty id.
    return readSubscriptionViewKey(m_catalogue.viewKey(), &id, &view) ? id : QString();
}

int PlaylistSubscriptions::shownView() const
{
    QString id;
    int view = 0;
    return readSubscriptionViewKey(m_catalogue.viewKey(), &id, &view) ? view : 0;
}

void PlaylistSubscriptions::refresh(const QString &id, UrlFetcher &fetcher)
{
    // An id already refreshing or no longer in the store is skipped silently: no refreshed signal
    // follows.
    if (m_refreshing.contains(id) || !m_store.find(id))
        return;
    m_refreshing.insert(id);
    // The id leaves m_refreshing first, so a handler of refreshed can start another refresh. On
    // success the cached read is dropped and, when this subscription is on screen, the same view
    // index is shown from the new copy (show clamps it if there are fewer views now). On failure
    // the old copy and its cached read stay. Either way refreshed is emitted.
    refreshSubscription(m_store, id, fetcher, this, [this](SubscriptionRefresh result) {
        m_refreshing.remove(result.id);
        if (result.ok()) {
            forget(result.id);
            // The view shown follows its new copy, in the same place.
            if (shownId() == result.id)
                show(result.id, shownView());
            Q_EMIT changed();
        } else {
            qCWarning(lcCatalogue).noquote() << "subscription" << result.id << "kept its copy:" << result.error;
        }
        Q_EMIT refreshed(result);
    });
}

void PlaylistSubscriptions::refreshDue(UrlFetcher &fetcher, const QDateTime &now, std::chrono::seconds maxAge)
{
    // Only the ids subscriptionsDueForRefresh picks, which are web origins with an old or unset
    // refresh time.
    for (const QString &id : subscriptionsDueForRefresh(m_store, now, maxAge))
        refresh(id, fetcher);
}

void PlaylistSubscriptions::refreshAll(UrlFetcher &fetcher)
{
    QStringList ids;
    for (const Subscription &subscription : m_store.subscriptions())
        ids << subscription.id;
    for (const QString &id : ids)
        refresh(id, fetcher);
}

QString PlaylistSubscriptions::refreshText(const SubscriptionRefresh &result) const
{
    // A success gives no text; a failure names the subscription by its name, or by its id when it
    // has since been removed.
    if (result.ok())
        return {};
    const Subscription *subscription = m_store.find(result.id);
    return refreshFailedText(subscription ? subscription->name : result.id, m_rule);
}

} // namespace kestova
