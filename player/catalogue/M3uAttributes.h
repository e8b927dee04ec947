#pragma once

// The attributes of extended M3U lines: `key="value"` pairs on an #EXTINF
// line before its title, and on the #EXTM3U header.

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>
#include <vector>

namespace kestova {

struct M3uAttribute
{
    QString name; // lower case
    QString value;

    friend bool operator==(const M3uAttribute &, const M3uAttribute &) = default;
};

using M3uAttributes = std::vector<M3uAttribute>;

struct M3uAttributeScan
{
    M3uAttributes attributes; // in line order; the first of a name wins
    std::optional<QString> title;
};

// Scans `key="value" key='value' key=value ...`. A quote left open runs to
// the end of the text; bare words are no attributes. With titleAfterComma
// (an #EXTINF line) the first comma outside quotes ends the attributes and
// what follows it, trimmed, is the title; otherwise (the #EXTM3U header,
// whose guide addresses may be listed unquoted with commas) a comma is part
// of the word it stands in.
M3uAttributeScan scanM3uAttributes(QStringView text, bool titleAfterComma);

// The value of the attribute of that name, empty when absent.
QString findAttribute(const M3uAttributes &attributes, QLatin1StringView name);

// Attributes of catch-up (replay of past programmes): "catchup",
// "catchup-source", "catchup-days" and the rest of their family, "timeshift"
// and "tvg-rec". The program keeps them for export; it does not use them.
bool isCatchupAttribute(const QString &name);

// The guide (XMLTV) addresses the #EXTM3U header names in x-tvg-url,
// url-tvg or tvg-url, each a comma-separated list; each address once.
QStringList guideAddressesOf(const M3uAttributes &headerAttributes);

} // namespace kestova
