#pragma once

// What the row of sub-channel buttons shows of a channel's sources: which
// source each button stands for, what is known of it (found dead, alive,
// or not known), and the button of the source playing.
//
// The row has 16 buttons. Without paging (fail-over off) a channel's first
// 16 sources get them and the rest none. With paging, a channel of more
// than 16 sources shows them 15 to a page and its last button is "…",
// which shows the next page (after the last, the first again); so every
// source can be chosen.

#include "playback/RaceSchedule.h"

#include <array>
#include <optional>
#include <span>

namespace kestova {

inline constexpr int SubchannelButtonCount = 16;

struct SubchannelButton
{
    enum class Kind {
        Hidden, // no source for this button
        Source, // stands for a source
        More,   // "…": the next page of sources
    };
    Kind kind = Kind::Hidden;
    int source = -1; // Source: the source it stands for, from 0
    SourceState mark = SourceState::Unknown;
    bool pressed = false; // the source playing

    friend bool operator==(const SubchannelButton &, const SubchannelButton &) = default;
};

using SubchannelButtons = std::array<SubchannelButton, SubchannelButtonCount>;

// A page's sources, first and last, from 0.
struct SourceSpan
{
    int first = 0;
    int last = -1; // below first: none

    friend bool operator==(const SourceSpan &, const SourceSpan &) = default;
};

// How many pages a channel's sources take (at least one).
int subchannelPageCount(int sourceCount, bool paging);
// The page that shows the source (page 0 for a source without a button).
int subchannelPageOf(int source, int sourceCount, bool paging);
// The page the "…" button shows after this one.
int nextSubchannelPage(int page, int sourceCount, bool paging);
// The sources a page shows (a page out of range: the first page's).
SourceSpan subchannelPageSources(int page, int sourceCount, bool paging);

// The buttons of a page. findings: what is known of each source, in list
// order (fewer than the sources: the rest are not known); playing: the
// source that plays, if any.
SubchannelButtons subchannelRow(int sourceCount, int page, bool paging, std::span<const SourceFinding> findings,
                                std::optional<int> playing);

} // namespace kestova
