/*
 * Maps a channel's sources onto the 16 buttons, 15 to a page plus "…" when paging applies. Every
 * function decides paging through pages(); subchannelRow takes its span from subchannelPageSources
 * and fills buttons from the first, marking each from the findings and the playing source.
 */
#include "playback/SubchannelRow.h"

#include <algorithm>

namespace kestova {

namespace {

// With paging, the last button of a full row is "…".
constexpr int PerPage = SubchannelButtonCount - 1;

// Paging starts only above 16 sources, because 16 fit the row without a "…" button.
bool pages(int sourceCount, bool paging)
{
    return paging && sourceCount > SubchannelButtonCount;
}

} // namespace

int subchannelPageCount(int sourceCount, bool paging)
{
    if (!pages(sourceCount, paging))
        return 1;
    // Ceiling division: 20 sources give (20 + 14) / 15 = 2 pages, sources 0..14 and 15..19.
    return (sourceCount + PerPage - 1) / PerPage;
}

int subchannelPageOf(int source, int sourceCount, bool paging)
{
    if (!pages(sourceCount, paging) || source < 0 || source >= sourceCount)
        return 0;
    return source / PerPage;
}

int nextSubchannelPage(int page, int sourceCount, bool paging)
{
    const int count = subchannelPageCount(sourceCount, paging);
    if (page < 0 || page >= count)
        return 0;
    // Wraps around: with 2 pages, page 1 leads back to 0, and with one page it stays 0.
    return (page + 1) % count;
}

SourceSpan subchannelPageSources(int page, int sourceCount, bool paging)
{
    if (sourceCount <= 0)
        return {};
    if (!pages(sourceCount, paging))
        return {0, std::min(sourceCount, SubchannelButtonCount) - 1};
    if (page < 0 || page >= subchannelPageCount(sourceCount, paging))
        page = 0;
    const int first = page * PerPage;
    return {first, std::min(sourceCount, first + PerPage) - 1};
}

SubchannelButtons subchannelRow(int sourceCount, int page, bool paging, std::span<const SourceFinding> findings,
                                std::optional<int> playing)
{
    SubchannelButtons row{};
    const SourceSpan shown = subchannelPageSources(page, sourceCount, paging);
    for (int source = shown.first; source <= shown.last; ++source) {
        SubchannelButton &button = row[std::size_t(source - shown.first)];
        button.kind = SubchannelButton::Kind::Source;
        button.source = source;
        // Sources past the end of findings keep the Unknown mark.
        if (source < int(findings.size()))
            button.mark = findings[std::size_t(source)].state;
        button.pressed = playing == source;
    }
    // A paged page holds at most 15 sources, so button 15 is always free for "…".
    if (pages(sourceCount, paging))
        row.back().kind = SubchannelButton::Kind::More;
    return row;
}

} // namespace kestova
