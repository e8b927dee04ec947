/*
 * Scans an HLS playlist line by line, tracking the latest EXT-X-KEY and whether the list ends, and
 * picks either a master's first variant or the segment a player starts from, resolved against the
 * playlist's address; only nextHlsStep leaves this file.
 */
#include "platform/HlsPlaylist.h"

#include <QList>
#include <QString>

#include <algorithm>

namespace kestova {

namespace {

// Live players start this many segments from the end of the list.
constexpr qsizetype LiveStartFromEnd = 3;

struct Segment
{
    QString uri;
    bool keyed = false; // under an EXT-X-KEY of a method other than NONE
};

QUrl resolve(const QUrl &base, const QString &uri)
{
    return base.resolved(QUrl(uri, QUrl::TolerantMode));
}

// Takes the value after METHOD= up to the next comma; a key line with no METHOD= counts as not
// NONE, so the segments under it read as keyed.
bool keyMethodIsNone(const QString &line)
{
    const qsizetype at = line.indexOf(QLatin1String("METHOD="), 0, Qt::CaseInsensitive);
    if (at < 0)
        return false;
    const QString method = line.mid(at + 7).section(u',', 0, 0).trimmed();
    return method.compare(QLatin1String("NONE"), Qt::CaseInsensitive) == 0;
}

} // namespace

HlsStep nextHlsStep(QByteArrayView playlist, const QUrl &playlistUrl)
{
    const QString text = QString::fromUtf8(playlist);
    const QList<QStringView> lines = QStringView(text).split(u'\n');

    bool inStreamInf = false;
    bool keyed = false;
    bool ends = false;
    QList<Segment> segments;
    for (QStringView raw : lines) {
        // Trimming drops the carriage return of CRLF breaks, so it never ends up in a URI.
        const QString line = raw.trimmed().toString();
        if (line.isEmpty())
            continue;
        if (line.startsWith(u'#')) {
            if (line.startsWith(QLatin1String("#EXT-X-STREAM-INF")))
                inStreamInf = true;
            else if (line.startsWith(QLatin1String("#EXT-X-KEY")))
                keyed = !keyMethodIsNone(line);
            else if (line.startsWith(QLatin1String("#EXT-X-ENDLIST"))
                     || line.startsWith(QLatin1String("#EXT-X-PLAYLIST-TYPE:VOD")))
                ends = true;
            continue;
        }
        // Once a STREAM-INF tag is seen, the next URI line is returned as the variant, and segment
        // lines before it count for nothing.
        if (inStreamInf)
            return {HlsStep::Kind::Variant, resolve(playlistUrl, line)};
        segments.append({line, keyed});
    }
    if (segments.isEmpty())
        return {};
    // Live example: with five segments the player starts at index 2, the third from the end; with
    // two, max(0, -1) gives the first.
    const Segment &start = ends ? segments.first()
                                : segments.at(std::max<qsizetype>(0, segments.size() - LiveStartFromEnd));
    if (start.keyed)
        return {HlsStep::Kind::Unreadable, resolve(playlistUrl, start.uri)};
    return {HlsStep::Kind::Segment, resolve(playlistUrl, start.uri)};
}

} // namespace kestova
