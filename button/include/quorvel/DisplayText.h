// Text that came from outside the program (a channel list, a playlist, a
// server, a media stream) as a widget shows it: as plain text that reads
// as stored.
//
// Header only, over Qt Core alone, so that libraries that never link the
// control (a command-line tool, a list reader) clean text the same way the
// control's own tooltip does.
#pragma once

#include <QString>
#include <QStringView>

#include <algorithm>

namespace quorvel {

// The longest text a single value (a name, a version tag) is shown with,
// in UTF-16 units; a longer one ends in "…".
inline constexpr qsizetype DisplayTextMaxLength = 256;

namespace detail {

// Characters that change how the text around them reads without being seen
// themselves: bidirectional embeddings, overrides, isolates and marks, zero
// width spaces and joiners, invisible operators, the byte-order mark, the
// soft hyphen and the tag characters.
constexpr bool isHiddenFormat(char32_t c)
{
    return c == 0x00AD || c == 0x034F || c == 0x061C || c == 0x180E
        || (c >= 0x200B && c <= 0x200F) || (c >= 0x202A && c <= 0x202E)
        || (c >= 0x2060 && c <= 0x2064) || (c >= 0x2066 && c <= 0x206F)
        || c == 0xFEFF || (c >= 0xFFF9 && c <= 0xFFFB) || (c >= 0xE0000 && c <= 0xE007F);
}

constexpr bool isLineBreak(char32_t c)
{
    return c == u'\n' || c == u'\r' || c == 0x0B || c == 0x0C || c == 0x85 || c == 0x2028 || c == 0x2029;
}

constexpr bool isControl(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c < 0xA0);
}

inline QString cleaned(QStringView text, qsizetype maxLength, bool keepLineBreaks)
{
    if (maxLength <= 0)
        return {};
    QString out;
    out.reserve(std::min(text.size(), maxLength + 2));
    bool lastWasCr = false;
    // One unit more than fits tells a text that had to be cut; reading on
    // would only cost time.
    for (qsizetype i = 0; i < text.size() && out.size() <= maxLength; ++i) {
        char32_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        } else if (QChar::isSurrogate(c)) {
            c = QChar::ReplacementCharacter; // half a pair reads as nothing
        }
        const bool cr = c == u'\r';
        if (isHiddenFormat(c)) {
            lastWasCr = false;
            continue;
        }
        if (isLineBreak(c)) {
            if (!(c == u'\n' && lastWasCr)) // CR LF is one break
                out += keepLineBreaks ? QChar(u'\n') : QChar(u' ');
        } else if (c == u'\t') {
            out += QChar(u' ');
        } else if (!isControl(c)) {
            if (QChar::requiresSurrogates(c)) {
                out += QChar(QChar::highSurrogate(c));
                out += QChar(QChar::lowSurrogate(c));
            } else {
                out += QChar(char16_t(c));
            }
        }
        lastWasCr = cr;
    }
    if (out.size() <= maxLength)
        return out;
    // Cut with room for the ellipsis, never inside a surrogate pair.
    qsizetype keep = maxLength - 1;
    if (keep > 0 && out[keep - 1].isHighSurrogate())
        --keep;
    out.truncate(keep);
    out += QChar(0x2026);
    return out;
}

} // namespace detail

// One line of text as it is shown: bidirectional controls and invisible
// characters dropped, line breaks and tabs as spaces, other control
// characters dropped, half a surrogate pair as U+FFFD, and at most
// maxLength units (a longer text is cut and ends in "…").
inline QString displayText(QStringView text, qsizetype maxLength = DisplayTextMaxLength)
{
    return detail::cleaned(text, maxLength, false);
}

// As displayText, for a text of several lines (a message): each line break
// (LF, CR, CR LF and the Unicode separators) becomes one "\n".
inline QString displayLines(QStringView text, qsizetype maxLength)
{
    return detail::cleaned(text, maxLength, true);
}

// A tooltip that shows displayText(text) exactly as written. Qt shows a
// tooltip as rich text when it merely looks like markup (Qt::mightBeRichText),
// which would load an <img> from a local path; this form is always rich text
// with every character escaped, and keeps runs of spaces. Empty for an empty
// text (no tooltip).
inline QString plainToolTip(QStringView text, qsizetype maxLength = 2 * DisplayTextMaxLength)
{
    const QString shown = displayText(text, maxLength);
    if (shown.isEmpty())
        return {};
    return QStringLiteral("<p style=\"white-space:pre-wrap\">") + shown.toHtmlEscaped() + QStringLiteral("</p>");
}

// A caption that shows every "&" as written: the control takes a single
// "&" as the mark of its access key.
inline QString literalCaption(QStringView text)
{
    QString out = text.toString();
    out.replace(QLatin1Char('&'), QLatin1String("&&"));
    return out;
}

} // namespace quorvel
