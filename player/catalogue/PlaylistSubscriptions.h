#pragma once

// The user's playlist subscriptions in the running program: the store on
// disk, each subscription's playlist read from its copy and planned into
// views, which of them the catalogue service shows in the maker's
// catalogue's place, and refreshes from their origins in the background.

#include "catalogue/ChannelGroups.h"
#include "catalogue/M3uPlaylist.h"
#include "catalogue/SubscriptionRefresh.h"
#include "catalogue/SubscriptionStore.h"
#include "platform/LocaleRule.h"

#include <QByteArrayView>
#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <chrono>

namespace kestova {

class CatalogueService;
class UrlFetcher;

class PlaylistSubscriptions : public QObject
{
    Q_OBJECT
public:
    // folder: where the subscriptions are kept (SubscriptionStore); nothing
    // is read yet.
    PlaylistSubscriptions(QString folder, CatalogueService &catalogue, const LocaleRule &rule,
                          QObject *parent = nullptr);

    // Reads the records; the problems with those that could not be read.
    QStringList load();
    const SubscriptionStore &store() const { return m_store; }
    const std::vector<Subscription> &subscriptions() const { return m_store.subscriptions(); }

    // Subscribes to a playlist's text taken from origin (the same origin
    // again takes its copy anew) and shows it. The playlist read goes to
    // the view; the result's is left empty.
    SubscriptionAdd subscribe(const QString &origin, QByteArrayView text);
    // Removes it; the maker's catalogue comes back when it was shown.
    QString remove(const QString &id);
    QString rename(const QString &id, const QString &name);

    // The subscription's playlist as its copy holds it, planned into views;
    // null when the copy cannot be read (the reason in readError()).
    const M3uPlaylist *playlist(const QString &id);
    const PlaylistViews *views(const QString &id);
    QString readError(const QString &id) const { return m_readErrors.value(id); }

    // Shows view index of the subscription; the status line's word when
    // the view leaves channels out (empty otherwise, and on failure). A
    // playlist that fits one view has that view (0) and one of each group
    // (1 for its first group...); a bigger one a view of each group (0 for
    // its first).
    QString show(const QString &id, int view = 0);
    // The views a subscription offers, as show() counts them.
    int viewCount(const QString &id);
    void showMakersCatalogue();
    // The subscription and view shown; an empty id for the maker's catalogue.
    QString shownId() const;
    int shownView() const;

    // Takes the subscription's playlist from its origin again in the
    // background; refreshed() tells how it went. One refresh per
    // subscription at a time.
    void refresh(const QString &id, UrlFetcher &fetcher);
    // Every subscription from the web whose copy is older than maxAge.
    void refreshDue(UrlFetcher &fetcher, const QDateTime &now, std::chrono::seconds maxAge);
    void refreshAll(UrlFetcher &fetcher);
    bool refreshing(const QString &id) const { return m_refreshing.contains(id); }

    // The status line's word on a refresh: empty when it replaced the copy.
    QString refreshText(const SubscriptionRefresh &result) const;

Q_SIGNALS:
    // Subscriptions came, went or were renamed, or a copy was replaced.
    void changed();
    void refreshed(const kestova::SubscriptionRefresh &result);

private:
    struct Read
    {
        M3uPlaylist playlist;
        PlaylistViews views;
    };
    const Read *readOf(const QString &id);
    void forget(const QString &id);

    CatalogueService &m_catalogue;
    LocaleRule m_rule;
    SubscriptionStore m_store;
    QHash<QString, Read> m_reads;
    QHash<QString, QString> m_readErrors;
    QSet<QString> m_refreshing;
};

} // namespace kestova
