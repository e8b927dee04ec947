#pragma once

// The Mandarin readings of Han characters, for finding Chinese names by
// their pinyin. The program carries the table as ":/pinyin/readings" (made
// by scripts/make-pinyin-table.py): lines of a syllable, a space and the
// characters read that way, "#" lines being comments.

#include <QByteArrayView>
#include <QStringList>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kestova {

inline constexpr char PinyinTableResourcePath[] = ":/pinyin/readings";

class PinyinTable
{
public:
    using SyllableId = std::uint16_t;

    // Reads the table's text (UTF-8). Lines that are not a lower-case ASCII
    // syllable followed by characters are skipped.
    static PinyinTable fromText(QByteArrayView utf8);
    // The table the program carries, read on first use; empty when the
    // resource cannot be read (names are then found by their text alone).
    static const PinyinTable &bundled();

    bool isEmpty() const { return m_codes.empty(); }
    // How many characters have at least one reading.
    int characterCount() const;

    // A character's readings in the table's line order; empty for a
    // character without one (Latin letters among them).
    std::span<const SyllableId> readings(char32_t character) const;
    std::string_view syllable(SyllableId id) const { return m_syllables[id]; }
    // The readings as text, for tests and diagnostics.
    QStringList readingsText(char32_t character) const;

private:
    std::vector<std::string> m_syllables;
    // Sorted by character; a character's readings stand side by side.
    std::vector<char32_t> m_codes;
    std::vector<SyllableId> m_ids;
};

} // namespace kestova
