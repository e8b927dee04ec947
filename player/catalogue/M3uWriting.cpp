/*
 * Writes channels as extended M3U text in two ways: writeM3uPlaylist exports catalogue channels,
 * and writePlaylistM3u writes back a playlist that was read. Both write one #EXTINF entry per
 * source, so a channel with three sources gives three entries with the same attributes. attribute,
 * attributeValue and entryLine build the #EXTINF line. optionLines puts a source's headers before
 * its address as #EXTVLCOPT and #KODIPROP lines, the forms M3uSourceOptions reads.
 */
#include "catalogue/M3uWriting.h"

#include "catalogue/M3uSourceOptions.h"
#include "catalogue/PlainListWriting.h"

#include <QDir>
#include <QRegularExpression>

namespace kestova {

namespace {

QString absoluteSource(const QString &source, const QString &programDirectory)
{
    // A leading scheme ("http:") or drive letter ("C:") marks a source that is already absolute,
    // as does a leading '/'. Anything else is joined to the program directory: "media/a.mp4" under
    // "/opt/kestova" becomes "/opt/kestova/media/a.mp4".
    static const QRegularExpression schemeOrDrive(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
    if (source.isEmpty() || source.startsWith(u'/') || schemeOrDrive.match(source).hasMatch())
        return source;
    return QDir::cleanPath(QDir(programDirectory).absoluteFilePath(source));
}

// An attribute value stays inside its quotes.
QString attributeValue(QString value)
{
    // This is used where the quote is always '"': each double quote becomes a single one, so the
    // value cannot close the attribute early.
    value.replace(u'"', u'\'');
    return value;
}

// key="value", in single quotes when the value holds a double one; empty
// values are not written.
QString attribute(const QString &key, const QString &value)
{
    if (value.isEmpty())
        return {};
    // A value with double quotes but no single ones goes in single quotes and keeps its double
    // quotes. With both kinds, the double ones are replaced by single ones.
    if (value.contains(u'"') && !value.contains(u'\''))
        return u' ' + key + QStringLiteral("='") + value + u'\'';
    return u' ' + key + QStringLiteral("=\"") + attributeValue(value) + u'"';
}

// The #EXTINF line's attributes and title, the same for every source of a
// channel.
QString entryLine(const M3uChannel &channel)
{
    // Every entry gets the duration -1. Whether it is a finite file travels in the flags
    // attribute, which the reader takes as written.
    QString line = QStringLiteral("#EXTINF:-1");
    line += attribute(QStringLiteral("tvg-id"), channel.tvgId);
    line += attribute(QStringLiteral("tvg-name"), channel.tvgName);
    line += attribute(QStringLiteral("tvg-logo"), channel.tvgLogo);
    line += attribute(QStringLiteral("group-title"), channel.groupTitle);
    for (const M3uAttribute &catchup : channel.catchup)
        line += attribute(catchup.name, catchup.value);
    line += attribute(QLatin1StringView(FlagsAttribute), channel.flags);
    line += u',';
    // A name made from the address is left out, so the reader makes it again from the URL and
    // nameFromAddress comes back true.
    if (!channel.nameFromAddress)
        line += channel.name;
    return line;
}

QString optionLines(const SourceOptions &options)
{
    QString lines;
    if (!options.userAgent.isEmpty())
        lines += QStringLiteral("#EXTVLCOPT:http-user-agent=") + options.userAgent + u'\n';
    if (!options.referrer.isEmpty())
        lines += QStringLiteral("#EXTVLCOPT:http-referrer=") + options.referrer + u'\n';
    std::vector<HttpHeader> others;
    for (const HttpHeader &header : options.headers) {
        // The option line names the header "Origin"; any other spelling
        // travels with the other headers, so it comes back as it was.
        if (header.name == QLatin1StringView("Origin"))
            lines += QStringLiteral("#EXTVLCOPT:http-origin=") + header.value + u'\n';
        else
            others.push_back(header);
    }
    // All remaining headers go into one stream_headers line, in the order they stood.
    if (!others.empty())
        lines += QStringLiteral("#KODIPROP:inputstream.adaptive.stream_headers=") + writeHeaderList(others) + u'\n';
    return lines;
}

} // namespace

QByteArray writePlaylistM3u(const M3uPlaylist &playlist)
{
    QString text = QStringLiteral("#EXTM3U");
    // Several guide addresses are joined by ',' into one x-tvg-url attribute.
    if (!playlist.guideAddresses.isEmpty())
        text += attribute(QStringLiteral("x-tvg-url"), playlist.guideAddresses.join(u','));
    text += u'\n';
    for (const M3uChannel &channel : playlist.channels) {
        // The entry line is built once per channel and repeated before each source.
        const QString entry = entryLine(channel) + u'\n';
        // For each source the order is #EXTINF, then the option lines, then the address, since
        // option lines are read before the address.
        for (const ChannelSource &source : channel.sources)
            text += entry + optionLines(source.options) + source.address + u'\n';
    }
    return text.toUtf8();
}

QByteArray writeM3uPlaylist(const std::vector<Channel> &channels, const QString &programDirectory)
{
    QString text = QStringLiteral("#EXTM3U\n");
    for (const Channel &channel : channels) {
        QString name = channel.name;
        // Names are flattened to one line: the word break and any CR or LF become spaces, because
        // a line break would end the #EXTINF line.
        name.replace(NameWordBreak, u' ');
        name.replace(u'\n', u' ');
        name.replace(u'\r', u' ');
        // All entries of a channel share an id made from its number (channel 7 gives "kestova-7"),
        // so they group into one channel on import.
        const QString id = QStringLiteral("kestova-%1").arg(channel.number);
        for (const QString &source : channel.sources) {
            // An empty source writes no entry.
            if (source.isEmpty())
                continue;
            // Only the flags go through attributeValue; the name is written as it is after the
            // comma.
            text += QStringLiteral("#EXTINF:-1 tvg-id=\"%1\" %2=\"%3\",%4\n")
                        .arg(id, QLatin1StringView(FlagsAttribute), attributeValue(channel.flags), name);
            text += absoluteSource(source, programDirectory) + u'\n';
        }
    }
    return text.toUtf8();
}

} // namespace kestova
