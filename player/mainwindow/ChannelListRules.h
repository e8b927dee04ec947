#pragma once

// The arithmetic of the channel list as the finder shows it: the buttons of
// the channels a filter leaves, laid out as the whole list is, and the
// scroll that brings a button into view. Plain functions on twips.

#include "mainwindow/ChannelButtonLayout.h"
#include "mainwindow/PanelLayout.h"
#include "mainwindow/PointerRules.h"

#include <span>
#include <vector>

namespace kestova {

// The list's height when its buttons fit the viewport.
inline constexpr float DefaultListHeight = 6285.0f;

// Where the buttons of the channels numbered `shown` (in that order) stand
// when only they are shown: the places the whole list's layout gives the
// first, second... button, a wide channel ("b") across both columns. Each
// entry's index is the channel's number; captions are left empty (the
// buttons keep theirs). The list is at least DefaultListHeight high.
struct ShownLayout
{
    std::vector<ChannelButtonEntry> buttons;
    float listHeight = DefaultListHeight;
};
ShownLayout layoutShownChannels(const std::vector<Channel> &channels, std::span<const int> shown,
                                const CatalogueFrame &frame);

// The scroll bar and the list it moves as the window's layout has them, and
// back.
pointer::ScrollBar scrollBarOf(const LayoutModel &m);
void applyScrollBar(LayoutModel &m, const pointer::ScrollBar &bar);

// Scrolls the list the least that shows a button standing from `top` to
// `bottom` (in the list's twips) whole in the viewport below its header
// band; the thumb follows. False when it is in view already.
bool scrollToShow(pointer::ScrollBar &bar, float top, float bottom, float header);

} // namespace kestova
