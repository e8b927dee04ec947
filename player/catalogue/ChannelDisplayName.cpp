#include "catalogue/ChannelDisplayName.h"

#include "catalogue/PlainListWriting.h"

#include <array>
#include <utility>

namespace kestova {

namespace {

// The blocks of East Asian Width W and F, as terminals lay them out.
constexpr std::array<std::pair<char32_t, char32_t>, 14> WideRanges{{
    {0x1100, 0x115F},   // Hangul initial jamo
    {0x2E80, 0x303E},   // CJK radicals, Kangxi, ideographic description, CJK symbols
    {0x3041, 0x33FF},   // kana, bopomofo, Hangul compatibility jamo, CJK compatibility
    {0x3400, 0x4DBF},   // CJK extension A
    {0x4E00, 0x9FFF},   // CJK unified ideographs
    {0xA000, 0xA4CF},   // Yi
    {0xAC00, 0xD7A3},   // Hangul syllables
    {0xF900, 0xFAFF},   // CJK compatibility ideographs
    {0xFE10, 0xFE19},   // vertical forms
    {0xFE30, 0xFE6F},   // CJK compatibility forms, small form variants
    {0xFF00, 0xFF60},   // full-width forms
    {0xFFE0, 0xFFE6},   // full-width signs
    {0x20000, 0x2FFFD}, // CJK extensions B to F, compatibility supplement
    {0x30000, 0x3FFFD}, // CJK extension G
}};

char32_t codePointBefore(const QString &text, qsizetype at)
{
    const QChar c = text[at - 1];
    if (c.isLowSurrogate() && at >= 2 && text[at - 2].isHighSurrogate())
        return QChar::surrogateToUcs4(text[at - 2], c);
    return c.unicode();
}

char32_t codePointAt(const QString &text, qsizetype at)
{
    const QChar c = text[at];
    if (c.isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate())
        return QChar::surrogateToUcs4(c, text[at + 1]);
    return c.unicode();
}

} // namespace

bool isWideCharacter(char32_t character)
{
    for (const auto &[first, last] : WideRanges) {
        if (character < first)
            return false;
        if (character <= last)
            return true;
    }
    return false;
}

QString channelDisplayName(const QString &listName)
{
    if (!listName.contains(QChar(NameWordBreak)))
        return listName;
    QString shown = listName;
    const qsizetype n = shown.size();
    for (qsizetype i = 0; i < n;) {
        if (shown[i] != QChar(NameWordBreak)) {
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < n && shown[end] == QChar(NameWordBreak))
            ++end;
        if (i > 0 && end < n) {
            if (!isWideCharacter(codePointBefore(shown, i)) || !isWideCharacter(codePointAt(shown, end))) {
                for (qsizetype k = i; k < end; ++k)
                    shown[k] = u' ';
            }
        }
        i = end;
    }
    return shown;
}

} // namespace kestova
