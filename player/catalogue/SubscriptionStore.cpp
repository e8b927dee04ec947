/*
 * Keeps subscriptions as pairs of files in one folder: a JSON record named by the id, with the
 * playlist copy beside it. The records loaded are mirrored in m_subscriptions, sorted by position.
 * load() rebuilds that list from disk. add(), rename() and replaceCopy() write the disk first and
 * change the list only once the write has succeeded, so a failed call leaves both the disk and the
 * list as they were. Every copy written is first read through readM3uPlaylist() and refused if
 * that fails. read() and guideAddresses() parse the copy again on each call, because nothing
 * parsed is kept.
 */
#include "catalogue/SubscriptionStore.h"

#include "catalogue/PlaylistSource.h"
#include "platform/FileAccess.h"
#include "platform/ProgramDirectory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <algorithm>

namespace kestova {

namespace {

// A record is a few hundred bytes; anything much longer was not written here.
constexpr qint64 MaxRecordBytes = 64 * 1024;
// Longer names would not fit any button or status line.
constexpr qsizetype MaxNameLength = 200;

// An id is exactly sixteen lowercase hex digits; any other .json file in the folder, one with
// uppercase digits included, is not this store's and load() skips it silently.
bool isSubscriptionId(const QString &text)
{
    static const QRegularExpression hex(QStringLiteral("^[0-9a-f]{16}$"));
    return hex.match(text).hasMatch();
}

// Written in UTC with milliseconds so dateFrom() reads it back unchanged; an invalid date is
// written as an empty string, which dateFrom() turns back into an invalid date.
QString dateText(const QDateTime &date)
{
    return date.isValid() ? date.toUTC().toString(Qt::ISODateWithMs) : QString();
}

// Tries ISO text with milliseconds, then plain ISO; a missing or malformed value gives an invalid
// QDateTime rather than a guessed one.
QDateTime dateFrom(const QJsonValue &value)
{
    QDateTime date = QDateTime::fromString(value.toString(), Qt::ISODateWithMs);
    if (!date.isValid())
        date = QDateTime::fromString(value.toString(), Qt::ISODate);
    return date.isValid() ? date.toUTC() : QDateTime();
}

// Why a name cannot be a subscription's, or nothing.
QString nameProblem(const QString &name)
{
    if (name.isEmpty())
        return QStringLiteral("a subscription needs a name");
    // Counted in UTF-16 units: a name of 200 units passes and one of 201 is refused.
    if (name.size() > MaxNameLength)
        return QStringLiteral("a name of %1 characters is longer than %2").arg(name.size()).arg(MaxNameLength);
    // Any character of category Other_Control, such as a tab or a line break, refuses the name.
    if (std::any_of(name.begin(), name.end(), [](QChar c) { return c.category() == QChar::Other_Control; }))
        return QStringLiteral("a name holds no control characters");
    return {};
}

} // namespace

SubscriptionStore::SubscriptionStore(QString folder) : m_folder(std::move(folder)) {}

QString SubscriptionStore::defaultFolder()
{
    return QDir(userDataDirectory()).filePath(QStringLiteral("subscriptions"));
}

QString SubscriptionStore::recordPath(const QString &id) const
{
    return QDir(m_folder).filePath(id + QStringLiteral(".json"));
}

QString SubscriptionStore::copyPath(const QString &id) const
{
    return QDir(m_folder).filePath(id + QStringLiteral(".m3u"));
}

QStringList SubscriptionStore::load()
{
    // Starts from empty, so a record another process removed since the last load is gone from the
    // list too.
    m_subscriptions.clear();
    QStringList problems;
    const QDir dir(m_folder);
    // Listed by file name, so subscriptions of equal position keep id order through the stable
    // sort below.
    for (const QFileInfo &file : dir.entryInfoList({QStringLiteral("*.json")}, QDir::Files, QDir::Name)) {
        const QString id = file.completeBaseName();
        if (!isSubscriptionId(id))
            continue; // not a record of this store
        // Checked from the file size before reading, so an oversized file is never loaded into
        // memory.
        if (file.size() > MaxRecordBytes) {
            problems << QStringLiteral("%1 is too long for a subscription record").arg(file.filePath());
            continue;
        }
        const auto bytes = readWholeFile(file.filePath());
        QJsonParseError error;
        // A file that cannot be read gives an empty document, so every field below reads as empty
        // and only the read problem is reported.
        const QJsonDocument document = bytes ? QJsonDocument::fromJson(*bytes, &error) : QJsonDocument();
        const QJsonObject record = document.object();
        Subscription subscription;
        subscription.id = id;
        subscription.origin = record.value(QLatin1StringView("origin")).toString();
        subscription.name = record.value(QLatin1StringView("name")).toString();
        // A missing position reads as 0, which sorts the record before every numbered one.
        subscription.position = record.value(QLatin1StringView("position")).toInt();
        subscription.added = dateFrom(record.value(QLatin1StringView("added")));
        subscription.refreshed = dateFrom(record.value(QLatin1StringView("refreshed")));
        if (!bytes) {
            problems << QStringLiteral("cannot read %1").arg(file.filePath());
        } else if (!document.isObject()) {
            problems << QStringLiteral("%1 is no subscription record: %2").arg(file.filePath(), error.errorString());
        } else if (subscription.origin.isEmpty() || subscriptionId(subscription.origin) != id) {
            // The id is the origin's: a record edited into another origin
            // would make two subscriptions of one playlist possible.
            problems << QStringLiteral("%1 does not name the origin it was made for").arg(file.filePath());
        } else {
            // A bad stored name is swapped for the origin's default rather than dropping the
            // subscription; the record on disk keeps the bad name until its next write.
            if (!nameProblem(subscription.name).isEmpty())
                subscription.name = defaultSubscriptionName(subscription.origin);
            m_subscriptions.push_back(std::move(subscription));
        }
    }
    // Stable, so equal positions keep the file-name order from the listing.
    std::stable_sort(m_subscriptions.begin(), m_subscriptions.end(),
                     [](const Subscription &a, const Subscription &b) { return a.position < b.position; });
    return problems;
}

const Subscription *SubscriptionStore::find(const QString &id) const
{
    // A linear search by id; the pointer returned is valid until the vector next changes.
    const auto found = std::find_if(m_subscriptions.begin(), m_subscriptions.end(),
                                    [&](const Subscription &s) { return s.id == id; });
    return found == m_subscriptions.end() ? nullptr : &*found;
}

Subscription *SubscriptionStore::findMutable(const QString &id)
{
    // Reuses find(); this object is non-const here, so writing through the result changes the
    // stored element.
    return const_cast<Subscription *>(std::as_const(*this).find(id));
}

// An id wins outright. Otherwise every subscription whose name equals the text, or whose origin
// equals the text read as an origin, counts. Two subscriptions both named News make lookUp("News")
// null, while each is still found by its id.
const Subscription *SubscriptionStore::lookUp(const QString &idNameOrOrigin) const
{
    if (const Subscription *byId = find(idNameOrOrigin))
        return byId;
    // Empty when the text is neither a path nor an address; then only names can match.
    const QString origin = subscriptionOrigin(idNameOrOrigin);
    const Subscription *match = nullptr;
    for (const Subscription &s : m_subscriptions) {
        if (s.name != idNameOrOrigin && (origin.isEmpty() || s.origin != origin))
            continue;
        if (match)
            return nullptr; // several: the caller must say which
        match = &s;
    }
    return match;
}

QString SubscriptionStore::writeRecord(const Subscription &subscription) const
{
    QJsonObject record;
    record.insert(QLatin1StringView("origin"), subscription.origin);
    record.insert(QLatin1StringView("name"), subscription.name);
    record.insert(QLatin1StringView("position"), subscription.position);
    record.insert(QLatin1StringView("added"), dateText(subscription.added));
    record.insert(QLatin1StringView("refreshed"), dateText(subscription.refreshed));
    const QString path = recordPath(subscription.id);
    // Replaced in one step, so a failed write keeps the old record whole; this method never
    // touches the in-memory subscription.
    if (!replaceFileAtomically(path, QJsonDocument(record).toJson(QJsonDocument::Indented)))
        return QStringLiteral("cannot write %1").arg(path);
    return {};
}

SubscriptionAdd SubscriptionStore::add(const QString &origin, QByteArrayView text, const QDateTime &now,
                                       const QString &name)
{
    SubscriptionAdd result;
    // The normalized origin is what is stored and what the id is made from, so two spellings that
    // normalize alike are one subscription.
    const QString kept = subscriptionOrigin(origin);
    if (kept.isEmpty()) {
        result.error = QStringLiteral("%1 is neither a file nor an http or https address").arg(origin);
        return result;
    }
    const QString givenName = name.trimmed();
    if (!name.isEmpty()) {
        if (const QString problem = nameProblem(givenName); !problem.isEmpty()) {
            result.error = problem;
            return result;
        }
    }
    // Checked before parsing, so an oversized text is refused without being read.
    if (text.size() > MaxPlaylistBytes) {
        result.error = QStringLiteral("%1 is longer than a playlist may be (%2 bytes)").arg(origin).arg(MaxPlaylistBytes);
        return result;
    }
    // Relative entries resolve against the normalized origin, the same one read() uses later.
    M3uRead read = readM3uPlaylist(text, kept);
    if (!read.ok()) {
        result.error = QStringLiteral("%1: %2").arg(origin, read.error);
        return result;
    }
    result.id = subscriptionId(kept);
    result.channels = int(read.playlist.channels.size());
    result.playlist = std::move(read.playlist);
    // Only a folder made here gets owner-only permissions; a folder that already exists keeps its
    // own.
    if (!QFileInfo::exists(m_folder)) {
        // Playlist addresses often carry the user's account and password:
        // the folder is the user's alone.
        if (!QDir().mkpath(m_folder)
            || !QFile::setPermissions(m_folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
            result.error = QStringLiteral("cannot make the folder %1").arg(m_folder);
            return result;
        }
    }

    // The same origin gives the same id, so a second add updates in place: position and added date
    // stay, refreshed becomes now, and the name changes only when one was given.
    if (Subscription *existing = findMutable(result.id)) {
        Subscription updated = *existing;
        updated.refreshed = now;
        if (!givenName.isEmpty())
            updated.name = givenName;
        if (!replaceFileAtomically(copyPath(result.id), text.toByteArray())) {
            result.error = QStringLiteral("cannot write %1").arg(copyPath(result.id));
            return result;
        }
        // The list entry changes only after the record is written; a failed record write leaves
        // the new copy on disk under the old record.
        result.error = writeRecord(updated);
        if (result.ok())
            *existing = std::move(updated);
        return result;
    }

    Subscription subscription;
    subscription.id = result.id;
    subscription.origin = kept;
    subscription.name = givenName.isEmpty() ? defaultSubscriptionName(kept) : givenName;
    // One above the highest position in use and at least 1: positions 1 and 3 give 4, and an empty
    // store gives 1.
    subscription.position = 1;
    for (const Subscription &s : m_subscriptions)
        subscription.position = std::max(subscription.position, s.position + 1);
    subscription.added = now;
    subscription.refreshed = now;
    // The copy before the record: a crash between the two leaves a copy no
    // record names, never a record without its copy.
    if (!replaceFileAtomically(copyPath(result.id), text.toByteArray())) {
        result.error = QStringLiteral("cannot write %1").arg(copyPath(result.id));
        return result;
    }
    result.error = writeRecord(subscription);
    if (!result.ok()) {
        // The copy is taken away again so that a failed add leaves no file behind.
        QFile::remove(copyPath(result.id));
        return result;
    }
    result.created = true;
    m_subscriptions.push_back(std::move(subscription));
    return result;
}

// Only the record is rewritten; the playlist copy is not touched.
QString SubscriptionStore::rename(const QString &id, const QString &name)
{
    Subscription *subscription = findMutable(id);
    if (!subscription)
        return QStringLiteral("no subscription %1").arg(id);
    const QString trimmed = name.trimmed();
    if (const QString problem = nameProblem(trimmed); !problem.isEmpty())
        return problem;
    Subscription renamed = *subscription;
    renamed.name = trimmed;
    if (const QString error = writeRecord(renamed); !error.isEmpty())
        return error;
    *subscription = std::move(renamed);
    return {};
}

QString SubscriptionStore::remove(const QString &id)
{
    const auto found = std::find_if(m_subscriptions.begin(), m_subscriptions.end(),
                                    [&](const Subscription &s) { return s.id == id; });
    if (found == m_subscriptions.end())
        return QStringLiteral("no subscription %1").arg(id);
    // Without its record the copy is nobody's; a copy left behind (the
    // folder turned read-only after the record went) is replaced when the
    // same playlist is opened again.
    if (QFileInfo::exists(recordPath(id)) && !QFile::remove(recordPath(id)))
        return QStringLiteral("cannot remove %1").arg(recordPath(id));
    QFile::remove(copyPath(id));
    // Erased from the list only after the record has gone, so a failed record removal keeps the
    // subscription listed.
    m_subscriptions.erase(found);
    return {};
}

QStringList SubscriptionStore::guideAddresses() const
{
    // Re-reads and parses every copy on each call; an address shared by two playlists keeps the
    // place where it first appears.
    QStringList addresses;
    for (const Subscription &subscription : m_subscriptions)
        for (const QString &address : read(subscription.id).playlist.guideAddresses)
            if (!addresses.contains(address))
                addresses << address;
    return addresses;
}

M3uRead SubscriptionStore::read(const QString &id) const
{
    M3uRead result;
    const Subscription *subscription = find(id);
    if (!subscription) {
        result.error = QStringLiteral("no subscription %1").arg(id);
        return result;
    }
    const QString path = copyPath(id);
    const QFileInfo info(path);
    // A missing copy has size 0, passes this check and is left to readWholeFile below.
    if (info.size() > MaxPlaylistBytes) {
        result.error = QStringLiteral("the copy %1 is longer than a playlist may be").arg(path);
        return result;
    }
    const auto bytes = readWholeFile(path);
    if (!bytes) {
        result.error = QStringLiteral("cannot read the copy %1").arg(path);
        return result;
    }
    return readM3uPlaylist(*bytes, subscription->origin);
}

QString SubscriptionStore::replaceCopy(const QString &id, QByteArrayView text, const QDateTime &now)
{
    Subscription *subscription = findMutable(id);
    if (!subscription)
        return QStringLiteral("no subscription %1").arg(id);
    if (text.size() > MaxPlaylistBytes)
        return QStringLiteral("the new text is longer than a playlist may be (%1 bytes)").arg(MaxPlaylistBytes);
    // Parsed before anything is written, so a text that fails readM3uPlaylist never replaces a
    // working copy.
    const M3uRead read = readM3uPlaylist(text, subscription->origin);
    if (!read.ok())
        return QStringLiteral("the new text is no playlist: %1").arg(read.error);
    const QString path = copyPath(id);
    // An identical copy is not rewritten, while an unreadable current copy compares unequal and is
    // replaced. Either way the record is dated below, so an unchanged playlist still counts as
    // refreshed.
    if (readWholeFile(path) != text.toByteArray() && !replaceFileAtomically(path, text.toByteArray()))
        return QStringLiteral("cannot write %1").arg(path);
    Subscription refreshed = *subscription;
    refreshed.refreshed = now;
    if (const QString error = writeRecord(refreshed); !error.isEmpty())
        return error;
    *subscription = std::move(refreshed);
    return {};
}

} // namespace kestova
