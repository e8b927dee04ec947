#pragma once

// Taking a subscription's playlist from its origin again. The copy is
// replaced only by a text that reads as a playlist; a fetch that fails (no
// answer, an HTTP error, a connection broken off, a web page in the
// playlist's place) keeps it and says why.

#include "catalogue/SubscriptionStore.h"
#include "platform/LocaleRule.h"
#include "platform/UrlFetcher.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <vector>

namespace kestova {

struct SubscriptionRefresh
{
    QString id;
    QString error; // why the copy was kept; empty when it was replaced
    bool ok() const { return error.isEmpty(); }
};

// In the background, for the window: a web origin is fetched through the
// fetcher (made with playlistFetchLimits()), a file origin read from the
// event loop. done runs from the event loop, never once context is gone;
// context must not outlive store (its owner is a good one).
void refreshSubscription(SubscriptionStore &store, const QString &id, UrlFetcher &fetcher, QObject *context,
                         std::function<void(SubscriptionRefresh)> done);

// The same, blocking while it fetches (the list makers' tool).
SubscriptionRefresh refreshSubscriptionNow(SubscriptionStore &store, const QString &id, UrlFetcher &fetcher);

// The ids of the subscriptions the start-up refreshes, in their order.
std::vector<QString> subscriptionsDueForRefresh(const SubscriptionStore &store, const QDateTime &now,
                                                std::chrono::seconds maxAge);

// The status line's word on a refresh that kept the copy.
QString refreshFailedText(const QString &subscriptionName, const LocaleRule &rule);

} // namespace kestova
