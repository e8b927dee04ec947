#pragma once

// Writing channels into a plain list (av.txt), so that the start-up reads
// back exactly what was written: the reader drops every ASCII space, turns
// its markers into separators wherever they stand, and tells UTF-8 from GBK
// by the bytes of the whole file.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace kestova {

// How a plain list's bytes are read: a UTF-8 byte-order mark, else valid
// UTF-8 (plain ASCII counts), else GBK. A new list is UTF-8.
enum class PlainListEncoding { Utf8, Utf8WithBom, Gbk };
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
// own encoding (its byte-order mark kept). Refuses channels the encoding
// cannot hold and a result that would not read back as the file's channels
// followed by these.
PlainListAppend appendToPlainList(QByteArrayView fileBytes, const std::vector<PlainListChannel> &channels);

} // namespace kestova
