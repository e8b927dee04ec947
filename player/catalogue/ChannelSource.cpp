/*
 * Checks and stores the extra HTTP request options of a channel source. set trims a name and
 * value, rejects anything that is not a valid header, and gives User-Agent and Referer (or
 * Referrer) their own fields. Any other name goes into a header list where a case-insensitive
 * match is replaced. headerLines renders only that list, and mergeFrom lays later options over
 * earlier ones through set. sourceAddresses pulls out the addresses of a source list.
 */
#include "catalogue/ChannelSource.h"

#include <algorithm>

namespace kestova {

namespace {

// Long enough for any real user agent or cookie, short enough that a
// hostile playlist cannot make every request huge.
constexpr qsizetype MaxValueLength = 8192;

bool isUserAgent(const QString &name)
{
    return name.compare(QLatin1StringView("User-Agent"), Qt::CaseInsensitive) == 0;
}

bool isReferrer(const QString &name)
{
    return name.compare(QLatin1StringView("Referer"), Qt::CaseInsensitive) == 0
        || name.compare(QLatin1StringView("Referrer"), Qt::CaseInsensitive) == 0;
}

} // namespace

bool isHttpHeaderName(const QString &name)
{
    if (name.isEmpty())
        return false;
    // Token characters allowed beside ASCII letters and digits.
    static const QLatin1StringView extra("!#$%&'*+-.^_`|~");
    return std::all_of(name.begin(), name.end(), [](QChar c) {
        const char16_t u = c.unicode();
        // The ASCII test comes before the narrowing to char, so a non-ASCII character whose low
        // byte equals one of these cannot pass.
        return (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z')
            || (u < 0x80 && extra.contains(QLatin1Char(char(u))));
    });
}

bool isHttpHeaderValue(const QString &value)
{
    return std::none_of(value.begin(), value.end(), [](QChar c) {
        const char16_t u = c.unicode();
        // Tab is the only control character allowed; the Unicode line and paragraph separators are
        // refused as well.
        return (u < 0x20 && u != u'\t') || u == 0x7F || u == 0x2028 || u == 0x2029;
    });
}

bool SourceOptions::set(const QString &name, const QString &value)
{
    const QString trimmedName = name.trimmed();
    const QString trimmedValue = value.trimmed();
    // On refusal nothing changes; an empty value is refused, so set cannot clear an option.
    if (!isHttpHeaderName(trimmedName) || trimmedValue.isEmpty() || trimmedValue.size() > MaxValueLength
        || !isHttpHeaderValue(trimmedValue))
        return false;
    if (isUserAgent(trimmedName)) {
        userAgent = trimmedValue;
        return true;
    }
    if (isReferrer(trimmedName)) {
        referrer = trimmedValue;
        return true;
    }
    // The first case-insensitive match keeps its original spelling: setting "X-Foo" then "x-foo"
    // leaves one header named "X-Foo" with the later value.
    for (HttpHeader &header : headers) {
        if (header.name.compare(trimmedName, Qt::CaseInsensitive) == 0) {
            header.value = trimmedValue;
            return true;
        }
    }
    headers.push_back({trimmedName, trimmedValue});
    return true;
}

// Unlike set, the name is not trimmed here; an option that was never set gives an empty text.
QString SourceOptions::value(const QString &name) const
{
    if (isUserAgent(name))
        return userAgent;
    if (isReferrer(name))
        return referrer;
    for (const HttpHeader &header : headers) {
        if (header.name.compare(name, Qt::CaseInsensitive) == 0)
            return header.value;
    }
    return {};
}

QStringList SourceOptions::headerLines() const
{
    QStringList lines;
    // userAgent and referrer are kept out of these lines and must be sent by other means.
    for (const HttpHeader &header : headers)
        lines.append(header.name + QStringLiteral(": ") + header.value);
    return lines;
}

void SourceOptions::mergeFrom(const SourceOptions &later)
{
    if (!later.userAgent.isEmpty())
        userAgent = later.userAgent;
    if (!later.referrer.isEmpty())
        referrer = later.referrer;
    // Going through set re-checks each later header and replaces an earlier one of the same name,
    // while an empty later userAgent or referrer keeps the earlier one.
    for (const HttpHeader &header : later.headers)
        set(header.name, header.value);
}

QStringList sourceAddresses(const std::vector<ChannelSource> &sources)
{
    QStringList addresses;
    addresses.reserve(qsizetype(sources.size()));
    for (const ChannelSource &source : sources)
        addresses.append(source.address);
    return addresses;
}

} // namespace kestova
