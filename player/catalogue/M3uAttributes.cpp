/*
 * Reads the attributes of M3U lines with one left-to-right cursor and answers lookups on the
 * result. scanM3uAttributes lowercases every key and keeps only the first value of a name. In
 * title mode it stops at a comma met where a key would start and returns the trimmed rest as the
 * title. findAttribute, isCatchupAttribute and guideAddressesOf compare against those lowercase
 * names.
 */
#include "catalogue/M3uAttributes.h"

#include <algorithm>

namespace kestova {

M3uAttributeScan scanM3uAttributes(QStringView text, bool titleAfterComma)
{
    M3uAttributeScan scan;
    qsizetype i = 0;
    const qsizetype n = text.size();
    const auto skipBlanks = [&] {
        while (i < n && text[i].isSpace())
            ++i;
    };
    // In title mode a comma ends a key or an unquoted value, so `group=News,BBC One` gives group
    // "News" and then the title.
    const auto endsWord = [&](QChar c) { return c.isSpace() || (titleAfterComma && c == u','); };

    while (i < n) {
        skipBlanks();
        if (i >= n)
            break;
        // Reached only where a key would start, never inside quotes: in ` id="a,b" x=1, BBC` the
        // quoted comma stays in the value, and this comma starts the title "BBC".
        if (titleAfterComma && text[i] == u',') {
            scan.title = text.mid(i + 1).trimmed().toString();
            return scan;
        }
        const qsizetype keyStart = i;
        while (i < n && !endsWord(text[i]) && text[i] != u'=')
            ++i;
        const QString key = text.mid(keyStart, i - keyStart).toString().toLower();
        // The cursor stays on the character that ended the word, so a comma there is read as the
        // title on the next pass.
        if (i >= n || text[i] != u'=')
            continue; // a bare word: no attribute
        ++i;
        QStringView value;
        if (i < n && (text[i] == u'"' || text[i] == u'\'')) {
            const QChar quote = text[i++];
            const qsizetype valueStart = i;
            while (i < n && text[i] != quote)
                ++i;
            value = text.mid(valueStart, i - valueStart);
            if (i < n)
                ++i; // the closing quote
        } else {
            const qsizetype valueStart = i;
            while (i < n && !endsWord(text[i]))
                ++i;
            value = text.mid(valueStart, i - valueStart);
        }
        // A leading '=' gives an empty key; its value has already been skipped, so it is dropped.
        if (key.isEmpty())
            continue;
        const bool known = std::any_of(scan.attributes.begin(), scan.attributes.end(),
                                       [&](const M3uAttribute &a) { return a.name == key; });
        if (!known)
            scan.attributes.push_back({key, value.trimmed().toString()});
    }
    return scan;
}

QString findAttribute(const M3uAttributes &attributes, QLatin1StringView name)
{
    for (const M3uAttribute &attribute : attributes) {
        if (attribute.name == name)
            return attribute.value;
    }
    return {};
}

bool isCatchupAttribute(const QString &name)
{
    return name.startsWith(QLatin1StringView("catchup")) || name == QLatin1StringView("timeshift")
        || name == QLatin1StringView("tvg-rec");
}

QStringList guideAddressesOf(const M3uAttributes &headerAttributes)
{
    QStringList addresses;
    for (const M3uAttribute &attribute : headerAttributes) {
        if (attribute.name != QLatin1StringView("x-tvg-url") && attribute.name != QLatin1StringView("url-tvg")
            && attribute.name != QLatin1StringView("tvg-url"))
            continue;
        // Empty parts, such as the middle one of "a.xml,,b.xml", are dropped, and an address
        // repeated in another of the three attributes is kept only once.
        for (const QString &part : attribute.value.split(u',')) {
            const QString address = part.trimmed();
            if (!address.isEmpty() && !addresses.contains(address))
                addresses.append(address);
        }
    }
    return addresses;
}

} // namespace kestova
