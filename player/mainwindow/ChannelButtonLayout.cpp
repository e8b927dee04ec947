#include "mainwindow/ChannelButtonLayout.h"

#include "catalogue/ChannelDisplayName.h"

namespace kestova {

namespace {

// Two columns of buttons under the top of the list, 325 twips a row; a wide
// row ("b") spans both columns just under the button before it.
constexpr float ColumnLeft[2] = {60.0f, 1530.0f};
constexpr float RowPitch = 325.0f;
constexpr float ListGap = 60.0f;
constexpr float WideRowExtra = 75.0f;
constexpr float ViewportHeight = 6285.0f;

} // namespace

CatalogueLayout layoutChannelButtons(const std::vector<Channel> &channels, const LocaleRule &rule,
                                     const CatalogueFrame &frame)
{
    CatalogueLayout result;
    result.buttons.reserve(channels.size());
    TwipsRect previous = frame.templateButton;
    for (const Channel &channel : channels) {
        const int i = int(result.buttons.size());
        ChannelButtonEntry entry;
        entry.index = i + 1;
        if (channel.flags.contains(QLatin1Char('b'))) {
            entry.geometry.Left = ListGap;
            entry.geometry.Top = previous.Top + previous.Height + ListGap;
            entry.geometry.Width = 2 * frame.templateButton.Width + WideRowExtra;
        } else {
            // The column position depends on the channel's place alone, so a
            // wide row does not push the channels after it down.
            entry.geometry.Left = ColumnLeft[i % 2];
            entry.geometry.Top = frame.morechannelTop + ListGap + float(i / 2) * RowPitch;
            entry.geometry.Width = frame.templateButton.Width;
        }
        entry.geometry.Height = frame.templateButton.Height;

        // Chinese systems show the name, others the channel number; the
        // list's word breaks between narrow characters show as narrow spaces.
        entry.caption = channelDisplayName(channelCaption(channel, rule));
        entry.toolTip = QStringLiteral("No.") + QString::number(entry.index);
        if (rule.isChinese())
            entry.toolTip += QLatin1Char(' ') + entry.caption;

        previous = entry.geometry;
        result.buttons.push_back(std::move(entry));
    }

    const TwipsRect &last = result.buttons.empty() ? frame.templateButton : result.buttons.back().geometry;
    if (last.Top + last.Height > ViewportHeight)
        result.morechannelHeight = last.Top + last.Height + ListGap;
    return result;
}

} // namespace kestova
