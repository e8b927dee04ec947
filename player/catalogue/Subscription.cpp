/*
 * Derives the fixed facts of a subscription from its origin text: the one normalised form of the
 * origin, an id hashed from it, a default name, and whether a web copy is due for a refresh. The
 * id depends only on the normalised origin, so normalising first lets different spellings of the
 * same file or URL become one subscription.
 */
#include "catalogue/Subscription.h"

#include "catalogue/M3uPlaylist.h"
#include "catalogue/PlaylistSource.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace kestova {

namespace {

QString withoutPlaylistExtension(const QString &fileName)
{
    // ".m3u8" is tried before ".m3u", and the name must be longer than the extension: "News.M3U8"
    // gives "News", while ".m3u" alone stays as it is.
    for (const QLatin1StringView extension : {QLatin1StringView(".m3u8"), QLatin1StringView(".m3u")}) {
        if (fileName.size() > extension.size() && fileName.endsWith(extension, Qt::CaseInsensitive))
            return fileName.chopped(extension.size());
    }
    return fileName;
}

} // namespace

bool Subscription::fromWeb() const
{
    return isWebAddress(origin);
}

QString subscriptionOrigin(const QString &fileOrUrl)
{
    const QString text = fileOrUrl.trimmed();
    if (text.isEmpty())
        return {};
    if (isWebAddress(text)) {
        const QUrl url(text);
        // An invalid URL or one without a host gives no origin.
        return url.isValid() && !url.host().isEmpty() ? url.toString() : QString();
    }
    QString path = text;
    if (text.startsWith(QLatin1StringView("file:"), Qt::CaseInsensitive)) {
        const QUrl url(text);
        if (!url.isLocalFile())
            return {};
        path = url.toLocalFile();
    } else if (QUrl(text).scheme().size() > 1) {
        return {}; // another scheme: nothing this program subscribes to
    }
    const QFileInfo info(path);
    // canonicalFilePath is empty for a file that does not exist; the cleaned absolute path is used
    // then, so a missing file still has an origin.
    const QString real = info.canonicalFilePath();
    return real.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : real;
}

QString subscriptionId(const QString &origin)
{
    // The first 16 hex digits (64 bits) of the SHA-1 of the origin's UTF-8 bytes.
    return QString::fromLatin1(QCryptographicHash::hash(origin.toUtf8(), QCryptographicHash::Sha1).toHex().left(16));
}

QString defaultSubscriptionName(const QString &origin)
{
    if (isWebAddress(origin)) {
        const QUrl url(origin);
        // A URL path ending in news.m3u gives "news"; one ending in a folder or a name without a
        // playlist extension falls back to the host.
        const QString fileName = url.fileName(QUrl::FullyDecoded);
        if (!fileName.isEmpty() && hasPlaylistExtension(fileName))
            return withoutPlaylistExtension(fileName);
        return url.host();
    }
    const QString fileName = QFileInfo(origin).fileName();
    // An origin with no file-name part is shown as the whole origin.
    return fileName.isEmpty() ? origin : withoutPlaylistExtension(fileName);
}

bool isDueForRefresh(const Subscription &subscription, const QDateTime &now, std::chrono::seconds maxAge)
{
    if (!subscription.fromWeb())
        return false;
    // A web subscription that was never refreshed is always due.
    if (!subscription.refreshed.isValid())
        return true;
    const qint64 age = subscription.refreshed.secsTo(now);
    // A negative age means the refresh is dated after now and counts as due; an age exactly equal
    // to maxAge is due as well.
    return age < 0 || age >= maxAge.count();
}

} // namespace kestova
