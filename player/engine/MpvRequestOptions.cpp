/*
 * Turns a source's HTTP options into per-file loadfile option items, each value length-prefixed so
 * its contents cannot split the list.
 */
#include "engine/MpvRequestOptions.h"

#include "engine/MpvProperties.h"

namespace kestova {

QString mpvLengthPrefixed(const QString &value)
{
    // The prefix counts UTF-8 bytes, not characters: "café" gives "%5%café".
    return QStringLiteral("%%1%").arg(value.toUtf8().size()) + value;
}

QStringList mpvRequestFileOptions(const HttpRequestOptions &options)
{
    QStringList items;
    const auto add = [&items](const char *name, const QString &value) {
        items << QString::fromLatin1(name) + QLatin1Char('=') + mpvLengthPrefixed(value);
    };
    // Empty fields add no item, so empty options give an empty list.
    if (!options.userAgent.isEmpty())
        add(mpvname::UserAgent, options.userAgent);
    if (!options.referrer.isEmpty())
        add(mpvname::Referrer, options.referrer);
    if (!options.headerLines.isEmpty()) {
        QStringList escaped;
        escaped.reserve(options.headerLines.size());
        // The loop variable is a copy, so replace leaves the caller's header lines untouched.
        for (QString line : options.headerLines)
            escaped << line.replace(QLatin1Char(','), QLatin1String("\\,"));
        add(mpvname::HttpHeaderFields, escaped.join(QLatin1Char(',')));
    }
    return items;
}

} // namespace kestova
