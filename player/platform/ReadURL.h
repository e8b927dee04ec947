#pragma once

#include "platform/UrlFetcher.h"

#include <QString>

namespace kestova {

// The text of a fetched body: decoded from GBK as a whole (so no two-byte
// character is split), spaces at both ends removed. Empty when no answer
// arrived; an HTTP error page is text like any other body.
QString textOfBody(const UrlBody &body);

// The body at url as text, or an empty text when nothing could be read. Never
// reports an error. Blocks, letting pending events run meanwhile.
QString GetUrlText(UrlFetcher &fetcher, const QString &url,
                   WhileFetching whileFetching = WhileFetching::ProcessAllEvents);
// The same over a fetcher of its own with the default limits.
QString GetUrlText(const QString &url);

} // namespace kestova
