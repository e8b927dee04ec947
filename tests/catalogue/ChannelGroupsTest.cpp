// A playlist's channels by group and the views of at most 1000 channels the
// channel list shows of them.

#include "catalogue/ChannelCatalogue.h"
#include "catalogue/ChannelGroups.h"

#include "platform/GB2BIG5.h"

#include <gtest/gtest.h>

using namespace kestova;

namespace {

// Shorthand so the Chinese literals in these tests are read as UTF-8 rather than through QString's
// plain char* constructor.
QString u8(const char *text)
{
    return QString::fromUtf8(text);
}

// Builds one channel per entry of groups, in order, giving each only a name and a group title, so
// group membership can be checked by channel position alone.
std::vector<M3uChannel> channelsIn(const std::vector<QString> &groups)
{
    std::vector<M3uChannel> channels;
    for (const QString &group : groups) {
        M3uChannel channel;
        // The size is read before the push, so the channels are named c0, c1, … and each name
        // matches its index.
        channel.name = QStringLiteral("c%1").arg(channels.size());
        channel.groupTitle = group;
        channels.push_back(channel);
    }
    return channels;
}

// Expected title and channel indices of one group, compared field by field with a ChannelGroup.
struct Group
{
    QString title;
    std::vector<int> channels;
};

void expectGroups(const std::vector<ChannelGroup> &groups, const std::vector<Group> &expected)
{
    // A size mismatch ends the check here, so the loop below never indexes past the shorter
    // vector.
    ASSERT_EQ(groups.size(), expected.size());
    for (std::size_t i = 0; i < groups.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(groups[i].title, expected[i].title);
        EXPECT_EQ(groups[i].channels, expected[i].channels);
    }
}

// The three rules cover the captions' three cases: simplified Chinese, Taiwan with GbToBig5 as its
// second member, and English with nothing there.
const LocaleRule Prc{LocaleChinesePrc, {}};
const LocaleRule Taiwan{LocaleChineseTaiwan, GbToBig5};
const LocaleRule English{LocaleEnglishUs, {}};

} // namespace

TEST(ChannelGroups, GroupsInTheOrderThePlaylistFirstNamesThem)
{
    const struct {
        const char *what;
        std::vector<QString> channelGroups;
        std::vector<Group> groups;
    } cases[] = {
        {"one group", {"News", "News"}, {{"News", {0, 1}}}},
        {"interleaved groups keep first-seen order", {"B", "A", "B", "C", "A"}, {{"B", {0, 2}}, {"A", {1, 4}}, {"C", {3}}}},
        {"the channels in no group form one group where the first of them stands",
         {"A", "", "B", " ", "A"},
         {{"A", {0, 4}}, {"", {1, 3}}, {"B", {2}}}},
        {"no group at all", {"", ""}, {{"", {0, 1}}}},
        {"titles differ by case and stay apart", {"news", "News"}, {{"news", {0}}, {"News", {1}}}},
        {"no channels", {}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        expectGroups(groupChannels(channelsIn(c.channelGroups)), c.groups);
    }
}

TEST(ChannelGroups, CaptionsFollowTheLocale)
{
    // An empty title makes this the ungrouped group, whose caption comes from the locale rather
    // than from the playlist.
    const ChannelGroup none{{}, {0}};
    const ChannelGroup named{u8("央视"), {1}};
    const struct {
        const char *what;
        const LocaleRule &rule;
        QString none;
        QString named;
    } cases[] = {
        {"PRC", Prc, u8("未分组"), u8("央视")},
        {"Taiwan", Taiwan, u8("未分組"), u8("央视")}, // the playlist's own text is shown as it is
        {"elsewhere", English, "No group", u8("央视")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(groupCaption(none, c.rule), c.none);
        EXPECT_EQ(groupCaption(named, c.rule), c.named);
    }
}

TEST(ChannelGroups, AListThatFitsIsOneViewOfAllItsGroups)
{
    std::vector<QString> groups;
    // Exactly MaxChannels channels spread over 12 groups: the most a single view can hold.
    for (int i = 0; i < MaxChannels; ++i)
        groups.push_back(QStringLiteral("G%1").arg(i % 12));
    const PlaylistViews views = planPlaylistViews(channelsIn(groups));
    // Because everything fits, the planner keeps one combined view with a section per group
    // instead of a view per group.
    EXPECT_FALSE(views.byGroup);
    ASSERT_EQ(views.count(), 1);
    const ChannelView all = views.view(0);
    EXPECT_EQ(all.sections.size(), 12u);
    EXPECT_EQ(all.channelCount(), MaxChannels);
    EXPECT_EQ(all.hiddenChannels, 0);
    // An index past the last view, or a negative one, gives an empty view instead of failing.
    EXPECT_TRUE(views.view(1).sections.empty());
    EXPECT_TRUE(views.view(-1).sections.empty());
}

// 10,000 entries in 300 groups, one of them with 1500 channels and some in
// no group, read from playlist text as a subscription's copy is.
TEST(ChannelGroups, TenThousandEntriesInThreeHundredGroupsShowByGroupWithinTheBound)
{
    // Entries 0–1499 go to "Big"; after that, entries with i % 100 == 7 get no group-title and
    // every other one goes to G(i % 298), so groups G0 to G297 are all used.
    QByteArray list = "#EXTM3U\n";
    for (int i = 0; i < 10000; ++i) {
        QString group;
        if (i < 1500)
            group = QStringLiteral(" group-title=\"Big\"");
        else if (i % 100 != 7)
            group = QStringLiteral(" group-title=\"G%1\"").arg(i % 298);
        list += QStringLiteral("#EXTINF:-1 tvg-id=\"c%1\"%2,Channel %1\nhttp://127.0.0.1:9/%1.ts\n")
                    .arg(i)
                    .arg(group)
                    .toUtf8();
    }
    const M3uRead read = readM3uPlaylist(list);
    ASSERT_TRUE(read.ok()) << read.error.toStdString();
    ASSERT_EQ(read.playlist.channels.size(), 10000u);

    const PlaylistViews views = planPlaylistViews(read.playlist.channels);
    EXPECT_TRUE(views.byGroup);
    // 1 + 298 + 1 = 300 views; too many channels for one view means a view per group.
    ASSERT_EQ(views.count(), 300); // Big, 298 numbered groups, the channels in none
    EXPECT_EQ(views.groups[0].title, "Big");
    // The first entry after Big is i = 1500, and 1500 % 298 = 10, so G10 is the second group first
    // named.
    EXPECT_EQ(views.groups[1].title, "G10"); // 1500 % 298
    int shown = 0;
    int hidden = 0;
    for (int v = 0; v < views.count(); ++v) {
        const ChannelView view = views.view(v);
        // Shown by group, each view holds exactly one section: its own group.
        ASSERT_EQ(view.sections.size(), 1u);
        EXPECT_LE(view.channelCount(), MaxChannels);
        shown += view.channelCount();
        hidden += view.hiddenChannels;
    }
    // Nothing is lost: every entry is either shown in some view or counted as hidden.
    EXPECT_EQ(shown + hidden, 10000);

    const ChannelView big = views.view(0);
    EXPECT_EQ(big.channelCount(), MaxChannels);
    // Big has 1500 channels; the first 1000 (indices 0 to 999) are shown and the remaining 500 are
    // counted.
    EXPECT_EQ(big.hiddenChannels, 500);
    EXPECT_EQ(big.sections[0].channels.front(), 0);
    EXPECT_EQ(big.sections[0].channels.back(), 999);
    EXPECT_EQ(hiddenChannelsText(big.hiddenChannels, Prc), u8("本组另有500个频道未能显示"));
    EXPECT_EQ(hiddenChannelsText(big.hiddenChannels, Taiwan), u8("本組另有500個頻道未能顯示"));
    EXPECT_EQ(hiddenChannelsText(big.hiddenChannels, English), "500 more channels of this group are not shown");
    // With nothing hidden the notice is empty, whatever the locale.
    EXPECT_EQ(hiddenChannelsText(0, Prc), "");

    const auto none = std::find_if(views.groups.begin(), views.groups.end(),
                                   [](const ChannelGroup &g) { return g.ungrouped(); });
    ASSERT_NE(none, views.groups.end());
    // The ungrouped entries are i = 1507, 1607, …, 9907, so (9907 − 1507) / 100 + 1 = 85.
    EXPECT_EQ(none->channels.size(), 85u); // i % 100 == 7 from 1507 on
    EXPECT_EQ(none->channels.front(), 1507);
}
