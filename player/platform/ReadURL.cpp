/*
 * Turns a fetched body into text decoded from GBK and trimmed, with helpers that fetch through a
 * given fetcher or a default one.
 */
#include "platform/ReadURL.h"

#include "platform/TextCodec.h"

namespace kestova {

QString textOfBody(const UrlBody &body)
{
    if (!body.received)
        return {};
    QString text = fromGbk(body.bytes);
    qsizetype first = 0;
    qsizetype last = text.size();
    // Only U+0020 spaces are cut; tabs and line breaks at either end stay.
    while (first < last && text[first] == u' ')
        ++first;
    while (last > first && text[last - 1] == u' ')
        --last;
    return text.sliced(first, last - first);
}

QString GetUrlText(UrlFetcher &fetcher, const QString &url, WhileFetching whileFetching)
{
    return textOfBody(fetcher.fetch(url, whileFetching));
}

QString GetUrlText(const QString &url)
{
    HttpUrlFetcher fetcher;
    return GetUrlText(fetcher, url);
}

} // namespace kestova
