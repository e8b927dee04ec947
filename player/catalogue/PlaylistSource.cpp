/*
 * Reads a playlist whole and turns every outcome into one PlaylistBytes holding the bytes, where
 * they came from and, on failure, why nothing was read. loadPlaylist sends http(s) addresses
 * through the fetcher and playlistFromBody. It reads plain paths and file: URLs from disk only
 * after checking the file's existence, kind and size against MaxPlaylistBytes. playlistFetchLimits
 * gives the bounds for the fetch side.
 */
#include "catalogue/PlaylistSource.h"

#include "platform/FileAccess.h"

#include <QFileInfo>
#include <QUrl>

namespace kestova {

FetchLimits playlistFetchLimits()
{
    // Ten seconds for an answer and a minute for the whole transfer; the body cap is the same
    // MaxPlaylistBytes the local size check uses, so a file and a URL face one limit.
    FetchLimits limits;
    limits.answerTimeoutMs = 10000;
    limits.transferTimeoutMs = 60000;
    limits.maxBodyBytes = MaxPlaylistBytes;
    return limits;
}

bool isWebAddress(const QString &text)
{
    return text.startsWith(QLatin1StringView("http://"), Qt::CaseInsensitive)
        || text.startsWith(QLatin1StringView("https://"), Qt::CaseInsensitive);
}

PlaylistBytes playlistFromBody(const QString &url, const UrlBody &body)
{
    PlaylistBytes result;
    result.location = url;
    // An answer that never arrived is reported with the fetcher's own failure text; only an
    // arrived answer that is not ok is reported by its HTTP status.
    if (!body.received)
        result.error = QStringLiteral("cannot fetch %1: %2").arg(url, body.failure);
    else if (!body.ok())
        result.error = QStringLiteral("cannot fetch %1: the server answered HTTP %2").arg(url).arg(body.status);
    else
        result.bytes = body.bytes;
    return result;
}

PlaylistBytes loadPlaylist(const QString &fileOrUrl, UrlFetcher &fetcher, WhileFetching whileFetching)
{
    PlaylistBytes result;
    if (isWebAddress(fileOrUrl))
        return playlistFromBody(fileOrUrl, fetcher.fetch(fileOrUrl, whileFetching));

    QString path = fileOrUrl;
    if (fileOrUrl.startsWith(QLatin1StringView("file:"), Qt::CaseInsensitive)) {
        const QUrl url(fileOrUrl);
        // A file: text that QUrl does not take as a local file is refused rather than read as a
        // path.
        if (!url.isLocalFile()) {
            result.error = QStringLiteral("%1 is not a file on this computer").arg(fileOrUrl);
            return result;
        }
        path = url.toLocalFile();
    }
    // The location is set before the checks below, so even a failing result carries the absolute
    // path it tried.
    result.location = QFileInfo(path).absoluteFilePath();
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile()) {
        result.error = info.exists() ? QStringLiteral("%1 is not a file").arg(path)
                                     : QStringLiteral("no file %1").arg(path);
        return result;
    }
    // Checked before reading, so an oversized file is never loaded; exactly MaxPlaylistBytes (16
    // MiB) is still accepted.
    if (info.size() > MaxPlaylistBytes) {
        result.error = QStringLiteral("%1 is %2 bytes, more than a playlist holds (%3)")
                           .arg(path)
                           .arg(info.size())
                           .arg(MaxPlaylistBytes);
        return result;
    }
    const auto bytes = readWholeFile(path);
    if (!bytes)
        result.error = QStringLiteral("cannot read %1").arg(path);
    else
        result.bytes = *bytes;
    return result;
}

} // namespace kestova
