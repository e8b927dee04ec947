#include "widgets/ElidedName.h"

#include <QFontMetrics>
#include <QTextBoundaryFinder>

#include <array>
#include <optional>
#include <vector>

namespace kestova {

namespace {

const QChar Ellipsis(0x2026);

// Where the closing bracket's part begins, or -1.
qsizetype bracketedTail(const QString &text)
{
    static constexpr std::array<std::pair<char16_t, char16_t>, 5> brackets{{
        {u'(', u')'}, {u'[', u']'}, {u'\uFF08', u'\uFF09'}, {u'\u3010', u'\u3011'}, {u'\uFF3B', u'\uFF3D'},
    }};
    if (text.isEmpty())
        return -1;
    const QChar last = text.back();
    for (const auto &[open, close] : brackets) {
        if (last != QChar(close))
            continue;
        const qsizetype at = text.lastIndexOf(QChar(open));
        return at > 0 ? at : -1;
    }
    return -1;
}

// The places a text may be cut without splitting a character (a surrogate
// pair, a letter with its marks), past the first one.
std::vector<qsizetype> cutPlaces(const QString &text)
{
    std::vector<qsizetype> places;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    for (qsizetype at = finder.toNextBoundary(); at > 0; at = finder.toNextBoundary())
        places.push_back(at);
    return places;
}

// The head's beginning, "…" and the tail, with as much of the head as fits
// (at least one character); nothing when not even that fits. The whole is
// measured each time: the widths of pieces do not add up exactly.
std::optional<QString> keepTail(const QString &head, const QString &tail, const QFontMetrics &metrics, int width)
{
    const std::vector<qsizetype> places = cutPlaces(head);
    auto candidate = [&](std::size_t i) {
        return QStringView(head).first(places[i]).trimmed().toString() + Ellipsis + tail;
    };
    auto fits = [&](std::size_t i) { return metrics.horizontalAdvance(candidate(i)) <= width; };
    if (places.empty() || !fits(0))
        return std::nullopt;
    // The longest beginning that fits; the width grows with the beginning.
    std::size_t low = 0, high = places.size() - 1;
    while (low < high) {
        const std::size_t mid = (low + high + 1) / 2;
        if (fits(mid))
            low = mid;
        else
            high = mid - 1;
    }
    return candidate(low);
}

} // namespace

QString elideName(const QString &text, const QFontMetrics &metrics, int width)
{
    if (metrics.horizontalAdvance(text) <= width)
        return text;
    if (const qsizetype tailAt = bracketedTail(text); tailAt > 0) {
        if (auto kept = keepTail(text.first(tailAt), text.sliced(tailAt), metrics, width))
            return *kept;
    }
    return metrics.elidedText(text, Qt::ElideMiddle, width);
}

} // namespace kestova
