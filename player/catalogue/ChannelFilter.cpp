/*
 * Finds channels by typed text: setChannels folds every name once into a shared token array with
 * each character's pinyin readings, and rankedMatches walks each channel's tokens while shifting
 * bitmasks that record how much of the typed text is matched. Four masks run together, split by
 * whether the match began at the name's first token and whether a pinyin reading was used. The
 * best rank reached decides the channel's bucket. Texts too long for the masks go to
 * literalMatches instead.
 */
#include "catalogue/ChannelFilter.h"

#include "catalogue/NameFolding.h"

#include <algorithm>
#include <array>
#include <optional>

namespace kestova {

namespace {

// Texts up to this long are matched bit-parallel, one bit per typed
// character (bit q set: the first q characters are matched so far); longer
// ones can only be a name's own text and are looked for as such.
constexpr std::size_t MaxBitParallel = 63;
// One past the last rank: the size of the per-rank buckets and, in rankedMatches, the value
// meaning no match yet.
constexpr int RankCount = int(FilterRank::PinyinSubstring) + 1;

// For each character: the positions of the typed text that hold it.
class PositionMasks
{
public:
    // Bit q of a character's mask is set where typed position q holds it, so in "hnh" the mask of
    // 'h' is 0b101; code points past ASCII go into a short list searched linearly.
    explicit PositionMasks(const std::vector<char32_t> &text)
    {
        for (std::size_t q = 0; q < text.size(); ++q) {
            const std::uint64_t bit = std::uint64_t(1) << q;
            const char32_t c = text[q];
            if (c < m_ascii.size()) {
                m_ascii[c] |= bit;
                continue;
            }
            auto it = std::find_if(m_other.begin(), m_other.end(), [c](const auto &p) { return p.first == c; });
            if (it == m_other.end())
                m_other.emplace_back(c, bit);
            else
                it->second |= bit;
        }
    }

    std::uint64_t of(char32_t c) const
    {
        if (c < m_ascii.size())
            return m_ascii[c];
        for (const auto &[character, mask] : m_other) {
            if (character == c)
                return mask;
        }
        return 0;
    }
    // Pinyin letters are ASCII; the 0x7F mask keeps any byte inside the array.
    std::uint64_t ofAscii(char c) const { return m_ascii[std::uint8_t(c) & 0x7F]; }

private:
    std::array<std::uint64_t, 128> m_ascii{};
    std::vector<std::pair<char32_t, std::uint64_t>> m_other;
};

// The channel number a text of digits alone stands for.
std::optional<int> typedNumber(const std::vector<char32_t> &text)
{
    // Nine digits at most keep the value inside int; leading zeros are allowed, so "05" gives 5.
    if (text.empty() || text.size() > 9)
        return std::nullopt;
    int value = 0;
    for (const char32_t c : text) {
        if (c < U'0' || c > U'9')
            return std::nullopt;
        value = value * 10 + int(c - U'0');
    }
    return value;
}

// Buckets are filled in list order, so joining them rank by rank puts the best rank first and
// keeps list order within each.
std::vector<FilterMatch> inRankOrder(std::array<std::vector<int>, RankCount> &byRank)
{
    std::vector<FilterMatch> out;
    for (int rank = 0; rank < RankCount; ++rank) {
        for (const int number : byRank[std::size_t(rank)])
            out.push_back({number, FilterRank(rank)});
    }
    return out;
}

} // namespace

ChannelFilter::ChannelFilter(const PinyinTable &readings)
    : m_readings(readings)
{
}

// Each Key records its slice of the shared token array, so a keystroke needs no folding or table
// lookups.
void ChannelFilter::setChannels(std::span<const FilterChannel> channels)
{
    m_channels.clear();
    m_tokens.clear();
    m_channels.reserve(channels.size());
    for (const FilterChannel &channel : channels) {
        Key key;
        key.number = channel.number;
        key.firstToken = std::uint32_t(m_tokens.size());
        for (const char32_t c : foldedCodePoints(channel.name))
            m_tokens.push_back({c, m_readings.readings(c)});
        key.tokenCount = std::uint32_t(m_tokens.size()) - key.firstToken;
        m_channels.push_back(key);
    }
}

std::vector<FilterMatch> ChannelFilter::rankedMatches(const QString &text) const
{
    const std::vector<char32_t> typed = foldedCodePoints(text);
    if (typed.empty()) {
        std::vector<FilterMatch> all;
        all.reserve(m_channels.size());
        for (const Key &key : m_channels)
            all.push_back({key.number, FilterRank::NamePrefix});
        return all;
    }
    // With 64 or more typed characters the done bit no longer fits, so only literal matching is
    // tried.
    if (typed.size() > MaxBitParallel)
        return literalMatches(typed);

    std::array<std::vector<int>, RankCount> byRank;
    const PositionMasks masks(typed);
    const std::uint64_t done = std::uint64_t(1) << typed.size();
    const std::optional<int> number = typedNumber(typed);

    for (const Key &key : m_channels) {
        // A number match skips the name pass, so such a channel appears once, at the top rank.
        if (number && *number == key.number) {
            byRank[std::size_t(FilterRank::Number)].push_back(key.number);
            continue;
        }
        // Four runs side by side: started at the name's first character or
        // further on, and matched by the characters themselves alone or with
        // some read as pinyin.
        std::uint64_t prefixText = 1, prefixPinyin = 0, laterText = 0, laterPinyin = 0;
        int best = RankCount;
        const Token *token = m_tokens.data() + key.firstToken;
        const Token *end = token + key.tokenCount;
        for (bool first = true; token != end; ++token, first = false) {
            // Bit 0 before each later token lets a match start there; the first token never gets
            // it, so matches from the start only count in the prefix states.
            if (!first)
                laterText |= 1;
            const std::uint64_t same = masks.of(token->character);
            std::uint64_t nextPrefixText = (prefixText & same) << 1;
            std::uint64_t nextPrefixPinyin = (prefixPinyin & same) << 1;
            std::uint64_t nextLaterText = (laterText & same) << 1;
            std::uint64_t nextLaterPinyin = (laterPinyin & same) << 1;
            const std::uint64_t fromPrefix = prefixText | prefixPinyin;
            const std::uint64_t fromLater = laterText | laterPinyin;
            if ((fromPrefix | fromLater) != 0) {
                // Each reading takes any of its beginnings: "h", "hu" for 湖.
                for (const PinyinTable::SyllableId id : token->readings) {
                    // Any state can continue through a reading, but only into the pinyin states.
                    // For "hn" against 湖南: at 湖, 'h' turns state 1 into 2 and 'u' stops; at 南, 'n'
                    // turns 2 into 4, the done bit, giving PinyinPrefix.
                    std::uint64_t p = fromPrefix, l = fromLater;
                    for (const char letter : m_readings.syllable(id)) {
                        const std::uint64_t at = masks.ofAscii(letter);
                        p = (p & at) << 1;
                        l = (l & at) << 1;
                        if ((p | l) == 0)
                            break;
                        nextPrefixPinyin |= p;
                        nextLaterPinyin |= l;
                    }
                }
            }
            prefixText = nextPrefixText;
            prefixPinyin = nextPrefixPinyin;
            laterText = nextLaterText;
            laterPinyin = nextLaterPinyin;
            // NamePrefix is the best a name can reach here, so the walk stops; other ranks keep
            // the lowest so far, since later tokens may still give a better one.
            if (prefixText & done) {
                best = int(FilterRank::NamePrefix);
                break;
            }
            if (prefixPinyin & done)
                best = std::min(best, int(FilterRank::PinyinPrefix));
            if (laterText & done)
                best = std::min(best, int(FilterRank::NameSubstring));
            if (laterPinyin & done)
                best = std::min(best, int(FilterRank::PinyinSubstring));
        }
        if (best < RankCount)
            byRank[std::size_t(best)].push_back(key.number);
    }
    return inRankOrder(byRank);
}

std::vector<FilterMatch> ChannelFilter::literalMatches(const std::vector<char32_t> &text) const
{
    std::array<std::vector<int>, RankCount> byRank;
    for (const Key &key : m_channels) {
        const Token *first = m_tokens.data() + key.firstToken;
        const Token *last = first + key.tokenCount;
        const Token *at = std::search(first, last, text.begin(), text.end(),
                                      [](const Token &t, char32_t c) { return t.character == c; });
        // The length check keeps an empty name, where search returns first, which is also last,
        // from counting as a prefix; literal matching gives no number or pinyin ranks.
        if (at == first && key.tokenCount >= text.size())
            byRank[std::size_t(FilterRank::NamePrefix)].push_back(key.number);
        else if (at != last)
            byRank[std::size_t(FilterRank::NameSubstring)].push_back(key.number);
    }
    return inRankOrder(byRank);
}

std::vector<int> ChannelFilter::matches(const QString &text) const
{
    std::vector<int> numbers;
    for (const FilterMatch &m : rankedMatches(text))
        numbers.push_back(m.number);
    return numbers;
}

} // namespace kestova
