/*
 * Loads the pinyin table text into a sorted index from character to syllable and answers lookups
 * by binary search. fromText splits the text into lines and gives each accepted line's syllable
 * the next id. It collects (character, id) pairs through forEachCodePoint, then sorts them by
 * character into the parallel m_codes and m_ids vectors. readings runs equal_range on m_codes and
 * returns the matching slice of m_ids. bundled builds one shared table from the resource on first
 * use.
 */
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
    // A syllable has at most eight letters, all a to z: upper case, digits or tone marks cause the
    // line to be skipped.
    return !text.isEmpty() && text.size() <= 8
           && std::all_of(text.begin(), text.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

// Calls `take` with each character of well-formed UTF-8 text of two to
// four bytes a character (the table's characters), skipping ASCII (spaces,
// a CR before the line's end) and any malformed byte.
template<typename Take>
void forEachCodePoint(QByteArrayView utf8, Take take)
{
    const auto *p = reinterpret_cast<const unsigned char *>(utf8.data());
    const auto *end = p + utf8.size();
    while (p < end) {
        const unsigned lead = *p;
        // Lead bytes F0 to F4 start four bytes, E0 to EF three and C2 to DF two. Bytes below C2
        // count as one and are skipped.
        const int length = lead >= 0xF0 && lead < 0xF5 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 && lead < 0xE0 ? 2 : 1;
        // A sequence cut short by the end of the text is skipped one byte at a time.
        if (length == 1 || end - p < length) {
            ++p;
            continue;
        }
        // 0x7F >> length keeps the lead byte's payload bits: 0x1F for two bytes, 0x0F for three,
        // 0x07 for four.
        char32_t c = lead & (0x7F >> length);
        bool wellFormed = true;
        for (int i = 1; i < length; ++i) {
            wellFormed = wellFormed && (p[i] & 0xC0) == 0x80;
            c = (c << 6) | (p[i] & 0x3F);
        }
        // Overlong forms and surrogates are not characters.
        const char32_t least = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
        if (!wellFormed || c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            // A bad sequence advances by one byte only, so a valid character that starts inside it
            // is still found.
            ++p;
            continue;
        }
        take(c);
        p += length;
    }
}

} // namespace

PinyinTable PinyinTable::fromText(QByteArrayView utf8)
{
    PinyinTable table;
    std::vector<std::pair<char32_t, SyllableId>> pairs;
    // The capacity is a guess: most table characters take three UTF-8 bytes.
    pairs.reserve(std::size_t(utf8.size() / 3));
    for (qsizetype start = 0; start < utf8.size();) {
        qsizetype end = utf8.indexOf('\n', start);
        if (end < 0)
            end = utf8.size();
        const QByteArrayView line = utf8.sliced(start, end - start);
        start = end + 1;
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const qsizetype space = line.indexOf(' ');
        // A line is skipped when no space follows its first word or that word is no syllable. Once
        // 65535 syllables are held, every later line is skipped too.
        if (space <= 0 || !isSyllable(line.first(space))
            || table.m_syllables.size() >= std::size_t(std::numeric_limits<SyllableId>::max()))
            continue;
        // Each accepted line gets its own id even when its syllable repeats an earlier line's, so
        // one syllable can hold two ids.
        const auto id = SyllableId(table.m_syllables.size());
        table.m_syllables.emplace_back(line.first(space).data(), std::size_t(space));
        forEachCodePoint(line.sliced(space + 1), [&](char32_t c) { pairs.emplace_back(c, id); });
    }
    // Stable: a character's readings keep the table's line order.
    std::stable_sort(pairs.begin(), pairs.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    // This drops only exact repeats of a (character, id) pair, such as a character listed twice on
    // one line. Repeats stand side by side because the stable sort keeps a character's pairs in
    // rising id order.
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
    // The table is built on the first call only. A failed read gives an empty table, which every
    // later call returns too.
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
        // Counts runs of equal codes, which stand side by side because m_codes is sorted.
        if (i == 0 || m_codes[i] != m_codes[i - 1])
            ++count;
    }
    return count;
}

std::span<const PinyinTable::SyllableId> PinyinTable::readings(char32_t character) const
{
    // A character without readings gives an empty range, and so an empty span at its insertion
    // point.
    const auto [first, last] = std::equal_range(m_codes.begin(), m_codes.end(), character);
    const auto offset = std::size_t(first - m_codes.begin());
    return std::span<const SyllableId>(m_ids).subspan(offset, std::size_t(last - first));
}

QStringList PinyinTable::readingsText(char32_t character) const
{
    QStringList out;
    // Syllables are lower-case ASCII letters, so Latin-1 decoding reproduces them exactly.
    for (const SyllableId id : readings(character))
        out += QString::fromLatin1(syllable(id));
    return out;
}

} // namespace kestova
