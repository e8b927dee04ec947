#include "platform/TextFileEncoding.h"

#include "platform/TextCodec.h"

#include <QList>
#include <QStringDecoder>
#include <QStringEncoder>

#include <uchardet.h>

#include <memory>
#include <optional>

namespace kestova {
namespace {

constexpr char Utf8Mark[] = "\xEF\xBB\xBF";
constexpr char Utf16LeMark[] = "\xFF\xFE";
constexpr char Utf16BeMark[] = "\xFE\xFF";

// Fewer non-ASCII characters than this, all of two UTF-8 bytes, leave UTF-8
// and GBK equally likely: the detector's own UTF-8 reading counts itself
// sure from six multi-byte characters on.
constexpr int FewCharacters = 6;

bool isAscii(QByteArrayView bytes)
{
    for (const char b : bytes) {
        if (static_cast<unsigned char>(b) >= 0x80)
            return false;
    }
    return true;
}

std::optional<QString> strictUtf8(QByteArrayView bytes)
{
    // Stateless: a sequence cut off at the end counts as an error.
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

bool validGbk(QByteArrayView bytes)
{
    // GBK has no U+FFFD of its own: one in the text marks a damaged sequence.
    return !fromGbk(bytes).contains(QChar::ReplacementCharacter);
}

// What a valid UTF-8 text shows of itself: characters of three UTF-8 bytes
// or more (how Chinese is written in it; GBK bytes almost never form them)
// and how many of two bytes (which GBK pairs often form by chance).
struct Utf8Evidence
{
    bool wide = false;
    int twoByte = 0;
};

Utf8Evidence utf8Evidence(const QString &text)
{
    Utf8Evidence evidence;
    for (const char32_t c : text.toUcs4()) {
        if (c >= 0x800)
            evidence.wide = true;
        else if (c >= 0x80)
            ++evidence.twoByte;
    }
    return evidence;
}

bool isChineseCharset(const QByteArray &verdict)
{
    static const char *const names[] = {"GB18030", "GBK", "GB2312", "HZ-GB-2312", "ISO-2022-CN", "BIG5", "EUC-TW"};
    for (const char *name : names) {
        if (verdict.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// The detector's verdict, as it names the charset ("UTF-8", "GB18030",
// "WINDOWS-1252"...), empty when it has none.
QByteArray detectorVerdict(QByteArrayView bytes)
{
    const std::unique_ptr<uchardet, decltype(&uchardet_delete)> detector(uchardet_new(), &uchardet_delete);
    if (!detector)
        return {};
    if (uchardet_handle_data(detector.get(), bytes.data(), std::size_t(bytes.size())) != 0)
        return {};
    uchardet_data_end(detector.get());
    const char *charset = uchardet_get_charset(detector.get());
    return charset ? QByteArray(charset) : QByteArray();
}

QString decodeUtf16(QByteArrayView bytes, QStringConverter::Encoding encoding)
{
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
    return decoder.decode(bytes);
}

} // namespace

QByteArrayView byteOrderMark(TextFileEncoding encoding)
{
    switch (encoding) {
    case TextFileEncoding::Utf8WithBom: return Utf8Mark;
    case TextFileEncoding::Utf16LeWithBom: return Utf16LeMark;
    case TextFileEncoding::Utf16BeWithBom: return Utf16BeMark;
    case TextFileEncoding::Utf8:
    case TextFileEncoding::Gbk: break;
    }
    return {};
}

TextFileEncoding detectTextFileEncoding(QByteArrayView fileBytes)
{
    if (fileBytes.startsWith(Utf8Mark))
        return TextFileEncoding::Utf8WithBom;
    if (fileBytes.startsWith(Utf16LeMark))
        return TextFileEncoding::Utf16LeWithBom;
    if (fileBytes.startsWith(Utf16BeMark))
        return TextFileEncoding::Utf16BeWithBom;
    if (isAscii(fileBytes))
        return TextFileEncoding::Utf8;

    const std::optional<QString> utf8 = strictUtf8(fileBytes);
    if (!utf8)
        return TextFileEncoding::Gbk;
    // Valid UTF-8 from here on. A Chinese verdict is taken as GBK, the
    // encoding these files are written in.
    const QByteArray verdict = detectorVerdict(fileBytes);
    const auto gbkOrUtf8 = [&] { return validGbk(fileBytes) ? TextFileEncoding::Gbk : TextFileEncoding::Utf8; };
    if (isChineseCharset(verdict))
        return gbkOrUtf8();
    // A verdict of UTF-8 on many two-byte characters (Cyrillic, Greek,
    // accented Latin) stands; so does UTF-8 where a character of three bytes
    // or more shows it, whatever the detector made of a text too short for
    // it ("中" alone reads to it as Greek). Everything else is in doubt.
    const Utf8Evidence evidence = utf8Evidence(*utf8);
    if (evidence.wide || (verdict == "UTF-8" && evidence.twoByte >= FewCharacters))
        return TextFileEncoding::Utf8;
    return gbkOrUtf8();
}

QString decodeTextFile(QByteArrayView fileBytes, TextFileEncoding encoding)
{
    const QByteArrayView mark = byteOrderMark(encoding);
    const QByteArrayView body = fileBytes.startsWith(mark) ? fileBytes.sliced(mark.size()) : fileBytes;
    switch (encoding) {
    case TextFileEncoding::Utf8:
    case TextFileEncoding::Utf8WithBom: return QString::fromUtf8(body);
    case TextFileEncoding::Utf16LeWithBom: return decodeUtf16(body, QStringConverter::Utf16LE);
    case TextFileEncoding::Utf16BeWithBom: return decodeUtf16(body, QStringConverter::Utf16BE);
    case TextFileEncoding::Gbk: break;
    }
    return fromGbk(body);
}

QByteArray encodeTextFileText(const QString &text, TextFileEncoding encoding)
{
    switch (encoding) {
    case TextFileEncoding::Utf8:
    case TextFileEncoding::Utf8WithBom: return text.toUtf8();
    case TextFileEncoding::Utf16LeWithBom: return QStringEncoder(QStringConverter::Utf16LE).encode(text);
    case TextFileEncoding::Utf16BeWithBom: return QStringEncoder(QStringConverter::Utf16BE).encode(text);
    case TextFileEncoding::Gbk: break;
    }
    return toGbk(text);
}

bool textFileEncodingHolds(TextFileEncoding encoding, const QString &text)
{
    if (encoding != TextFileEncoding::Gbk)
        return true;
    for (const QChar c : text) {
        if (c.unicode() >= 0x80)
            return fromGbk(toGbk(text)) == text;
    }
    return true;
}

} // namespace kestova
