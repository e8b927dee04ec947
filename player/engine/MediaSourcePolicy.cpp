#include "engine/MediaSourcePolicy.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>

#include <algorithm>

namespace kestova {

namespace {

// "scheme://" at the very start, as the engine itself recognises a protocol.
const QRegularExpression &protocolPrefix()
{
    // The scheme must start with a letter, then letters, digits, "+", "." or "-"; text such as
    // "media/a.mp4" has no "://" and is treated as a path.
    static const QRegularExpression re(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*)://"));
    return re;
}

bool hasControlCharacter(const QString &text)
{
    // Catches C0 controls below 0x20 and DEL, so tabs and newlines are refused too.
    for (const QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return true;
    return false;
}

// Leaves allowed false and failure at UnrecognisedFormat, so the refusal reaches the user as a
// source the player does not open.
MediaSourceDecision refuse(const QString &reason)
{
    MediaSourceDecision d;
    d.reason = reason;
    return d;
}

// True when the clean absolute path is the folder or lies inside it.
bool isInside(const QString &path, const QString &folder)
{
    // The slash is appended so that a folder "/home/u/Music" does not also contain
    // "/home/u/MusicOld".
    return path == folder || path.startsWith(folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/'));
}

MediaSourceDecision notAccessible(const QString &reason)
{
    MediaSourceDecision d = refuse(reason);
    d.failure = MediaFailure::NotFound;
    return d;
}

bool isNetworkScheme(const QString &lowerScheme)
{
    static const QStringList schemes{QStringLiteral("http"), QStringLiteral("https"),
                                     QStringLiteral("rtsp"), QStringLiteral("rtmp"),
                                     QStringLiteral("mms"),  QStringLiteral("mmsh"),
                                     QStringLiteral("mmst")};
    return schemes.contains(lowerScheme);
}

} // namespace


MediaSourceDecision MediaSourcePolicy::localFile(const QString &path) const
{
    if (path.isEmpty())
        return refuse(QStringLiteral("empty file path"));
    // A file URL decodes "%00" or "%0A" into the path itself.
    if (hasControlCharacter(path))
        return refuse(QStringLiteral("control character in file path"));
    // QDir takes a leading ":" for one of Qt's resource paths and leaves it
    // unresolved (":/../" even cleans to "."), so the engine would look for
    // it in the working directory.
    if (path.startsWith(QLatin1Char(':')))
        return refuse(QStringLiteral("file path starts with \":\""));
    // cleanPath resolves "." and ".." after the join, so "a/../../x" is judged by where it really
    // ends.
    const QString baseDir = m_baseDirectory.isEmpty() ? QDir::currentPath() : m_baseDirectory;
    const QString absolute = QDir::cleanPath(QDir(baseDir).absoluteFilePath(path));

    if (m_origin == SourceOrigin::Elsewhere) {
        // Decided on the path as written before anything is looked at, then
        // again on where its links lead.
        const QStringList folders = mediaFolders();
        // With canonical set, each folder is compared by its link-resolved path; a folder that
        // does not exist resolves to empty and is skipped.
        const auto inAny = [&folders](const QString &candidate, bool canonical) {
            return std::any_of(folders.begin(), folders.end(), [&](const QString &folder) {
                const QString f = canonical ? QFileInfo(folder).canonicalFilePath() : folder;
                return !f.isEmpty() && isInside(candidate, f);
            });
        };
        if (!inAny(absolute, false))
            return notAccessible(QStringLiteral("local file outside the media folders: ") + absolute);
        // canonicalFilePath is empty for a missing file; then only the written path is checked,
        // and the existence test below refuses it.
        const QString canonical = QFileInfo(absolute).canonicalFilePath();
        if (!canonical.isEmpty() && !inAny(canonical, true))
            return notAccessible(QStringLiteral("local file leads outside the media folders: ") + absolute);
    }

    const QFileInfo file(absolute);
    if (!file.exists())
        return notAccessible(QStringLiteral("no such file: ") + absolute);
    // A folder, device or pipe exists but is refused as an unplayable format rather than as not
    // found.
    if (!file.isFile())
        return refuse(QStringLiteral("not a regular file: ") + absolute);
    MediaSourceDecision d;
    d.allowed = true;
    d.target = absolute;
    return d;
}

QStringList MediaSourcePolicy::mediaFolders() const
{
    const QString home = QDir::cleanPath(QDir::homePath());
    QStringList folders;
    const auto add = [&](const QString &folder) {
        if (folder.isEmpty() || !QDir::isAbsolutePath(folder))
            return;
        const QString clean = QDir::cleanPath(folder);
        // A desktop without such a folder names the home folder itself.
        if (clean == QLatin1String("/") || clean == home || folders.contains(clean))
            return;
        folders << clean;
    };
    // The base directory comes first, then the desktop's music, movies and download locations,
    // with empty, relative and duplicate entries dropped.
    add(m_baseDirectory);
    for (const auto location : {QStandardPaths::MusicLocation, QStandardPaths::MoviesLocation,
                                QStandardPaths::DownloadLocation})
        add(QStandardPaths::writableLocation(location));
    return folders;
}

MediaSourceDecision MediaSourcePolicy::check(const QString &source) const
{
    const QString text = source.trimmed();
    if (text.isEmpty())
        return refuse(QStringLiteral("empty source"));
    if (hasControlCharacter(text))
        return refuse(QStringLiteral("control character in source"));

    const QRegularExpressionMatch m = protocolPrefix().match(text);
    if (!m.hasMatch())
        return localFile(text);

    const QString scheme = m.captured(1).toLower();
    if (scheme == QLatin1String("file")) {
        const QUrl url(text);
        const QString host = url.host().toLower();
        if (!url.isValid() || !url.isLocalFile()
            || !(host.isEmpty() || host == QLatin1String("localhost")))
            return refuse(QStringLiteral("file URL is not a local file"));
        return localFile(url.toLocalFile());
    }
    if (!isNetworkScheme(scheme))
        return refuse(QStringLiteral("scheme not played: ") + scheme);

    // The engine gets the text as written, only the scheme lower-cased.
    const QString target = scheme + text.mid(m.capturedLength(1));
    const QUrl url(target, QUrl::TolerantMode);
    if (!url.isValid() || url.host().isEmpty())
        return refuse(QStringLiteral("URL without a host"));
    MediaSourceDecision d;
    d.allowed = true;
    d.network = true;
    d.target = target;
    return d;
}

QString mediaTitle(const QString &source)
{
    QString text = source.trimmed();
    const QRegularExpressionMatch m = protocolPrefix().match(text);
    if (m.hasMatch()) {
        const QUrl url(text, QUrl::TolerantMode);
        const QString name = url.fileName();
        // A URL ending in "/" has no file name, so the whole trimmed text becomes the title.
        return name.isEmpty() ? text : name;
    }
    // Backslashes become slashes so that a Windows-style path such as "C:\m\a.mp4" yields "a.mp4"
    // wherever QFileInfo runs.
    text.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString name = QFileInfo(text).fileName();
    return name.isEmpty() ? source.trimmed() : name;
}

bool hasProtocolPrefix(const QString &text)
{
    return protocolPrefix().match(text).hasMatch();
}

} // namespace kestova
