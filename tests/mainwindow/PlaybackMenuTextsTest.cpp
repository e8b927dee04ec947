// The entries of the video area's menu on each kind of system.

#include "mainwindow/PlaybackMenu.h"

#include <gtest/gtest.h>

using namespace kestova;

// The PRC locale shows the simplified texts unchanged. Taiwan gets the same texts passed through
// the rule's converter. US English and Hong Kong both get the English texts, so only those two
// Chinese locales are localised.
TEST(PlaybackMenuTexts, FollowTheLocaleRuleWithEnglishElsewhere)
{
    // Wrapping each text in tags makes the expected Taiwan entries show exactly which strings went
    // through the converter.
    const auto mark = [](const QString &s) { return "<big5>" + s + "</big5>"; };
    struct Case
    {
        std::uint32_t locale;
        PlaybackMenuTexts expected;
    };
    const Case cases[] = {
        {LocaleChinesePrc, {"自动切换备用源", "断线自动重连", "发送收视统计", "启动时播放上次的频道", "保持音量和静音", "预连接"}},
        {LocaleChineseTaiwan,
         {"<big5>自动切换备用源</big5>", "<big5>断线自动重连</big5>", "<big5>发送收视统计</big5>",
          "<big5>启动时播放上次的频道</big5>", "<big5>保持音量和静音</big5>", "<big5>预连接</big5>"}},
        {LocaleEnglishUs,
         {"Switch to a backup source automatically", "Reconnect automatically", "Send viewing statistics",
          "Play the last channel at start-up", "Keep volume and mute between runs",
          "Connect to the channel under the pointer ahead"}},
        {LocaleChineseHongKong,
         {"Switch to a backup source automatically", "Reconnect automatically", "Send viewing statistics",
          "Play the last channel at start-up", "Keep volume and mute between runs",
          "Connect to the channel under the pointer ahead"}},
    };
    for (const Case &c : cases) {
        // Each field is checked on its own so a failure names both the entry and the locale.
        const PlaybackMenuTexts t = playbackMenuTexts(LocaleRule{c.locale, mark});
        EXPECT_EQ(t.failOver, c.expected.failOver) << c.locale;
        EXPECT_EQ(t.reconnect, c.expected.reconnect) << c.locale;
        EXPECT_EQ(t.statistics, c.expected.statistics) << c.locale;
        EXPECT_EQ(t.playLastAtStart, c.expected.playLastAtStart) << c.locale;
        EXPECT_EQ(t.keepSound, c.expected.keepSound) << c.locale;
        EXPECT_EQ(t.preConnect, c.expected.preConnect) << c.locale;
    }
}
