// How the main window lays its channel buttons out: two columns following
// the channel's place, wide rows, captions by the locale, the list's height.

#include "mainwindow/ChannelButtonLayout.h"

#include <gtest/gtest.h>

#include <QStringList>

using namespace kestova;

namespace {

// The template button sits at (60, 60) and is 1410 by 285 twips, with the list unscrolled; the
// last value is the height the list-height test measures against.
const CatalogueFrame kFrame{TwipsRect{60, 60, 1410, 285}, 0.0f, 6285.0f};

std::vector<Channel> channels(int count, const QString &flags = QStringLiteral("m"))
{
    QStringList list;
    for (int k = 1; k <= count; ++k)
        list << QStringLiteral("Chan%1|http://h/%1|%2").arg(k).arg(flags);
    return parseChannels(list.join(QStringLiteral("##")));
}

QString markBig5(const QString &s) { return QStringLiteral("<big5>") + s; }

// 0x804 shows names as they are; the caption test shows that other locales either pass names
// through markBig5 or show numbers.
const LocaleRule Prc{0x804, markBig5};

} // namespace

TEST(ChannelButtonLayout, TwoColumnsFollowTheChannelsPlace)
{
    CatalogueFrame frame = kFrame;
    frame.morechannelTop = -400; // the list may have been scrolled
    const CatalogueLayout c = layoutChannelButtons(channels(5), Prc, frame);
    ASSERT_EQ(c.buttons.size(), 5u);
    // The right column starts at 60 + 1410 + 60 = 1530.
    const float lefts[] = {60, 1530, 60, 1530, 60};
    // The first top is 60 − 400 = −340 and each row adds 325, giving −15 and 310.
    const float tops[] = {-340, -340, -15, -15, 310};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(c.buttons[i].index, i + 1);
        EXPECT_EQ(c.buttons[i].geometry.Left, lefts[i]) << i;
        EXPECT_EQ(c.buttons[i].geometry.Top, tops[i]) << i;
        EXPECT_EQ(c.buttons[i].geometry.Width, 1410);
        EXPECT_EQ(c.buttons[i].geometry.Height, 285);
    }
}

TEST(ChannelButtonLayout, WideRowSitsUnderThePreviousButtonWithoutShiftingTheRest)
{
    const CatalogueLayout c =
        layoutChannelButtons(parseChannels(QStringLiteral("A|u1|m##B|u2|m##C|u3|rb##D|u4|m")), Prc, kFrame);
    ASSERT_EQ(c.buttons.size(), 4u);
    const TwipsRect &wide = c.buttons[2].geometry;
    EXPECT_EQ(wide.Left, 60);
    // B ends at 60 + 285 = 345, so the wide row starts at 405.
    EXPECT_EQ(wide.Top, c.buttons[1].geometry.bottom() + 60);
    EXPECT_EQ(wide.Width, 2 * 1410 + 75);
    EXPECT_EQ(wide.Height, 285);
    EXPECT_EQ(c.buttons[3].geometry.Left, 1530);
    // D keeps the slot its index gives, right column of the second row, as if C had been a plain
    // button.
    EXPECT_EQ(c.buttons[3].geometry.Top, 0 + 60 + 325);
}

TEST(ChannelButtonLayout, FirstWideRowHangsUnderTheTemplate)
{
    const CatalogueLayout c = layoutChannelButtons(parseChannels(QStringLiteral("A|u|mb")), Prc, kFrame);
    ASSERT_EQ(c.buttons.size(), 1u);
    // With no button before it, the template's bottom, 345, plus 60 gives 405.
    EXPECT_EQ(c.buttons[0].geometry.Top, kFrame.templateButton.bottom() + 60);
}

TEST(ChannelButtonLayout, CaptionsAndTooltipsFollowTheLocale)
{
    std::vector<Channel> list = channels(6);
    list.push_back(parseChannels(QString::fromUtf8("中文台|u7|m")).front());
    // Parsed alone it would be number 1; renumbered to match its place so the tooltip reads
    // "No.7".
    list.back().number = 7;
    const struct {
        std::uint32_t locale;
        QString caption, toolTip;
    } cases[] = {
        {0x804, QString::fromUtf8("中文台"), QString::fromUtf8("No.7 中文台")},
        {0x404, QString::fromUtf8("<big5>中文台"), QString::fromUtf8("No.7 <big5>中文台")},
        {0x409, "7", "No.7"},
        {0xC04, "7", "No.7"},
    };
    for (const auto &c : cases) {
        const CatalogueLayout layout = layoutChannelButtons(list, LocaleRule{c.locale, markBig5}, kFrame);
        ASSERT_EQ(layout.buttons.size(), 7u);
        EXPECT_EQ(layout.buttons[6].caption, c.caption) << std::hex << c.locale;
        EXPECT_EQ(layout.buttons[6].toolTip, c.toolTip) << std::hex << c.locale;
    }
}

TEST(ChannelButtonLayout, ListHeightGrowsOnlyPastTheViewport)
{
    // 38 channels: the last row (i = 36, 37) starts at 60 + 18 * 325 = 5910.
    CatalogueFrame frame = kFrame;
    frame.templateButton.Height = 375; // ends at 6285: no change
    EXPECT_FALSE(layoutChannelButtons(channels(38), Prc, frame).morechannelHeight);
    frame.templateButton.Height = 376; // ends at 6286
    const auto grown = layoutChannelButtons(channels(38), Prc, frame).morechannelHeight;
    ASSERT_TRUE(grown);
    // The list grows to the last button's bottom plus 60: 6286 + 60 = 6346.
    EXPECT_EQ(*grown, 6346);
    EXPECT_FALSE(layoutChannelButtons({}, Prc, frame).morechannelHeight) << "the template alone fits";
}
