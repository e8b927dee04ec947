#pragma once

// Finding channels by what the user types: the channel's number, its name
// (folded by foldForMatching, so case, width, simplified or traditional
// characters, spaces and punctuation do not matter) and, for Chinese names,
// the pinyin of each character, full or by any of its first letters, mixed
// freely: "hnws", "hunan", "hunanws" and "湖南ws" all find 湖南卫视, and
// "cctv5ty" finds "CCTV-5体育". A character read several ways matches by
// each: 重庆 is found by "cq" and "zq", "chongqing" and "zhongqing".
//
// The keys are made once per list (setChannels); a keystroke then costs one
// bit-parallel pass over each name's characters.

#include "catalogue/PinyinTable.h"

#include <QString>

#include <cstdint>
#include <span>
#include <vector>

namespace kestova {

struct FilterChannel
{
    int number = 0; // as the list numbers it, from 1
    QString name;   // as the list has it
};

// How a channel matched, best first. Matches are listed by rank, and in
// list order within a rank.
enum class FilterRank {
    Number,          // the text is the channel's number ("5", "05")
    NamePrefix,      // the name starts with the text
    PinyinPrefix,    // the name starts with it, read as pinyin in part
    NameSubstring,   // the text stands in the name further on
    PinyinSubstring, // the same, read as pinyin in part
};

struct FilterMatch
{
    int number = 0;
    FilterRank rank = FilterRank::Number;
    friend bool operator==(const FilterMatch &, const FilterMatch &) = default;
};

class ChannelFilter
{
public:
    // The table must outlive the filter.
    explicit ChannelFilter(const PinyinTable &readings = PinyinTable::bundled());

    // Makes the search keys of a list; replaces the previous list.
    void setChannels(std::span<const FilterChannel> channels);
    int count() const { return int(m_channels.size()); }

    // The channels whose number or name match the text, best first (see
    // FilterRank). A text that folds to nothing (empty, spaces, punctuation
    // only) matches every channel, in list order, as NamePrefix; no match
    // gives nothing.
    std::vector<FilterMatch> rankedMatches(const QString &text) const;
    // The same, the channel numbers alone.
    std::vector<int> matches(const QString &text) const;

private:
    struct Token
    {
        char32_t character = 0; // folded
        std::span<const PinyinTable::SyllableId> readings;
    };
    struct Key
    {
        int number = 0;
        std::uint32_t firstToken = 0;
        std::uint32_t tokenCount = 0;
    };

    std::vector<FilterMatch> literalMatches(const std::vector<char32_t> &text) const;

    const PinyinTable &m_readings;
    std::vector<Key> m_channels;
    std::vector<Token> m_tokens; // every channel's, one after another
};

} // namespace kestova
