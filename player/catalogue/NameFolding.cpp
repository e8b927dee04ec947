#include "catalogue/NameFolding.h"

#include "platform/GB2BIG5.h"
#include "platform/TextCodec.h"

#include <QByteArray>
#include <QList>

#include <algorithm>
#include <utility>

namespace kestova {

namespace {

using CharacterPairs = std::vector<std::pair<char32_t, char32_t>>;

// Traditional -> simplified, sorted by the traditional character: every Han
// position of GB2312 (rows B0 to F7) put through the conversion table, and
// each traditional form that differs from its GB2312 character and is not a
// GB2312 character itself taken back to it. Where two simplified characters
// share a traditional form, the first in GB2312 order (the more common one)
// is kept.
// The cells of a decoded text, one per line.
std::vector<QStringView> cells(const QString &text)
{
    std::vector<QStringView> out;
    for (qsizetype start = 0; start < text.size();) {
        qsizetype end = text.indexOf(u'\n', start);
        if (end < 0)
            end = text.size();
        out.push_back(QStringView(text).sliced(start, end - start));
        start = end + 1;
    }
    return out;
}

CharacterPairs buildTraditionalToSimplified()
{
    // One pair of bytes per character, a line break after each, so that the
    // decoded texts split into the same cells however a cell decodes.
    QByteArray gb;
    gb.reserve((0xF7 - 0xB0 + 1) * 94 * 3);
    for (int lead = 0xB0; lead <= 0xF7; ++lead) {
        for (int trail = 0xA1; trail <= 0xFE; ++trail) {
            gb += char(lead);
            gb += char(trail);
            gb += '\n';
        }
    }
    const QString gbText = decodeText(gb, Charset::Gbk);
    const QString big5Text = decodeText(GbToBig5Bytes(gb), Charset::Big5);
    const std::vector<QStringView> simplified = cells(gbText);
    const std::vector<QStringView> traditional = cells(big5Text);
    if (simplified.size() != traditional.size())
        return {};

    std::vector<char16_t> inGb2312;
    for (const QStringView s : simplified) {
        if (s.size() == 1)
            inGb2312.push_back(s[0].unicode());
    }
    std::sort(inGb2312.begin(), inGb2312.end());
    CharacterPairs pairs;
    for (std::size_t i = 0; i < simplified.size(); ++i) {
        const QStringView s = simplified[i];
        const QStringView t = traditional[i];
        if (s.size() != 1 || t.size() != 1 || s == t)
            continue;
        const char16_t form = t[0].unicode();
        // A cell without a Big5 counterpart holds the full-width space.
        if (form == u'\u3000' || std::binary_search(inGb2312.begin(), inGb2312.end(), form))
            continue;
        pairs.emplace_back(form, s[0].unicode());
    }
    std::stable_sort(pairs.begin(), pairs.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    pairs.erase(std::unique(pairs.begin(), pairs.end(),
                            [](const auto &a, const auto &b) { return a.first == b.first; }),
                pairs.end());
    return pairs;
}

const CharacterPairs &traditionalToSimplified()
{
    static const CharacterPairs pairs = buildTraditionalToSimplified();
    return pairs;
}

bool isSeparator(char32_t c)
{
    return QChar::isSpace(c) || QChar::isPunct(c);
}

} // namespace

char32_t simplifiedForm(char32_t character)
{
    // Only the CJK ideograph blocks hold traditional forms.
    if (character < 0x3400)
        return character;
    const CharacterPairs &pairs = traditionalToSimplified();
    const auto it = std::lower_bound(pairs.begin(), pairs.end(), character,
                                     [](const auto &pair, char32_t c) { return pair.first < c; });
    return it != pairs.end() && it->first == character ? it->second : character;
}

std::vector<char32_t> foldedCodePoints(const QString &text)
{
    const QString plain = text.normalized(QString::NormalizationForm_KC).toCaseFolded();
    std::vector<char32_t> out;
    out.reserve(std::size_t(plain.size()));
    for (const char32_t c : plain.toUcs4()) {
        if (!isSeparator(c))
            out.push_back(simplifiedForm(c));
    }
    return out;
}

QString foldForMatching(const QString &text)
{
    const std::vector<char32_t> folded = foldedCodePoints(text);
    return QString::fromUcs4(folded.data(), qsizetype(folded.size()));
}

} // namespace kestova
