/*
 * Turns the HTTP options a playlist entry carries into SourceOptions, and writes header lists back
 * in the '|' form. Three tables map #EXTVLCOPT option names and #EXTINF attribute names to header
 * names and list the #KODIPROP properties that hold header lists. readSourceOptionLine sorts a
 * whole line by its tag, and both readKodiProperty and splitAddressLine parse through
 * readHeaderList. Each reader only writes into the options it is handed, so the caller's order of
 * calls decides which form ends up holding a header.
 */
#include "catalogue/M3uSourceOptions.h"

#include <QUrl>

namespace kestova {

namespace {

// #EXTVLCOPT options and the header each one sets.
constexpr struct {
    const char *option;
    const char *header;
} VlcHttpOptions[] = {
    {"http-user-agent", "User-Agent"},
    {"http-referrer", "Referer"},
    {"http-referer", "Referer"},
    {"http-origin", "Origin"},
};

// #KODIPROP properties that carry request headers.
constexpr const char *KodiHeaderProperties[] = {
    "inputstream.adaptive.stream_headers",
    "inputstream.adaptive.manifest_headers",
    "inputstream.adaptive.common_headers",
};

// Keys of the '|' form that set the other player's own behaviour, not a
// header: they are read and dropped.
constexpr const char *KodiProtocolOptions[] = {
    "verifypeer", "seekable", "connection-timeout", "failonerror", "redirect-limit",
    "customrequest", "postdata", "noshout", "httpproxy", "auth",
};

// Attributes of #EXTINF that some lists use for the same headers.
constexpr struct {
    const char *attribute;
    const char *header;
} HeaderAttributes[] = {
    {"user-agent", "User-Agent"},
    {"http-user-agent", "User-Agent"},
    {"referrer", "Referer"},
    {"http-referrer", "Referer"},
    {"referer", "Referer"},
};

// The prefix test ignores case, so "#extvlcopt:" is taken like "#EXTVLCOPT:".
bool startsWithTag(const QString &line, const char *tag)
{
    return line.startsWith(QLatin1StringView(tag), Qt::CaseInsensitive);
}

// A value some lists write in double quotes.
QString unquoted(QString value)
{
    // Quotes are removed only as a pair at both ends after trimming: "\"abc" stays as written, and
    // a lone '"' (size 1) is left.
    value = value.trimmed();
    if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"'))
        value = value.mid(1, value.size() - 2);
    return value;
}

bool isProtocolOption(QStringView key)
{
    // The comparison ignores case, so "VerifyPeer" is dropped like "verifypeer".
    for (const char *option : KodiProtocolOptions) {
        if (key.compare(QLatin1StringView(option), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

void readVlcOption(const QString &body, SourceOptions &options)
{
    const qsizetype equals = body.indexOf(u'=');
    // equals <= 0 skips a body without '=' (-1) and one starting with '=' (0), which has no option
    // name.
    if (equals <= 0)
        return;
    const QString option = body.left(equals).trimmed();
    // Unknown options fall through and set nothing. Both referrer spellings map to Referer.
    for (const auto &known : VlcHttpOptions) {
        if (option.compare(QLatin1StringView(known.option), Qt::CaseInsensitive) == 0) {
            // The value is everything after the first '=', so a user agent that holds '=' keeps
            // it.
            options.set(QLatin1StringView(known.header), unquoted(body.mid(equals + 1)));
            return;
        }
    }
}

void readKodiProperty(const QString &body, SourceOptions &options)
{
    const qsizetype equals = body.indexOf(u'=');
    if (equals <= 0)
        return;
    const QString property = body.left(equals).trimmed();
    for (const char *known : KodiHeaderProperties) {
        if (property.compare(QLatin1StringView(known), Qt::CaseInsensitive) == 0) {
            // A header list that fails to parse is dropped whole, not merged in part, because
            // readHeaderList gives nothing at its first bad part.
            if (const auto headers = readHeaderList(QStringView(body).mid(equals + 1).trimmed()))
                options.mergeFrom(*headers);
            return;
        }
    }
}

} // namespace

bool readSourceOptionLine(const QString &line, SourceOptions &options)
{
    if (startsWithTag(line, "#EXTVLCOPT:")) {
        // The tag is skipped by its length because the match ignored case, and the line may spell
        // it in lower case.
        readVlcOption(line.mid(qsizetype(qstrlen("#EXTVLCOPT:"))), options);
        return true;
    }
    if (startsWithTag(line, "#KODIPROP:")) {
        readKodiProperty(line.mid(qsizetype(qstrlen("#KODIPROP:"))), options);
        return true;
    }
    return false;
}

SourceOptions attributeSourceOptions(const M3uAttributes &attributes)
{
    SourceOptions options;
    // Attributes are tried in table order: for User-Agent "user-agent" comes before
    // "http-user-agent", and for Referer "referrer" comes before "http-referrer" and "referer".
    for (const auto &known : HeaderAttributes) {
        const QString value = findAttribute(attributes, QLatin1StringView(known.attribute));
        // The first attribute of a header wins, as the first of a name does.
        if (!value.isEmpty() && options.value(QLatin1StringView(known.header)).isEmpty())
            options.set(QLatin1StringView(known.header), value);
    }
    return options;
}

std::optional<SourceOptions> readHeaderList(QStringView text)
{
    SourceOptions options;
    // Empty parts from "a=1&&b=2" or a trailing '&' are skipped. One part without a name makes the
    // whole text no header list, which is how splitAddressLine tells a header list from a file
    // name holding '|'.
    for (QStringView part : text.split(u'&')) {
        part = part.trimmed();
        if (part.isEmpty())
            continue;
        const qsizetype equals = part.indexOf(u'=');
        if (equals <= 0)
            return std::nullopt;
        QString name = part.left(equals).trimmed().toString();
        // "!Name" asks the other player not to override: a header all the same.
        if (name.startsWith(u'!'))
            name.remove(0, 1);
        if (!isHttpHeaderName(name) || name.contains(u'|'))
            return std::nullopt;
        // Protocol keys pass the name check and are dropped here, so "verifypeer=false" still
        // counts as a header list but sets nothing.
        if (isProtocolOption(name))
            continue;
        // Example: "User-Agent=Mozilla%2F5.0" sets User-Agent to "Mozilla/5.0".
        const QString value = QUrl::fromPercentEncoding(part.mid(equals + 1).toUtf8());
        options.set(name, value); // a value that cannot be sent is left out
    }
    return options;
}

QString writeHeaderList(const std::vector<HttpHeader> &headers)
{
    QStringList parts;
    // Names are written as they are and only values are percent-encoded, so a value holding '&' or
    // '=' reads back through readHeaderList unchanged.
    for (const HttpHeader &header : headers)
        parts.append(header.name + u'=' + QString::fromLatin1(QUrl::toPercentEncoding(header.value)));
    return parts.join(u'&');
}

M3uAddressLine splitAddressLine(const QString &line)
{
    // Each '|' is tried from the left, and a '|' at position 0 is never a split point. Example:
    // for "a|b.ts|User-Agent=x" the first bar fails, because the name "b.ts|User-Agent" holds a
    // '|'. The second bar succeeds, giving the address "a|b.ts".
    for (qsizetype bar = line.indexOf(u'|'); bar > 0; bar = line.indexOf(u'|', bar + 1)) {
        if (auto options = readHeaderList(QStringView(line).mid(bar + 1)))
            return {line.left(bar).trimmed(), std::move(*options)};
    }
    // With no split, the line comes back untrimmed with empty options.
    return {line, {}};
}

} // namespace kestova
