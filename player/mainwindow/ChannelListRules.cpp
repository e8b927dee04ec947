/*
 * Lays out the buttons for a filtered set of channels by running the whole list's layout on bare
 * copies, and does the scroll arithmetic between the window's LayoutModel and a
 * pointer::ScrollBar. scrollBarOf copies the fields out. scrollToShow changes only morechannelTop
 * and s3Top, so applyScrollBar writes back just those two.
 */
#include "mainwindow/ChannelListRules.h"

#include <algorithm>

namespace kestova {

ShownLayout layoutShownChannels(const std::vector<Channel> &channels, std::span<const int> shown,
                                const CatalogueFrame &frame)
{
    std::vector<Channel> subset;
    subset.reserve(shown.size());
    for (const int k : shown) {
        // Numbers outside 1..channels.size() are dropped, so the layout can hold fewer buttons
        // than `shown` has entries.
        if (k < 1 || k > int(channels.size()))
            continue;
        // The geometry depends on the flags alone: the name is not copied
        // and no caption is made.
        Channel slot;
        slot.number = k;
        slot.flags = channels[std::size_t(k - 1)].flags;
        subset.push_back(std::move(slot));
    }
    // A rule with no Chinese texts makes the cheapest captions, the numbers.
    CatalogueLayout layout = layoutChannelButtons(subset, LocaleRule{0, {}}, frame);
    ShownLayout result;
    result.buttons = std::move(layout.buttons);
    for (std::size_t i = 0; i < result.buttons.size(); ++i) {
        // Each entry takes the channel number of the subset slot at the same position; shown {5,
        // 9} gives indexes 5 and 9.
        result.buttons[i].index = subset[i].number;
        result.buttons[i].caption.clear();
        result.buttons[i].toolTip.clear();
    }
    // When the layout reports no morechannelHeight, the list takes DefaultListHeight.
    result.listHeight = layout.morechannelHeight.value_or(DefaultListHeight);
    return result;
}

pointer::ScrollBar scrollBarOf(const LayoutModel &m)
{
    pointer::ScrollBar bar;
    bar.s1Height = m.s1.rect.Height;
    bar.s3Top = m.s3.rect.Top;
    bar.s3Height = m.s3.rect.Height;
    bar.s4Height = m.s4.rect.Height;
    bar.morechannelTop = m.morechannel.rect.Top;
    bar.morechannelHeight = m.morechannel.rect.Height;
    bar.picture5Height = m.Picture5.rect.Height;
    return bar;
}

void applyScrollBar(LayoutModel &m, const pointer::ScrollBar &bar)
{
    m.s3.rect.Top = bar.s3Top;
    m.morechannel.rect.Top = bar.morechannelTop;
}

bool scrollToShow(pointer::ScrollBar &bar, float top, float bottom, float header)
{
    // The visible band in list coordinates. morechannelTop is zero or negative, so with
    // morechannelTop -1000, header 300 and picture5Height 5000 the band runs from 1300 to 6000.
    const float shownTop = -bar.morechannelTop + header;
    const float shownBottom = -bar.morechannelTop + bar.picture5Height;
    float listTop = bar.morechannelTop;
    if (top < shownTop)
        listTop = header - top;
    else if (bottom > shownBottom)
        listTop = bar.picture5Height - bottom;
    else
        return false;
    // The list may not scroll past its end. With picture5Height 5000 and a list 9000 high, lowest
    // is -4000; a list shorter than the viewport gives 0.
    const float lowest = std::min(0.0f, bar.picture5Height - bar.morechannelHeight);
    listTop = std::clamp(listTop, lowest, 0.0f);
    if (listTop == bar.morechannelTop)
        return false;
    bar.morechannelTop = listTop;
    // The thumb stands where a drag to this list position would leave it.
    const float ratio = pointer::scrollRatio(bar);
    const float lastThumbTop = bar.s4Height + bar.s1Height - 1 - bar.s3Height;
    // With a zero ratio there is nothing to scroll, and s3Top rests at s1Height.
    bar.s3Top = ratio > 0 ? std::clamp(bar.s1Height - listTop / ratio, bar.s1Height, lastThumbTop) : bar.s1Height;
    return true;
}

} // namespace kestova
