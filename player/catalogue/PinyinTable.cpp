#include "catalogue/PinyinTable.h"

#include "platform/FileAccess.h"

#include <QString>

#include <algorithm>
#include <limits>
#include <numeric>

namespace kestova {

namespace {

bool isSyllable(QByteArrayView text)
{
    return !text.isEmpty() && text.size() <= 8
           && std::all_of(text.begin(), text.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

} // namespace

PinyinTable PinyinTable::fromText(QByteArrayView utf8)
{
    PinyinTable table;
    std::vector<std::pair<char32_t, SyllableId>> pairs;
    for (qsizetype start = 0; start < utf8.size();) {
        qsizetype end = utf8.indexOf('\n', start);
        if (end < 0)
            end = utf8.size();
        const QByteArrayView line = utf8.sliced(start, end - start);
        start = end + 1;
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const qsizetype space = line.indexOf(' ');
        if (space <= 0 || !isSyllable(line.first(space))
            || table.m_syllables.size() >= std::size_t(std::numeric_limits<SyllableId>::max()))
            continue;
        const auto id = SyllableId(table.m_syllables.size());
        table.m_syllables.emplace_back(line.first(space).data(), std::size_t(space));
        for (const char32_t c : QString::fromUtf8(line.sliced(space + 1).trimmed()).toUcs4())
            pairs.emplace_back(c, id);
    }
    // Stable: a character's readings keep the table's line order.
    std::stable_sort(pairs.begin(), pairs.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
    table.m_codes.reserve(pairs.size());
    table.m_ids.reserve(pairs.size());
    for (const auto &[code, id] : pairs) {
        table.m_codes.push_back(code);
        table.m_ids.push_back(id);
    }
    return table;
}

const PinyinTable &PinyinTable::bundled()
{
    static const PinyinTable table = [] {
        const auto bytes = readWholeFile(QString::fromLatin1(PinyinTableResourcePath));
        return bytes ? fromText(*bytes) : PinyinTable();
    }();
    return table;
}

int PinyinTable::characterCount() const
{
    int count = 0;
    for (std::size_t i = 0; i < m_codes.size(); ++i) {
        if (i == 0 || m_codes[i] != m_codes[i - 1])
            ++count;
    }
    return count;
}

std::span<const PinyinTable::SyllableId> PinyinTable::readings(char32_t character) const
{
    const auto [first, last] = std::equal_range(m_codes.begin(), m_codes.end(), character);
    const auto offset = std::size_t(first - m_codes.begin());
    return std::span<const SyllableId>(m_ids).subspan(offset, std::size_t(last - first));
}

QStringList PinyinTable::readingsText(char32_t character) const
{
    QStringList out;
    for (const SyllableId id : readings(character))
        out += QString::fromLatin1(syllable(id));
    return out;
}

} // namespace kestova
