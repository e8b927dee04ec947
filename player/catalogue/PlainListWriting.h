#pragma once

// Writing channels into a plain list (av.txt), so that the start-up reads
// back exactly what was written: the reader drops every ASCII space, turns
// its markers into separators wherever they stand, and takes the encoding
// from the byte-order mark or, without one, from the bytes of the whole file.

#include "platform/TextFileEncoding.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace kestova {

// How a plain list's bytes are read (detectTextFileEncoding): by its
// byte-order mark, else UTF-8 or GBK as the detector decides (plain ASCII
// counts as UTF-8). A new list is UTF-8.
using PlainListEncoding = TextFileEncoding;
PlainListEncoding plainListEncoding(QByteArrayView fileBytes);

// The character that stands for a space in the names written here: the
// ideographic space U+3000, which GBK, Big5 and UTF-8 all hold and which
// the reader keeps.
inline constexpr char16_t NameWordBreak = u'\u3000';

// A channel as a plain-list record holds it.
struct PlainListChannel
{
    QString name;
    QStringList sources;
    QString flags; // media letter "m" or "r" first
    friend bool operator==(const PlainListChannel &, const PlainListChannel &) = default;
};

// The name as a record can hold it: spaces become NameWordBreak; '|', "##"
// and the list's markers are broken by a full-width character; in a GBK
// list a character GBK lacks becomes '?'.
QString plainListName(const QString &name, PlainListEncoding encoding);

// The source as a record can hold it, or nothing when it cannot be written
// without changing where it leads: a space, '|', '{' or '}' in a URL is
// percent-encoded, a local path holding them is written as a file: URL, and
// in a GBK list a URL with characters GBK lacks is percent-encoded too.
std::optional<QString> plainListSource(const QString &source, PlainListEncoding encoding);

// One record line, "channel_name:NAME@start{A+or+B}@end@mediatype:media"
// (or "real") and the further flag letters, ending in CR LF.
QString plainListRecord(const PlainListChannel &channel);

// Whether the record reads back as exactly this channel.
bool readsBackAs(const PlainListChannel &channel);

// The channels the start-up builds from a plain list's bytes alone.
std::vector<PlainListChannel> plainListChannels(QByteArrayView fileBytes);

struct PlainListAppend
{
    QByteArray bytes; // the whole new file, when error is empty
    QString error;
    bool ok() const { return error.isEmpty(); }
};

// The file with the channels' records after the ones it has, in the file's
// own encoding (its byte-order mark kept: a UTF-16 list stays UTF-16). A
// list without a mark whose new bytes would no longer tell UTF-8 from GBK
// (an ASCII list taking a name like "Café") is given the UTF-8 mark. Refuses
// channels the encoding cannot hold and a result that would not read back
// as the file's channels followed by these.
PlainListAppend appendToPlainList(QByteArrayView fileBytes, const std::vector<PlainListChannel> &channels);

} // namespace kestova
