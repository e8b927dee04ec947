#pragma once

// The encoding of a text file the user or a list maker wrote (the plain
// list, a playlist): a byte-order mark settles it; without one a charset
// detector decides between UTF-8 and GBK, and GBK, the lists' own encoding,
// is taken whenever the bytes leave room for doubt.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace kestova {

enum class TextFileEncoding {
    Utf8,         // no mark; also plain ASCII and the empty file
    Utf8WithBom,  // EF BB BF
    Utf16LeWithBom, // FF FE
    Utf16BeWithBom, // FE FF
    Gbk,
};

// The mark a file of this encoding starts with (empty for none).
QByteArrayView byteOrderMark(TextFileEncoding encoding);

// The encoding of a file's bytes. With a mark, the mark's. Without one:
// ASCII is UTF-8; bytes that are no valid UTF-8 are GBK; otherwise the
// detector (libuchardet) has its say. Its Chinese verdicts are GBK; UTF-8
// is taken where the text shows it (a character of three UTF-8 bytes or
// more, or six two-byte ones with the detector's UTF-8 verdict); anything
// else is in doubt and GBK when the bytes read as GBK ("农业" in GBK is
// C5 A9 D2 B5, which UTF-8 reads as "ũҵ").
TextFileEncoding detectTextFileEncoding(QByteArrayView fileBytes);

// The file's text in the given encoding, its mark left out. Damaged
// sequences become U+FFFD and decoding goes on after them.
QString decodeTextFile(QByteArrayView fileBytes, TextFileEncoding encoding);

// Both in one: the text of a file whose encoding is not known.
inline QString decodeTextFile(QByteArrayView fileBytes)
{
    return decodeTextFile(fileBytes, detectTextFileEncoding(fileBytes));
}

// The text's bytes in the encoding, without a mark (for text appended to a
// file that has its mark already). A character GBK lacks becomes '?'.
QByteArray encodeTextFileText(const QString &text, TextFileEncoding encoding);

// Whether the encoding holds every character of the text.
bool textFileEncodingHolds(TextFileEncoding encoding, const QString &text);

} // namespace kestova
