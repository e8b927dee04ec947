#pragma once

// One source of a channel: the address a player opens and the HTTP request
// options its server wants (many IPTV servers answer only a certain user
// agent or referrer).

#include <QString>
#include <QStringList>

#include <vector>

namespace kestova {

struct HttpHeader
{
    QString name;
    QString value;

    friend bool operator==(const HttpHeader &, const HttpHeader &) = default;
};

// The HTTP options of one source, each a header of the request. They map
// one to one onto libmpv's per-file options of loadfile: userAgent onto
// "user-agent", referrer onto "referrer", headers onto "http-header-fields"
// (headerLines(), one "Name: value" each). Given as one option text, that
// list separates its items by ',', so a ',' inside a line goes as "\,"
// (user agents hold commas: the two fields are plain strings and need no
// such care). An empty field or list is libmpv's default. Names and values
// are checked on the way in, so none can forge a further header line.
struct SourceOptions
{
    QString userAgent;
    QString referrer;
    // Every other header, in the order first given; never User-Agent or
    // Referer, which live in the two fields above.
    std::vector<HttpHeader> headers;

    bool isEmpty() const { return userAgent.isEmpty() && referrer.isEmpty() && headers.empty(); }

    // Sets a header by the name a playlist gives it: "User-Agent" and
    // "Referer" (or "Referrer") in any case go to their fields, any other
    // name to headers, where a name given again in another case replaces
    // the value in place. The value is trimmed. False, setting nothing, for
    // a name that is not an HTTP token, an empty value, or a value holding a
    // line break or another control character.
    bool set(const QString &name, const QString &value);

    // The value sent for a header name (any case), empty when none is set.
    QString value(const QString &name) const;

    // headers as "Name: value" lines, in order.
    QStringList headerLines() const;

    // Every option that later sets replaces this one's; the rest stay.
    void mergeFrom(const SourceOptions &later);

    friend bool operator==(const SourceOptions &, const SourceOptions &) = default;
};

struct ChannelSource
{
    QString address;
    SourceOptions options;

    friend bool operator==(const ChannelSource &, const ChannelSource &) = default;
};

// The addresses alone, in order: what the plain list and the players of a
// channel read.
QStringList sourceAddresses(const std::vector<ChannelSource> &sources);

// A header name as HTTP allows it: one or more token characters.
bool isHttpHeaderName(const QString &name);

// A header value that stays on its line: no control character but the tab.
bool isHttpHeaderValue(const QString &value);

} // namespace kestova
