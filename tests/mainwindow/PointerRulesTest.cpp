// The pointer widgets' arithmetic without a window: the channel list's
// scroll bar, the seek and clock of a progress-bar drag, the volume slider.

#include "mainwindow/PointerRules.h"

#include <gtest/gtest.h>

#include <vector>

using namespace kestova;
using namespace kestova::pointer;

namespace {

// The default window's scroll bar over a list of 1000 channels (500 rows).
ScrollBar longList()
{
    ScrollBar bar;
    bar.s1Height = 270;
    bar.s3Top = 270;
    bar.s3Height = 630;
    bar.s4Height = 5725;
    bar.picture5Height = 6250;
    bar.morechannelHeight = 60 + 500 * 325 + 60;
    return bar;
}

float bottomTop(const ScrollBar &b) { return b.s4Height + b.s1Height - 1 - b.s3Height; }

} // namespace

TEST(ScrollBarRules, RatioFollowsTheCurrentHeights)
{
    ScrollBar bar = longList();
    EXPECT_FLOAT_EQ(scrollRatio(bar), (bar.morechannelHeight - 6250) / (5725 - 630));
    bar.morechannelHeight = 7000;
    EXPECT_FLOAT_EQ(scrollRatio(bar), 750.0f / 5095.0f);
    // A list that fits its viewport, or a track no longer than its thumb,
    // does not move.
    bar.morechannelHeight = 6000;
    EXPECT_EQ(scrollRatio(bar), 0);
    bar = longList();
    bar.s4Height = bar.s3Height;
    EXPECT_EQ(scrollRatio(bar), 0);
}

TEST(ScrollBarRules, ArrowTicks)
{
    const float k = scrollRatio(longList());
    struct Case
    {
        const char *name;
        float s3Top, listTop;
        bool up, down;
        float wantS3Top, wantListTop;
    };
    const Case cases[] = {
        // The up arrow at the top pins the list to 0 on every tick.
        {"up at the top", 270, -37, true, false, 270, 0},
        {"up in the middle", 1000, -730 * k, true, false, 980, -710 * k},
        // One step past the top is allowed; the next tick sets the end.
        {"up just below the top", 280, -10 * k, true, false, 260, 10 * k},
        {"down in the middle", 1000, -730 * k, false, true, 1020, -750 * k},
        {"down at the bottom", 5364, -5094 * k, false, true, 5364, 6250 - longList().morechannelHeight},
        {"both held: up, then down", 1000, -730 * k, true, true, 1000, -730 * k},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScrollBar bar = longList();
        bar.s3Top = c.s3Top;
        bar.morechannelTop = c.listTop;
        scrollTick(bar, c.up, c.down);
        EXPECT_FLOAT_EQ(bar.s3Top, c.wantS3Top);
        EXPECT_NEAR(bar.morechannelTop, c.wantListTop, 0.01);
    }
}

TEST(ScrollBarRules, HoldingDownReachesTheLastButtons)
{
    ScrollBar bar = longList();
    int ticks = 0;
    while (bar.s3Top != bottomTop(bar) && ticks < 1000) {
        scrollTick(bar, false, true);
        ++ticks;
    }
    EXPECT_LT(ticks, 1000);
    EXPECT_FLOAT_EQ(bar.morechannelTop, bar.picture5Height - bar.morechannelHeight);
    // Held on, nothing moves any more.
    const ScrollBar atEnd = bar;
    scrollTick(bar, false, true);
    EXPECT_EQ(bar, atEnd);
}

TEST(ScrollBarRules, ThumbDrag)
{
    const float k = scrollRatio(longList());
    ScrollBar bar = longList();
    EXPECT_TRUE(dragThumb(bar, 100));
    EXPECT_FLOAT_EQ(bar.s3Top, 370);
    EXPECT_NEAR(bar.morechannelTop, -100 * k, 0.01);
    EXPECT_TRUE(dragThumb(bar, -50));
    EXPECT_FLOAT_EQ(bar.s3Top, 320);

    // Past the bottom: the drag ends with the last buttons in view.
    EXPECT_FALSE(dragThumb(bar, 9000));
    EXPECT_FLOAT_EQ(bar.s3Top, bottomTop(bar));
    EXPECT_FLOAT_EQ(bar.morechannelTop, bar.picture5Height - bar.morechannelHeight);

    // Past the top: the first buttons.
    EXPECT_FALSE(dragThumb(bar, -9000));
    EXPECT_FLOAT_EQ(bar.s3Top, 270);
    EXPECT_FLOAT_EQ(bar.morechannelTop, 0);
}

TEST(ScrollBarRules, ShortListStaysAtTheTop)
{
    ScrollBar bar = longList();
    bar.morechannelHeight = 3000; // fewer channels than the viewport holds
    EXPECT_FALSE(dragThumb(bar, 9000));
    EXPECT_FLOAT_EQ(bar.morechannelTop, 0);
    scrollTick(bar, false, true);
    EXPECT_FLOAT_EQ(bar.morechannelTop, 0);
}

TEST(ScrollBarRules, WheelStepsStayInsideTheTrack)
{
    const float k = scrollRatio(longList());
    ScrollBar bar = longList();
    wheelScroll(bar, 1); // three arrow steps
    EXPECT_FLOAT_EQ(bar.s3Top, 330);
    EXPECT_NEAR(bar.morechannelTop, -60 * k, 0.01);
    wheelScroll(bar, -1);
    EXPECT_FLOAT_EQ(bar.s3Top, 270);

    // At the top, up notches change nothing.
    wheelScroll(bar, -3);
    EXPECT_EQ(bar, longList());

    // Near the bottom a notch stops at the end instead of passing it.
    bar.s3Top = bottomTop(bar) - 25;
    wheelScroll(bar, 1);
    EXPECT_FLOAT_EQ(bar.s3Top, bottomTop(bar));
    EXPECT_FLOAT_EQ(bar.morechannelTop, bar.picture5Height - bar.morechannelHeight);
    wheelScroll(bar, 5);
    EXPECT_FLOAT_EQ(bar.s3Top, bottomTop(bar));

    // Near the top likewise.
    bar.s3Top = 290;
    wheelScroll(bar, -1);
    EXPECT_FLOAT_EQ(bar.s3Top, 270);
    EXPECT_FLOAT_EQ(bar.morechannelTop, 0);
}

TEST(ProgressBarRules, SeekPositions)
{
    // A live stream (duration 0) does not seek.
    EXPECT_FALSE(wmpSeekSeconds(1000, 0, 6540));
    EXPECT_FALSE(wmpSeekSeconds(1000, -1, 6540));
    EXPECT_DOUBLE_EQ(*wmpSeekSeconds(3270, 120, 6540), 60);
    EXPECT_DOUBLE_EQ(*wmpSeekSeconds(0, 120, 6540), 0);

    EXPECT_FALSE(realSeekMilliseconds(1000, 6570, 0));
    EXPECT_EQ(*realSeekMilliseconds(3285, 6570, 8000), 4000);
    // Rounded to whole milliseconds, halves to even: 1/6570 of 657 ms.
    EXPECT_EQ(*realSeekMilliseconds(5, 6570, 657), 0);
    EXPECT_EQ(*realSeekMilliseconds(15, 6570, 657), 2);
}

TEST(VolumeSliderRules, LevelFromThePointer)
{
    const struct
    {
        float x, width;
        VolumeDrag want;
    } cases[] = {
        {500, 1000, {500, 50, 50, 50}},
        {780, 1560, {780, 50, 50, 50}},
        {0, 1560, {0, 0, 0, 0}},
        {1560, 1560, {1560, 100, 100, 100}},
        // The pointer left the slider while the button was held.
        {-120, 1560, {0, 0, 0, 0}},
        {2000, 1560, {1560, 100, 100, 100}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(volumeAt(c.x, c.width), c.want);
    }
    // Half a percent rounds to even.
    EXPECT_EQ(volumeAt(5, 1000).wmpVolume, 0);
    EXPECT_EQ(volumeAt(15, 1000).wmpVolume, 2);
    EXPECT_EQ(volumeAt(25, 1000).VolumeLevel, 2);
}

TEST(VolumeSliderRules, WheelStepsOfFive)
{
    EXPECT_EQ(volumeAfterWheel(50, 1), 55);
    EXPECT_EQ(volumeAfterWheel(50, -2), 40);
    EXPECT_EQ(volumeAfterWheel(98, 1), 100);
    EXPECT_EQ(volumeAfterWheel(3, -1), 0);
}

TEST(WheelRules, PartsOfANotchAddUpAndATurnBackStartsAfresh)
{
    const struct
    {
        std::vector<int> deltas; // angleDelta().y() of the events in order
        std::vector<int> notches;
    } cases[] = {
        {{-120, -240, 120}, {1, 2, -1}},       // a plain wheel, down then up
        {{-40, -40, -40, -40}, {0, 0, 1, 0}},  // a fine wheel: a notch in three
        {{-100, -100, -100}, {0, 1, 1}},       // the remainder carries over
        {{-100, 60, 60}, {0, 0, -1}},          // turning back drops the part turned down
        {{30, 30, 30, 30, 30}, {0, 0, 0, -1, 0}},
    };
    for (const auto &c : cases) {
        WheelNotches wheel;
        std::vector<int> got;
        for (const int delta : c.deltas)
            got.push_back(wheel.take(delta));
        EXPECT_EQ(got, c.notches) << ::testing::PrintToString(c.deltas);
    }
}
