/*
 * Checks how a text file's bytes are classed and read: a byte order mark decides the encoding
 * outright, and without one detection settles on UTF-8 or falls back to GBK when in doubt. The
 * first test feeds fixed byte strings through detectTextFileEncoding and decodeTextFile; the
 * second encodes a string, prepends byteOrderMark and expects detection and decoding to give back
 * the same encoding and text.
 */
#include "platform/TextFileEncoding.h"

#include "platform/TextCodec.h"

#include <QStringEncoder>

#include <gtest/gtest.h>

using namespace kestova;

namespace {

QString u8(const char *text) { return QString::fromUtf8(text); }

// The encoder writes the byte order mark first, so the result carries the mark that detection keys
// on.
QByteArray utf16(const QString &text, QStringConverter::Encoding encoding)
{
    return QStringEncoder(encoding, QStringConverter::Flag::WriteBom).encode(text);
}

// Gives failure messages a readable name; "?" is only for a value outside the enum.
const char *nameOf(TextFileEncoding encoding)
{
    switch (encoding) {
    case TextFileEncoding::Utf8: return "UTF-8";
    case TextFileEncoding::Utf8WithBom: return "UTF-8 with mark";
    case TextFileEncoding::Utf16LeWithBom: return "UTF-16 LE";
    case TextFileEncoding::Utf16BeWithBom: return "UTF-16 BE";
    case TextFileEncoding::Gbk: return "GBK";
    }
    return "?";
}

} // namespace

TEST(TextFileEncoding, MarkOrDetectorDecidesWithGbkWhenInDoubt)
{
    const QString record = u8("channel_name:农业@start{http://127.0.0.1:9/a}@end@mediatype:media\r\n");
    struct Case
    {
        const char *what;
        QByteArray bytes;
        TextFileEncoding encoding;
        QString text;
    };
    // Without a mark, short bytes valid in both encodings, bytes valid in neither and a UTF-8
    // sequence cut off at the end all go to GBK, while whole UTF-8 text, even one Chinese
    // character or Cyrillic and Greek, stays UTF-8. A mark outranks the bytes after it, and UTF-16
    // cut by one byte keeps its encoding and ends in a replacement character.
    const Case cases[] = {
        {"empty", {}, TextFileEncoding::Utf8, {}},
        {"ASCII", "channel_name:A@start{u}", TextFileEncoding::Utf8, u8("channel_name:A@start{u}")},
        // GBK whose bytes happen to be valid UTF-8 ("ũҵ").
        {"GBK that is valid UTF-8", "\xC5\xA9\xD2\xB5", TextFileEncoding::Gbk, u8("农业")},
        {"GBK that is valid UTF-8, in a record", toGbk(record), TextFileEncoding::Gbk, record},
        {"GBK", toGbk(u8("中央电视台")), TextFileEncoding::Gbk, u8("中央电视台")},
        {"GBK with traditional characters", toGbk(u8("大愛1")), TextFileEncoding::Gbk, u8("大愛1")},
        {"UTF-8", record.toUtf8(), TextFileEncoding::Utf8, record},
        {"UTF-8, one Chinese character", u8("channel_name:中@start{u}").toUtf8(), TextFileEncoding::Utf8,
         u8("channel_name:中@start{u}")},
        {"UTF-8, one Chinese character alone", u8("中").toUtf8(), TextFileEncoding::Utf8, u8("中")},
        {"UTF-8 Cyrillic", u8("Первый канал").toUtf8(), TextFileEncoding::Utf8, u8("Первый канал")},
        {"UTF-8 Greek", u8("ελληνικά").toUtf8(), TextFileEncoding::Utf8, u8("ελληνικά")},
        {"bytes neither UTF-8 nor GBK", "caf\xC3\xA9\xFF", TextFileEncoding::Gbk, {}},
        {"a cut-off UTF-8 sequence", "abc\xE4\xB8", TextFileEncoding::Gbk, u8("abc涓")},
        // Marks.
        {"UTF-8 mark", "\xEF\xBB\xBF" + record.toUtf8(), TextFileEncoding::Utf8WithBom, record},
        {"UTF-8 mark on GBK-looking bytes", "\xEF\xBB\xBF\xC5\xA9\xD2\xB5", TextFileEncoding::Utf8WithBom,
         u8("ũҵ")},
        {"UTF-16 LE mark", utf16(record, QStringConverter::Utf16LE), TextFileEncoding::Utf16LeWithBom, record},
        {"UTF-16 BE mark", utf16(record, QStringConverter::Utf16BE), TextFileEncoding::Utf16BeWithBom, record},
        {"UTF-16 LE cut short", utf16(u8("中文"), QStringConverter::Utf16LE).chopped(1),
         TextFileEncoding::Utf16LeWithBom, u8("中\uFFFD")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const TextFileEncoding detected = detectTextFileEncoding(c.bytes);
        EXPECT_EQ(detected, c.encoding) << nameOf(detected);
        // Decoding is checked only where a text is expected; the empty row expects a null string,
        // and the row valid in neither encoding checks detection alone.
        if (!c.text.isNull() || c.bytes.isEmpty())
            EXPECT_EQ(decodeTextFile(c.bytes), c.text);
    }
}

TEST(TextFileEncoding, EncodedTextReadsBackInItsEncoding)
{
    // Chinese, an accented letter, a character outside the Basic Multilingual Plane and a CRLF, so
    // each Unicode form is tried beyond ASCII.
    const QString text = u8("频道 Café 📺\r\n");
    const TextFileEncoding all[] = {TextFileEncoding::Utf8, TextFileEncoding::Utf8WithBom,
                                    TextFileEncoding::Utf16LeWithBom, TextFileEncoding::Utf16BeWithBom};
    for (const TextFileEncoding encoding : all) {
        SCOPED_TRACE(nameOf(encoding));
        EXPECT_TRUE(textFileEncodingHolds(encoding, text));
        // The mark is prepended apart from the encoded text and is empty for plain UTF-8, as a
        // file read from disk would look.
        const QByteArray file = byteOrderMark(encoding).toByteArray() + encodeTextFileText(text, encoding);
        EXPECT_EQ(detectTextFileEncoding(file), encoding);
        EXPECT_EQ(decodeTextFile(file), text);
    }
    EXPECT_EQ(encodeTextFileText(u8("中文"), TextFileEncoding::Gbk), QByteArray("\xD6\xD0\xCE\xC4"));
    EXPECT_TRUE(textFileEncodingHolds(TextFileEncoding::Gbk, u8("中文 abc")));
    // GBK cannot hold this text, which is why it stays out of the round-trip loop; Chinese with
    // ASCII it can.
    EXPECT_FALSE(textFileEncodingHolds(TextFileEncoding::Gbk, text));
    EXPECT_TRUE(byteOrderMark(TextFileEncoding::Gbk).isEmpty());
    EXPECT_TRUE(byteOrderMark(TextFileEncoding::Utf8).isEmpty());
}
