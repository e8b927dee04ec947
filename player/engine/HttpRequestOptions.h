#pragma once

#include <QString>
#include <QStringList>

namespace kestova {

// The HTTP options one source is opened with: what its server wants to see
// (many IPTV servers answer only a certain user agent or referrer). Empty
// fields leave libmpv's defaults; nothing carries over from one source to
// the next.
struct HttpRequestOptions
{
    QString userAgent;
    QString referrer;
    QStringList headerLines; // further headers, "Name: value" each

    bool isEmpty() const { return userAgent.isEmpty() && referrer.isEmpty() && headerLines.isEmpty(); }

    friend bool operator==(const HttpRequestOptions &, const HttpRequestOptions &) = default;
};

} // namespace kestova
