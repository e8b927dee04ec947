#include "AccessKey.h"

#include <QList>

namespace quorvel {

namespace {

// The character that starts at position i, lower-cased as one character:
// a pair of UTF-16 surrogates stays whole, and of a lower case longer than
// one character (U+0130 gives "i" and a combining dot) the first is taken.
QString lowerCharacterAt(const QString &text, qsizetype i)
{
    const qsizetype length =
            text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate() ? 2 : 1;
    const QList<uint> lower = text.mid(i, length).toLower().toUcs4();
    const char32_t first = lower.isEmpty() ? text.at(i).unicode() : char32_t(lower.first());
    return QString::fromUcs4(&first, 1);
}

} // namespace

std::optional<QString> accessKeyFromCaption(const QString &caption)
{
    const qsizetype n = caption.size();
    if (n < 2)
        return std::nullopt;
    const qsizetype p = caption.indexOf(QLatin1Char('&'));
    if (p < 0 || p == n - 1)
        return std::nullopt;
    if (caption.at(p + 1) != QLatin1Char('&'))
        return lowerCharacterAt(caption, p + 1);

    // "&&" is a literal ampersand: the key is marked by the next single "&".
    const qsizetype q = caption.indexOf(QLatin1Char('&'), p + 2);
    if (q < 0)
        return std::nullopt;
    if (q == n - 1)
        return QString();
    if (caption.at(q + 1) == QLatin1Char('&'))
        return std::nullopt;
    return lowerCharacterAt(caption, q + 1);
}

} // namespace quorvel
