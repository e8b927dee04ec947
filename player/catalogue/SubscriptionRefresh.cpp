/*
 * Takes a subscription's playlist again from its origin and keeps it as the new copy.
 * refreshSubscription answers through its done callback: a missing id and a file origin are
 * deferred with a zero-delay timer, so done runs after the call returns, and a web origin goes
 * through the fetcher's fetchLater. refreshSubscriptionNow does the same work and blocks until it
 * is done. apply is the step both share, so they store and report results alike.
 */
#include "catalogue/SubscriptionRefresh.h"

#include "catalogue/PlaylistSource.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

namespace kestova {

namespace {

// Applies what was taken from the origin.
SubscriptionRefresh apply(SubscriptionStore &store, const QString &id, const PlaylistBytes &taken)
{
    SubscriptionRefresh result;
    result.id = id;
    // A failed load leaves the copy as it was and passes the load's error on; a good one goes to
    // replaceCopy, whose returned text becomes the result's error.
    result.error = taken.ok() ? store.replaceCopy(id, taken.bytes, QDateTime::currentDateTimeUtc()) : taken.error;
    return result;
}

// A subscription's origin, or the refresh's failure when there is none.
const Subscription *subscriptionOf(const SubscriptionStore &store, const QString &id, SubscriptionRefresh *failure)
{
    const Subscription *subscription = store.find(id);
    if (!subscription) {
        failure->id = id;
        failure->error = QStringLiteral("no subscription %1").arg(id);
    }
    return subscription;
}

} // namespace

void refreshSubscription(SubscriptionStore &store, const QString &id, UrlFetcher &fetcher, QObject *context,
                         std::function<void(SubscriptionRefresh)> done)
{
    // Without a context, the application object receives the deferred call.
    QObject *receiver = context ? context : QCoreApplication::instance();
    SubscriptionRefresh failure;
    const Subscription *subscription = subscriptionOf(store, id, &failure);
    if (!subscription) {
        QTimer::singleShot(0, receiver, [done = std::move(done), failure] { done(failure); });
        return;
    }
    // The origin is copied out because the subscription pointer refers into the store, which can
    // change before the deferred call runs.
    const QString origin = subscription->origin;
    if (!subscription->fromWeb()) {
        // The store and fetcher are captured by reference, so both must outlive the deferred call;
        // the file itself is read when the timer fires.
        QTimer::singleShot(0, receiver, [&store, id, origin, &fetcher, done = std::move(done)] {
            done(apply(store, id, loadPlaylist(origin, fetcher)));
        });
        return;
    }
    fetcher.fetchLater(origin, receiver, [&store, id, origin, done = std::move(done)](UrlBody body) {
        done(apply(store, id, playlistFromBody(origin, body)));
    });
}

SubscriptionRefresh refreshSubscriptionNow(SubscriptionStore &store, const QString &id, UrlFetcher &fetcher)
{
    SubscriptionRefresh failure;
    const Subscription *subscription = subscriptionOf(store, id, &failure);
    if (!subscription)
        return failure;
    const QString origin = subscription->origin;
    // Blocks here, running events while a web origin is fetched, and returns only when the copy
    // has been replaced or the load has failed.
    return apply(store, id, loadPlaylist(origin, fetcher, WhileFetching::ProcessAllEvents));
}

std::vector<QString> subscriptionsDueForRefresh(const SubscriptionStore &store, const QDateTime &now,
                                                std::chrono::seconds maxAge)
{
    std::vector<QString> due;
    // The ids come in the store's order.
    for (const Subscription &subscription : store.subscriptions()) {
        if (isDueForRefresh(subscription, now, maxAge))
            due.push_back(subscription.id);
    }
    return due;
}

QString refreshFailedText(const QString &subscriptionName, const LocaleRule &rule)
{
    // The Chinese template goes through rule.convert before the name is put in, so the
    // subscription's name itself is never converted.
    if (rule.isChinese())
        return rule.convert(QStringLiteral("“%1”更新失败，仍使用上次保存的频道")).arg(subscriptionName);
    return QStringLiteral("\"%1\" could not be refreshed; its channels are those saved last").arg(subscriptionName);
}

} // namespace kestova
