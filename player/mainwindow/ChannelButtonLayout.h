#pragma once

// How the main window lays the channel buttons out in its list morechannel:
// two columns of ChangeChannel(0)'s size, 325 twips a row, a wide row ("b")
// across both columns under the button before it. Plain arithmetic on twips.

#include "catalogue/Channel.h"
#include "platform/LocaleRule.h"
#include "platform/Twips.h"

#include <QString>

#include <optional>
#include <vector>

namespace kestova {

// One channel button as the layout places it: ChangeChannel(index).
struct ChannelButtonEntry
{
    int index = 0;      // k, from 1
    TwipsRect geometry; // in morechannel's coordinates
    QString caption;    // the channel's caption (by the locale)
    QString toolTip;    // "No." + k, and the caption on Chinese systems
};

// What the layout reads from the main window's design.
struct CatalogueFrame
{
    TwipsRect templateButton; // ChangeChannel(0)
    float morechannelTop = 0;
    float morechannelHeight = 6285;
};

// The channel buttons of a list of channels, laid out in morechannel.
struct CatalogueLayout
{
    std::vector<ChannelButtonEntry> buttons;
    // The new height of morechannel when the last button reaches below 6285.
    std::optional<float> morechannelHeight;
};

// Captions and tooltips follow the locale: names on 0x804, converted names
// on 0x404, channel numbers elsewhere.
CatalogueLayout layoutChannelButtons(const std::vector<Channel> &channels, const LocaleRule &rule,
                                     const CatalogueFrame &frame);

} // namespace kestova
