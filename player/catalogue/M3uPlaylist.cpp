#include "catalogue/M3uPlaylist.h"

#include "catalogue/ChannelListFormat.h"
#include "catalogue/M3uEntryLines.h"
#include "catalogue/M3uSourceOptions.h"
#include "catalogue/MediaTypeRules.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QUrl>

#include <algorithm>
#include <optional>

namespace kestova {

namespace {

// Tags that only a stream's own playlist has: every media playlist names its
// target duration, every master playlist its variant streams.
constexpr const char *StreamPlaylistTags[] = {
    "#EXT-X-TARGETDURATION", "#EXT-X-STREAM-INF",   "#EXT-X-MEDIA-SEQUENCE",
    "#EXT-X-ENDLIST",        "#EXT-X-PLAYLIST-TYPE", "#EXT-X-I-FRAME-STREAM-INF",
};

QString decodePlaylistText(QByteArrayView bytes)
{
    // Told apart as the plain list is: Windows tools write UTF-16 with a
    // byte-order mark, most others UTF-8, Chinese ones often GBK.
    return decodePlainListFile(bytes);
}

// Lines end at LF, CR LF or a lone CR.
QStringList splitLines(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'\n' && text[i] != u'\r')
            continue;
        lines.append(text.mid(start, i - start));
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines.append(text.mid(start));
    return lines;
}

// A control character no text file holds (tabs and form feeds aside).
std::optional<char16_t> controlCharacter(const QString &line)
{
    for (const QChar c : line) {
        const char16_t u = c.unicode();
        if ((u < 0x20 && u != u'\t' && u != u'\f' && u != u'\v') || u == 0x7F)
            return u;
    }
    return std::nullopt;
}

bool startsWithTag(const QString &line, const char *tag)
{
    return line.startsWith(QLatin1StringView(tag), Qt::CaseInsensitive);
}

const char *streamPlaylistTag(const QString &line)
{
    for (const char *tag : StreamPlaylistTags) {
        if (startsWithTag(line, tag))
            return tag;
    }
    return nullptr;
}

// A URL scheme of two letters or more: "C:\clip.avi" is a path, not a URL.
bool hasScheme(const QString &text)
{
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    return scheme.match(text).hasMatch();
}

bool isWindowsPath(const QString &text)
{
    return text.size() >= 3 && text[0].isLetter() && text[1] == u':' && (text[2] == u'\\' || text[2] == u'/');
}

// An entry as a source, relative ones against where the playlist came from;
// empty when the entry names no address there ("//host`" is no host).
QString resolveEntry(const QString &entry, const QString &location)
{
    if (location.isEmpty() || hasScheme(entry) || isWindowsPath(entry))
        return entry;
    if (hasScheme(location)) {
        const QUrl base(location);
        if (!base.isLocalFile()) {
            const QUrl relative(entry);
            const QUrl resolved = relative.isValid() ? base.resolved(relative) : QUrl();
            return resolved.isValid() ? resolved.toString() : QString();
        }
        if (entry.startsWith(u'/'))
            return entry;
        return QDir::cleanPath(QFileInfo(base.toLocalFile()).absolutePath() + u'/' + entry);
    }
    if (entry.startsWith(u'/'))
        return entry;
    return QDir::cleanPath(QFileInfo(location).absolutePath() + u'/' + entry);
}

bool hasLetterOrDigit(const QString &text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isLetterOrNumber(); });
}

// A title that dresses a group heading rather than naming a channel:
// "=====sudan=====", "----- News -----", "★★★ 体育 ★★★" (a run of three
// or more of one symbol at its start or end).
bool isDecorationTitle(const QString &title)
{
    const auto runAt = [&](qsizetype from, int step) {
        const QChar first = title[from];
        if (first.isLetterOrNumber() || first.isSpace())
            return false;
        int run = 0;
        for (qsizetype i = from; i >= 0 && i < title.size() && title[i] == first; i += step)
            ++run;
        return run >= 3;
    };
    return !title.isEmpty() && (runAt(0, 1) || runAt(title.size() - 1, -1));
}

// The host of a network address as the name resolver takes it: letters,
// digits, '.', '-', '_', and ':' inside an IPv6 address.
bool isHostName(const QString &host)
{
    return !host.isEmpty() && std::all_of(host.cbegin(), host.cend(), [](QChar c) {
        return c.isLetterOrNumber() || c == u'.' || c == u'-' || c == u'_' || c == u':';
    });
}

// Whether an entry's address leads anywhere. A network URL needs a host
// (a multicast "udp://@:1234" a port); an address without a single letter
// or digit ("-", "=====") is none; and a decoration title's relative
// "address" (often the title again) is part of the decoration.
bool isUsableAddress(const QString &line, const QString &source, const QString &title)
{
    if (!hasLetterOrDigit(line))
        return false;
    const bool relative = !hasScheme(line) && !isWindowsPath(line) && !line.startsWith(u'/');
    if (relative && isDecorationTitle(title))
        return false;
    if (hasScheme(source) && !source.startsWith(QLatin1StringView("file:"), Qt::CaseInsensitive)) {
        const QUrl url(source);
        if (!url.isValid())
            return false;
        if (url.host().isEmpty()) {
            const QString scheme = url.scheme().toLower();
            return (scheme == u"udp" || scheme == u"rtp") && url.port() > 0;
        }
        return isHostName(url.host());
    }
    return true;
}

// An HLS stream's address: its path ends in ".m3u8".
bool isHlsAddress(const QString &source)
{
    const QString path = hasScheme(source) ? QUrl(source).path() : source;
    return path.endsWith(QLatin1StringView(".m3u8"), Qt::CaseInsensitive);
}

// For entries without a title: the file name without its extension, or the
// host of a URL that names no file.
QString nameFromSource(const QString &source)
{
    QString fileName;
    QString host;
    if (hasScheme(source)) {
        const QUrl url(source);
        fileName = url.fileName(QUrl::FullyDecoded);
        host = url.host();
    } else {
        fileName = QFileInfo(QString(source).replace(u'\\', u'/')).fileName();
    }
    const qsizetype dot = fileName.lastIndexOf(u'.');
    if (dot > 0)
        fileName.truncate(dot);
    if (!fileName.isEmpty())
        return fileName;
    return host.isEmpty() ? source : host;
}

struct ExtInf
{
    int line = 0;
    double duration = -1;
    M3uAttributes attributes;
    QString title;

    QString attribute(const char *name) const { return findAttribute(attributes, QLatin1StringView(name)); }
};

// "#EXTINF:<duration> key="value" key='value' key=value ...,<title>".
ExtInf parseExtInf(const QString &line, int lineNumber)
{
    ExtInf info;
    info.line = lineNumber;
    const QStringView rest = QStringView(line).mid(qsizetype(qstrlen("#EXTINF:")));
    qsizetype i = 0;
    const qsizetype n = rest.size();
    while (i < n && rest[i].isSpace())
        ++i;
    const qsizetype durationStart = i;
    while (i < n && !rest[i].isSpace() && rest[i] != u',')
        ++i;
    bool numeric = false;
    const double duration = rest.mid(durationStart, i - durationStart).toDouble(&numeric);
    if (numeric)
        info.duration = duration;

    M3uAttributeScan scan = scanM3uAttributes(rest.mid(i), true);
    info.attributes = std::move(scan.attributes);
    info.title = scan.title.value_or(QString());
    return info;
}

// Flags as this program exports them: a media letter, then letters.
bool isFlagsText(const QString &flags)
{
    static const QRegularExpression letters(QStringLiteral("^[mr][a-z]*$"));
    return letters.match(flags).hasMatch();
}

QString lineError(int line, const QString &what)
{
    return QStringLiteral("line %1: %2").arg(line).arg(what);
}

QString shortened(const QString &text)
{
    return text.size() > 60 ? text.left(57) + QStringLiteral("...") : text;
}

void addGuideAddresses(M3uPlaylist &playlist, const QStringList &addresses)
{
    for (const QString &address : addresses) {
        if (!playlist.guideAddresses.contains(address))
            playlist.guideAddresses.append(address);
    }
}

class PlaylistBuilder
{
public:
    // An entry: its #EXTINF line (none for a plain address line), its
    // source, and the group an #EXTGRP line gave it.
    void add(const std::optional<ExtInf> &info, ChannelSource source, const QString &extGroup, int line)
    {
        ++m_playlist.entries;
        const QString tvgId = info ? info->attribute("tvg-id") : QString();
        const QString tvgName = info ? info->attribute("tvg-name") : QString();
        const QString givenName = info && !info->title.isEmpty() ? info->title : tvgName;

        // Entries are one channel by id, else by a name the list gave;
        // names made up from URLs join nothing.
        QString key;
        if (!tvgId.isEmpty())
            key = QStringLiteral("id:") + tvgId;
        else if (!givenName.isEmpty())
            key = QStringLiteral("name:") + givenName;
        if (!key.isEmpty()) {
            if (const auto found = m_byKey.constFind(key); found != m_byKey.constEnd()) {
                addSource(m_playlist.channels[std::size_t(*found)], std::move(source));
                return;
            }
            m_byKey.insert(key, int(m_playlist.channels.size()));
        }

        M3uChannel channel;
        channel.line = info ? info->line : line;
        channel.tvgId = tvgId;
        channel.tvgName = tvgName;
        if (info)
            keepEntryDetails(*info, channel);
        if (channel.groupTitle.isEmpty())
            channel.groupTitle = extGroup;
        channel.nameFromAddress = givenName.isEmpty();
        channel.name = givenName.isEmpty() ? nameFromSource(source.address) : givenName;
        const QString flags = info ? info->attribute(FlagsAttribute) : QString();
        if (isFlagsText(flags)) {
            channel.flags = flags;
        } else {
            const QString type = classifyMediaType(source.address);
            channel.flags = type.isEmpty() ? QStringLiteral("m") : type;
            // A duration marks a file; an HLS address's own playlist says
            // whether it is live, and most that lists give a duration are.
            if (info && info->duration > 0 && !isHlsAddress(source.address))
                channel.flags += u'f';
        }
        channel.sources.push_back(std::move(source));
        m_playlist.channels.push_back(std::move(channel));
    }

    M3uPlaylist &playlist() { return m_playlist; }

private:
    // Each address once: the first entry's options stay with it.
    static void addSource(M3uChannel &channel, ChannelSource source)
    {
        const bool listed = std::any_of(channel.sources.begin(), channel.sources.end(),
                                        [&](const ChannelSource &s) { return s.address == source.address; });
        if (!listed)
            channel.sources.push_back(std::move(source));
    }

    // What the first entry of a channel says about it besides its name.
    static void keepEntryDetails(const ExtInf &info, M3uChannel &channel)
    {
        channel.tvgLogo = info.attribute("tvg-logo");
        channel.groupTitle = info.attribute("group-title");
        for (const M3uAttribute &attribute : info.attributes) {
            if (isCatchupAttribute(attribute.name))
                channel.catchup.push_back(attribute);
        }
    }

    M3uPlaylist m_playlist;
    QHash<QString, int> m_byKey;
};

} // namespace

M3uRead readM3uPlaylist(QByteArrayView bytes, const QString &location)
{
    const QStringList lines = splitLines(decodePlaylistText(bytes));
    PlaylistBuilder builder;
    M3uRead result;
    std::optional<ExtInf> pending;
    M3uEntryLines entryLines;
    bool seenContent = false;

    for (qsizetype index = 0; index < lines.size(); ++index) {
        const int lineNumber = int(index) + 1;
        const QString line = lines[index].trimmed();
        if (const auto control = controlCharacter(line)) {
            result.error = lineError(lineNumber, QStringLiteral("binary data (character 0x%1), not a playlist")
                                                     .arg(int(*control), 2, 16, QLatin1Char('0')));
            return result;
        }
        if (line.isEmpty())
            continue;
        const bool first = !seenContent;
        seenContent = true;

        if (line.startsWith(u'#')) {
            if (startsWithTag(line, "#EXTM3U")) {
                builder.playlist().extended |= first;
                addGuideAddresses(builder.playlist(), headerGuideAddresses(line));
            } else if (const char *tag = streamPlaylistTag(line)) {
                result.error = lineError(lineNumber, QStringLiteral("%1 belongs to a stream's own playlist (HLS), "
                                                                    "which is played as media, not read as channels")
                                                         .arg(QLatin1StringView(tag)));
                return result;
            } else if (startsWithTag(line, "#EXTINF:")) {
                if (pending)
                    ++builder.playlist().skippedEntries;
                pending = parseExtInf(line, lineNumber);
            } else {
                // #EXTGRP and the option lines; #PLAYLIST and comments carry nothing.
                entryLines.take(line);
            }
            continue;
        }
        if (line.startsWith(u'<')) {
            result.error = lineError(lineNumber, QStringLiteral("markup (\"%1\"), as of a web page, not a playlist")
                                                     .arg(shortened(line)));
            return result;
        }
        const M3uAddressLine entry = splitAddressLine(line);
        ChannelSource source;
        source.address = resolveEntry(entry.address, location);
        source.options = entryLines.takeOptions(pending ? pending->attributes : M3uAttributes(), entry.options);
        if (source.address.isEmpty()
            || !isUsableAddress(entry.address, source.address, pending ? pending->title : QString()))
            ++builder.playlist().skippedEntries; // counted as an entry without a URL
        else
            builder.add(pending, std::move(source), entryLines.group(), lineNumber);
        pending.reset();
    }
    // A list cut off after an #EXTINF line.
    if (pending)
        ++builder.playlist().skippedEntries;

    result.playlist = std::move(builder.playlist());
    if (result.playlist.entries == 0) {
        result.error = result.playlist.skippedEntries > 0
            ? QStringLiteral("no entry has a URL (%1 without one)").arg(result.playlist.skippedEntries)
            : QStringLiteral("no entries: neither #EXTINF nor URL lines");
        result.playlist = {};
    }
    return result;
}

bool hasPlaylistExtension(const QString &pathOrUrl)
{
    QString path = pathOrUrl;
    if (hasScheme(pathOrUrl))
        path = QUrl(pathOrUrl).path();
    path = path.toLower();
    return path.endsWith(QLatin1StringView(".m3u")) || path.endsWith(QLatin1StringView(".m3u8"));
}

bool startsWithExtM3u(QByteArrayView bytes)
{
    for (const QString &line : splitLines(decodePlaylistText(bytes.first(std::min<qsizetype>(bytes.size(), 4096))))) {
        const QString trimmed = line.trimmed();
        if (!trimmed.isEmpty())
            return startsWithTag(trimmed, "#EXTM3U");
    }
    return false;
}

bool isStreamPlaylist(QByteArrayView bytes)
{
    for (const QString &line : splitLines(decodePlaylistText(bytes))) {
        if (streamPlaylistTag(line.trimmed()))
            return true;
    }
    return false;
}

} // namespace kestova
