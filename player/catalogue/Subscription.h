#pragma once

// A playlist the user opened and keeps: where it came from, the name it is
// shown by, and a copy of its text in the per-user data folder, which the
// channel list reads (so a dead server or a moved file loses nothing).

#include <QDateTime>
#include <QString>

#include <chrono>

namespace kestova {

struct Subscription
{
    QString id;     // made from the origin; names the subscription's files
    QString origin; // an absolute file path or an http(s) URL
    QString name;
    int position = 0;    // its place among the subscriptions, from 1
    QDateTime added;     // UTC
    QDateTime refreshed; // when the copy was last taken from the origin, UTC

    bool fromWeb() const;
};

// The origin a text names, in the one form a subscription keeps: an http(s)
// URL as given, a file: URL or a path as an absolute path (its real path when
// it exists). Empty for anything else (another scheme, a blank text).
QString subscriptionOrigin(const QString &fileOrUrl);

// The id of an origin: the same origin always gives the same id, so opening
// a playlist twice makes one subscription.
QString subscriptionId(const QString &origin);

// The name a new subscription gets: the file's name without its playlist
// extension; for a URL the name its path ends in, else its host.
QString defaultSubscriptionName(const QString &origin);

// Whether a subscription is refreshed at start: a web origin whose copy is
// older than maxAge (or dated in the future: the clock was turned back).
// A file is taken again only when the user asks.
bool isDueForRefresh(const Subscription &subscription, const QDateTime &now, std::chrono::seconds maxAge);

} // namespace kestova
