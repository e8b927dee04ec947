// Guide channels to catalogue channels, and the guide addresses.
#include "online/GuideChannelMatcher.h"
#include "online/GuideSources.h"

#include "GuideTestSupport.h"

#include "platform/SettingsStore.h"

#include <gtest/gtest.h>

using namespace kestova;
using namespace kestova::test;

namespace {

// Channels with no programmes, since the matcher looks only at ids and display names. "other"
// repeats a name of "hunan" after it, and "wide" is written in full-width letters with an
// ideographic space.
GuideIndex channelsOnly()
{
    GuideIndex index;
    index.addChannel({"CCTV1.cn", {"CCTV-1 综合", "中央一台"}, {}});
    index.addChannel({"cctv5p", {"CCTV-5+ 体育赛事"}, {}});
    index.addChannel({"cctv5", {"CCTV-5 体育"}, {}});
    index.addChannel({"hunan", {"湖南卫视", "HunanTV"}, {}});
    index.addChannel({"other", {"湖南卫视"}, {}}); // a second channel of the same name
    index.addChannel({"wide", {"ＰＨＯＥＮＩＸ　ＴＶ"}, {}});
    return index;
}

} // namespace

TEST(GuideChannelMatcher, ByTvgIdThenNameThenTvgName)
{
    const GuideIndex index = channelsOnly();
    const GuideChannelMatcher matcher(index);
    struct Case
    {
        const char *what;
        GuideChannelQuery query;
        const char *id; // "" for none
        GuideMatchedBy by;
    };
    // Each query gives the name, the tvg-id and the tvg-name in that order, as the first case
    // shows: its tvg-id wins over the other two. A tvg-id is compared without regard to case, and
    // an unknown one falls through to the name, then to the tvg-name.
    const Case cases[] = {
        {"tvg-id as written", {"Something else", "CCTV1.cn", "hunantv"}, "CCTV1.cn", GuideMatchedBy::TvgId},
        {"tvg-id in another case", {"", "cctv1.CN", ""}, "CCTV1.cn", GuideMatchedBy::TvgId},
        {"an unknown tvg-id falls back to the name", {"湖南卫视", "hunan.hd", ""}, "hunan", GuideMatchedBy::Name},
        {"the name beats the tvg-name", {"CCTV 1综合", "", "HunanTV"}, "CCTV1.cn", GuideMatchedBy::Name},
        {"then the tvg-name", {"My channel 1", "", "hunan tv"}, "hunan", GuideMatchedBy::TvgName},
        {"any display name", {"中央一台", "", ""}, "CCTV1.cn", GuideMatchedBy::Name},
        {"case, blanks and punctuation", {"cctv-5 体育", "", ""}, "cctv5", GuideMatchedBy::Name},
        {"'+' stays", {"CCTV5+体育赛事", "", ""}, "cctv5p", GuideMatchedBy::Name},
        {"full-width forms", {"Phoenix TV", "", ""}, "wide", GuideMatchedBy::Name},
        {"the first guide channel of a name", {"湖南卫视", "", ""}, "hunan", GuideMatchedBy::Name},
        {"nothing alike", {"Radio 2", "radio2", "Radio Two"}, "", GuideMatchedBy::Nothing},
        {"punctuation alone matches nothing", {"--", "", "  "}, "", GuideMatchedBy::Nothing},
    };
    for (const Case &c : cases) {
        const GuideMatch m = matcher.match(c.query);
        EXPECT_EQ(m.guideChannelId, QString::fromUtf8(c.id)) << c.what;
        EXPECT_EQ(m.by, c.by) << c.what;
        // found() must agree with the match kind: true for any kind other than Nothing.
        EXPECT_EQ(m.found(), c.by != GuideMatchedBy::Nothing) << c.what;
    }

    // The maker's channels have names only, whatever a playlist entry of
    // the same name says.
    Channel maker;
    // A maker channel's query comes from its name, which here is a second display name of
    // CCTV1.cn.
    maker.name = QStringLiteral("中央一台");
    EXPECT_EQ(matcher.match(makerChannelQuery(maker)).guideChannelId, "CCTV1.cn");
    // A playlist entry's query carries its tvg-id, so "cctv5p" matches by id although "Five plus"
    // is no guide name.
    M3uChannel listed;
    listed.name = QStringLiteral("Five plus");
    listed.tvgId = QStringLiteral("cctv5p");
    EXPECT_EQ(matcher.match(playlistChannelQuery(listed)).by, GuideMatchedBy::TvgId);
}

TEST(GuideChannelMatcher, FoldingMakesNamesAlike)
{
    struct Case
    {
        const char *a;
        const char *b;
        bool same;
    };
    const Case cases[] = {
        {"CCTV-1", "cctv 1", true},
        {"ＣＣＴＶ１", "CCTV1", true},
        {"凤凰卫视　中文台", "凤凰卫视中文台", true},
        {"BBC One (HD)", "bbc one hd", true},
        {"CCTV-5+", "CCTV-5", false},
        {"CCTV1", "CCTV11", false},
        {"湖南卫视", "湖北卫视", false},
        {"鳳凰衛視", "凤凰卫视", true}, // a Taiwan list's name against a guide's simplified one
    };
    // Folding removes case, blanks, punctuation and full-width forms, and maps traditional
    // characters to simplified ones. A '+' and the digits stay, so CCTV-5+ differs from CCTV-5,
    // and CCTV1 differs from CCTV11.
    for (const Case &c : cases)
        EXPECT_EQ(foldChannelName(QString::fromUtf8(c.a)) == foldChannelName(QString::fromUtf8(c.b)), c.same)
            << c.a << " / " << c.b;
}

TEST(GuideSources, HeaderValuesSplitAtCommasIntoWebAddresses)
{
    EXPECT_EQ(splitGuideAddresses({"http://a.example/epg.xml.gz"}), QStringList{"http://a.example/epg.xml.gz"});
    // Parts are trimmed and kept in first-seen order across all header values, and a repeat of an
    // address is dropped.
    EXPECT_EQ(splitGuideAddresses({" http://a.example/1.xml , https://b.example/2.xml.gz,http://a.example/1.xml",
                                   "http://c.example/3.xml"}),
              (QStringList{"http://a.example/1.xml", "https://b.example/2.xml.gz", "http://c.example/3.xml"}));
    // Not fetched: other schemes, no host, empty parts, plain words.
    EXPECT_EQ(splitGuideAddresses({"ftp://a.example/x.xml,file:///tmp/x.xml,,epg.xml,http://"}), QStringList{});
    // The first list keeps its order; addresses of the second list not already present follow it.
    EXPECT_EQ(combineGuideAddresses({"http://a/1", "http://b/2"}, {"http://b/2", "http://c/3"}),
              (QStringList{"http://a/1", "http://b/2", "http://c/3"}));
}

TEST(GuideSources, TheUsersAddressesAreKeptInTheSettings)
{
    const OwnUserFolders folders;
    const QString ini = folders.path("config/Orvane/Kestova.ini");
    {
        QtSettingsStore settings(ini);
        UserGuideAddresses user(settings);
        EXPECT_TRUE(user.addresses().isEmpty());
        // Surrounding blanks are trimmed on add, since the later add and remove of the bare
        // address treat it as listed.
        EXPECT_TRUE(user.add(" http://a.example/epg.xml "));
        EXPECT_TRUE(user.add("https://b.example/epg.xml.gz"));
        // add returns false for a duplicate, for text that is no address and for a scheme other
        // than http or https.
        EXPECT_FALSE(user.add("http://a.example/epg.xml")); // listed already
        EXPECT_FALSE(user.add("not an address"));
        EXPECT_FALSE(user.add("file:///etc/passwd"));
        // remove returns true only when the address was listed.
        EXPECT_TRUE(user.remove("http://a.example/epg.xml"));
        EXPECT_FALSE(user.remove("http://a.example/epg.xml"));
        EXPECT_TRUE(user.add("http://c.example/epg.xml"));
    }
    // Read back by a new store, as the next run does.
    QtSettingsStore again(ini);
    // The saved list keeps the order of adding, with the removed address gone.
    EXPECT_EQ(UserGuideAddresses(again).addresses(),
              (QStringList{"https://b.example/epg.xml.gz", "http://c.example/epg.xml"}));

    // A value that is no text, or holds lines that are no addresses.
    MemorySettingsStore odd;
    // A stored value that is not text gives an empty list.
    odd.values[GuideAddressesKey] = 42;
    EXPECT_TRUE(UserGuideAddresses(odd).addresses().isEmpty());
    // Stored text holds one address per line; lines that are no address, and empty lines, are
    // skipped, and a repeated address is listed once.
    odd.values[GuideAddressesKey] = QStringLiteral("junk\nhttp://d.example/x.xml\n\nhttp://d.example/x.xml");
    EXPECT_EQ(UserGuideAddresses(odd).addresses(), QStringList{"http://d.example/x.xml"});
}
