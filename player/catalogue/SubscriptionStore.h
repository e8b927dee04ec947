#pragma once

// The user's subscriptions on disk: in one folder, for each subscription a
// record "<id>.json" (origin, name, place, dates) and the copy of its
// playlist "<id>.m3u", the text as it came. Every file is replaced in one
// step (a temporary file renamed over it), so a crash or a full disk leaves
// the old file whole; a copy is only ever replaced by a text that reads as a
// playlist.
//
// The store keeps what it last read or wrote; another process (kestova-list)
// changing the folder meanwhile is seen at the next load().

#include "catalogue/M3uPlaylist.h"
#include "catalogue/Subscription.h"

#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <vector>

namespace kestova {

struct SubscriptionAdd
{
    QString id;
    bool created = false; // false: the origin was subscribed already, its copy is replaced
    int channels = 0;
    QString error; // nothing was added or replaced
    M3uPlaylist playlist; // the text as read, when added
    bool ok() const { return error.isEmpty(); }
};

class SubscriptionStore
{
public:
    explicit SubscriptionStore(QString folder);

    // "subscriptions" in the player's per-user data folder.
    static QString defaultFolder();
    const QString &folder() const { return m_folder; }

    // Reads the records in the folder. A record that cannot be read is left
    // where it is and named in the problems returned; the others load.
    QStringList load();

    // In their places.
    const std::vector<Subscription> &subscriptions() const { return m_subscriptions; }
    const Subscription *find(const QString &id) const;
    // By id, else by the one subscription of that name or origin; null when
    // none or several match.
    const Subscription *lookUp(const QString &idNameOrOrigin) const;

    // Subscribes to the playlist text taken from origin (a path or URL, see
    // subscriptionOrigin): refused when the text reads as no playlist. The
    // same origin again replaces its copy and keeps its name and place. An
    // empty name gives the origin's default name.
    SubscriptionAdd add(const QString &origin, QByteArrayView text, const QDateTime &now, const QString &name = {});

    // Errors as text; an empty text is success.
    QString rename(const QString &id, const QString &name);
    // The record goes first, then the copy.
    QString remove(const QString &id);

    // The copy read as a playlist, its relative entries against the origin.
    M3uRead read(const QString &id) const;

    // Replaces the copy with a text taken from the origin again when it
    // reads as a playlist, and dates the record refreshed; keeps the copy and
    // says why otherwise.
    QString replaceCopy(const QString &id, QByteArrayView text, const QDateTime &now);
    // The guide addresses the playlists' headers name, every subscription's
    // in their places, each address once; a copy that cannot be read names
    // none.
    QStringList guideAddresses() const;

    QString recordPath(const QString &id) const;
    QString copyPath(const QString &id) const;

private:
    Subscription *findMutable(const QString &id);
    QString writeRecord(const Subscription &subscription) const;

    QString m_folder;
    std::vector<Subscription> m_subscriptions;
};

} // namespace kestova
