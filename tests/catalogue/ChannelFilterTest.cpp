// Finding channels among a thousand by what a user types: case, width,
// simplified and traditional forms, pinyin initials and full pinyin,
// characters read several ways, numbers, and texts that find nothing.

#include "FinderFixture.h"

#include "catalogue/ChannelFilter.h"
#include "catalogue/NameFolding.h"
#include "catalogue/PinyinTable.h"

#include <gtest/gtest.h>

using namespace kestova;

namespace {

using Rank = FilterRank;

class ChannelFilterTest : public testing::Test
{
protected:
    void SetUp() override
    {
        const auto list = finder_fixture::thousandChannels();
        filter.setChannels(list);
    }
    ChannelFilter filter;
};

struct Case
{
    const char *typed;
    std::vector<FilterMatch> expected;
};

} // namespace

TEST_F(ChannelFilterTest, FindsNamesHoweverTheyAreTyped)
{
    ASSERT_EQ(filter.count(), 1000);
    const Case cases[] = {
        // Case, spaces and punctuation do not matter.
        {"cctv5", {{10, Rank::NamePrefix}, {11, Rank::NamePrefix}}},
        {"CCTV-5", {{10, Rank::NamePrefix}, {11, Rank::NamePrefix}}},
        {"cCtV 5", {{10, Rank::NamePrefix}, {11, Rank::NamePrefix}}},
        // "+" is part of the name: only the channel that has it.
        {"cctv5+", {{11, Rank::NamePrefix}}},
        {"cctv 1", {{3, Rank::NamePrefix}, {4, Rank::NamePrefix}}},
        {"1080p", {{3, Rank::NameSubstring}}},
        {"综合720", {{4, Rank::NameSubstring}}},
        // Full-width names and full-width typing.
        {"cctv6", {{12, Rank::NamePrefix}}},
        {"ＣＣＴＶ６", {{12, Rank::NamePrefix}}},
        {"ｃｃｔｖ５＋", {{11, Rank::NamePrefix}}},
        // Names whose words the list keeps apart with U+3000.
        {"bbc world", {{400, Rank::NamePrefix}}},
        {"WORLD", {{400, Rank::NameSubstring}}},
        {"news", {{400, Rank::NameSubstring}, {401, Rank::NameSubstring}}},
        {"CNN INTER", {{402, Rank::NamePrefix}}},
        // Chinese typed as it is written, simplified or traditional, and a
        // traditional name found by simplified typing.
        {"湖南卫视", {{100, Rank::NamePrefix}, {999, Rank::NamePrefix}}},
        {"湖南衛視", {{100, Rank::NamePrefix}, {999, Rank::NamePrefix}}},
        {"凤凰", {{300, Rank::NamePrefix}}},
        {"鳳凰衛視", {{300, Rank::NamePrefix}}},
        {"卫视",
         {{100, Rank::NameSubstring},
          {101, Rank::NameSubstring},
          {102, Rank::NameSubstring},
          {103, Rank::NameSubstring},
          {250, Rank::NameSubstring},
          {300, Rank::NameSubstring},
          {999, Rank::NameSubstring}}},
        // Pinyin initials.
        {"hnws",
         {{100, Rank::PinyinPrefix}, {101, Rank::PinyinPrefix}, {102, Rank::PinyinPrefix}, {999, Rank::PinyinPrefix}}},
        {"HNWS",
         {{100, Rank::PinyinPrefix}, {101, Rank::PinyinPrefix}, {102, Rank::PinyinPrefix}, {999, Rank::PinyinPrefix}}},
        {"fhws", {{300, Rank::PinyinPrefix}}},
        // "news" ends in "ws": the names' own letters come first.
        {"ws",
         {{400, Rank::NameSubstring},
          {401, Rank::NameSubstring},
          {100, Rank::PinyinSubstring},
          {101, Rank::PinyinSubstring},
          {102, Rank::PinyinSubstring},
          {103, Rank::PinyinSubstring},
          {250, Rank::PinyinSubstring},
          {300, Rank::PinyinSubstring},
          {999, Rank::PinyinSubstring}}},
        // Full pinyin, and full mixed with initials and characters.
        {"hunan", {{100, Rank::PinyinPrefix}, {500, Rank::PinyinPrefix}, {999, Rank::PinyinPrefix}}},
        {"hunanweishi", {{100, Rank::PinyinPrefix}, {999, Rank::PinyinPrefix}}},
        {"hunanws", {{100, Rank::PinyinPrefix}, {999, Rank::PinyinPrefix}}},
        {"湖南ws", {{100, Rank::PinyinPrefix}, {999, Rank::PinyinPrefix}}},
        {"hunanwei", {{100, Rank::PinyinPrefix}, {999, Rank::PinyinPrefix}}},
        {"weishi",
         {{100, Rank::PinyinSubstring},
          {101, Rank::PinyinSubstring},
          {102, Rank::PinyinSubstring},
          {103, Rank::PinyinSubstring},
          {250, Rank::PinyinSubstring},
          {300, Rank::PinyinSubstring},
          {999, Rank::PinyinSubstring}}},
        {"cctv5ty", {{10, Rank::PinyinPrefix}}},
        {"cctv5tiyu", {{10, Rank::PinyinPrefix}}},
        {"hnwsby", {{999, Rank::PinyinPrefix}}},
        // Characters read more than one way match by every reading.
        {"cq", {{250, Rank::PinyinPrefix}, {251, Rank::PinyinPrefix}}},
        {"zq", {{250, Rank::PinyinPrefix}, {251, Rank::PinyinPrefix}}},
        {"chongqing", {{250, Rank::PinyinPrefix}, {251, Rank::PinyinPrefix}}},
        {"zhongqing", {{250, Rank::PinyinPrefix}, {251, Rank::PinyinPrefix}}},
        {"changsha", {{600, Rank::PinyinPrefix}}},
        {"zhangsha", {{600, Rank::PinyinPrefix}}},
        {"yinyue", {{700, Rank::PinyinPrefix}}},
        {"yinle", {{700, Rank::PinyinPrefix}}},
        {"yyzs", {{700, Rank::PinyinPrefix}}},
        // A traditional name by the pinyin of its simplified forms.
        {"fenghuang", {{300, Rank::PinyinPrefix}}},
        // Numbers: the channel of that number first, then names holding it.
        {"250", {{250, Rank::Number}}},
        {"0250", {{250, Rank::Number}}},
        {"１００", {{100, Rank::Number}, {1000, Rank::NameSubstring}}},
        // Nothing.
        {"xyz", {}},
        {"湖南xyz", {}},
        {"hnwsx", {}},
        {"cctv7", {}},
        {"1001", {}},
        // Pinyin must follow the name's order, not pick letters anywhere.
        {"wshn", {}},
        {"hnxw", {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(filter.rankedMatches(QString::fromUtf8(c.typed)), c.expected) << c.typed;
}

TEST_F(ChannelFilterTest, RanksNumberThenPrefixThenInitialsThenAnywhere)
{
    // "5": channel 5 by its number; then the names holding a 5, in list
    // order (the test channels and CCTV-5).
    const std::vector<FilterMatch> five = filter.rankedMatches(QStringLiteral("5"));
    ASSERT_GE(five.size(), 3u);
    EXPECT_EQ(five[0], (FilterMatch{5, Rank::Number}));
    EXPECT_EQ(five[1], (FilterMatch{10, Rank::NameSubstring}));
    EXPECT_EQ(five[2], (FilterMatch{11, Rank::NameSubstring}));
    int expectedFillers = 0;
    for (int k = 1; k <= 1000; ++k) {
        if (k != 5 && !finder_fixture::namedChannels().contains(k) && QString::number(k).contains(u'5'))
            ++expectedFillers;
    }
    EXPECT_EQ(int(five.size()), 1 + 2 + expectedFillers);
    for (std::size_t i = 1; i < five.size(); ++i) {
        EXPECT_EQ(five[i].rank, Rank::NameSubstring) << five[i].number;
        if (i > 1) {
            EXPECT_LT(five[i - 1].number, five[i].number);
        }
    }

    // A name that starts with the text comes before one read as pinyin,
    // which comes before one holding it further on.
    ChannelFilter small;
    const std::vector<FilterChannel> list{
        {1, QStringLiteral("卫视新闻")}, {2, QStringLiteral("ws综合")}, {3, QStringLiteral("新闻ws")},
        {4, QStringLiteral("王s")},      {5, QStringLiteral("news")},    {6, QStringLiteral("WS")},
    };
    small.setChannels(list);
    const std::vector<FilterMatch> expected{
        {2, Rank::NamePrefix},    {6, Rank::NamePrefix},    {1, Rank::PinyinPrefix},
        {4, Rank::PinyinPrefix}, {3, Rank::NameSubstring}, {5, Rank::NameSubstring},
    };
    EXPECT_EQ(small.rankedMatches(QStringLiteral("ws")), expected);
    EXPECT_EQ(small.matches(QStringLiteral("ws")), (std::vector<int>{2, 6, 1, 4, 3, 5}));
}

TEST_F(ChannelFilterTest, ATextOfNothingShowsEveryChannelInListOrder)
{
    for (const char *typed : {"", "   ", "\u3000", "-·"}) {
        const std::vector<int> all = filter.matches(QString::fromUtf8(typed));
        ASSERT_EQ(all.size(), 1000u) << typed;
        EXPECT_EQ(all.front(), 1);
        EXPECT_EQ(all.back(), 1000);
        EXPECT_TRUE(std::is_sorted(all.begin(), all.end()));
    }
}

TEST_F(ChannelFilterTest, ANewListReplacesTheKeys)
{
    ASSERT_EQ(filter.matches(QStringLiteral("hunan")), (std::vector<int>{100, 500, 999}));
    const std::vector<FilterChannel> renumbered{{1, QStringLiteral("湖南卫视")}, {2, QStringLiteral("BBC World")}};
    filter.setChannels(renumbered);
    EXPECT_EQ(filter.count(), 2);
    EXPECT_EQ(filter.matches(QStringLiteral("hunan")), (std::vector<int>{1}));
    EXPECT_TRUE(filter.matches(QStringLiteral("cctv")).empty());
}

TEST(ChannelFilter, LongTextsAreMatchedAsText)
{
    // Past the bit-parallel width: the name's own text still finds it.
    const QString longName = QStringLiteral("Channel ") + QString(70, u'x') + QStringLiteral(" end");
    ChannelFilter filter;
    const std::vector<FilterChannel> list{{1, longName}, {2, QStringLiteral("pre ") + longName}, {3, QStringLiteral("x")}};
    filter.setChannels(list);
    const std::vector<FilterMatch> expected{{1, Rank::NamePrefix}, {2, Rank::NameSubstring}};
    EXPECT_EQ(filter.rankedMatches(longName), expected);
    EXPECT_EQ(filter.rankedMatches(QString(64, u'x')),
              (std::vector<FilterMatch>{{1, Rank::NameSubstring}, {2, Rank::NameSubstring}}));
    EXPECT_TRUE(filter.matches(longName + QStringLiteral("y")).empty());
}

TEST(ChannelFilter, WithoutReadingsNamesAreFoundByTheirText)
{
    const PinyinTable none;
    ChannelFilter filter(none);
    const std::vector<FilterChannel> list{{1, QStringLiteral("湖南卫视")}};
    filter.setChannels(list);
    EXPECT_EQ(filter.matches(QStringLiteral("湖南")), (std::vector<int>{1}));
    EXPECT_TRUE(filter.matches(QStringLiteral("hnws")).empty());
}

TEST(NameFolding, FoldsCaseWidthFormsSpacesAndPunctuation)
{
    const struct
    {
        const char *name;
        const char *folded;
    } cases[] = {
        {"CCTV-5 體育", "cctv5体育"},
        {"ＣＣＴＶ－５＋", "cctv5+"},
        {"BBC\u3000World\u3000News", "bbcworldnews"},
        {"鳳凰衛視中文台", "凤凰卫视中文台"},
        {"長沙", "长沙"},
        {"魚", "鱼"},
        {"ÉCOLE TV", "écoletv"},
        {"ｶﾀｶﾅ", "カタカナ"},
        {"【高清】湖南·卫视!", "高清湖南卫视"},
        {"Ⅲ台", "iii台"},
        // Characters GB2312 holds as they are stay: 著 is no traditional 着,
        // 乾 no traditional 干; 幹 is.
        {"名著", "名著"},
        {"乾隆", "乾隆"},
        {"幹線", "干线"},
        // Outside the Basic Multilingual Plane, kept whole.
        {"𠮷野家", "𠮷野家"},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(foldForMatching(QString::fromUtf8(c.name)), QString::fromUtf8(c.folded)) << c.name;
    EXPECT_EQ(simplifiedForm(U'衛'), U'卫');
    EXPECT_EQ(simplifiedForm(U'A'), U'A');
}

TEST(PinyinTable, TheBundledTableReadsCommonAndTraditionalCharacters)
{
    const PinyinTable &table = PinyinTable::bundled();
    ASSERT_FALSE(table.isEmpty());
    EXPECT_GT(table.characterCount(), 20000);
    const struct
    {
        char32_t character;
        QStringList readings; // at least these
    } cases[] = {
        {U'湖', {"hu"}},          {U'南', {"nan"}},           {U'重', {"zhong", "chong"}},
        {U'长', {"zhang", "chang"}}, {U'長', {"zhang", "chang"}}, {U'乐', {"le", "yue"}},
        {U'绿', {"lv", "lu"}},    {U'女', {"nv", "nu"}},      {U'衛', {"wei"}},
        {U'鳳', {"feng"}},        {U'兀', {"wu"}},
    };
    for (const auto &c : cases) {
        const QStringList have = table.readingsText(c.character);
        for (const QString &r : c.readings)
            EXPECT_TRUE(have.contains(r)) << QString::fromUcs4(&c.character, 1).toStdString() << " lacks " << r.toStdString();
    }
    EXPECT_TRUE(table.readings(U'A').empty());
    EXPECT_TRUE(table.readings(U'，').empty());
}

TEST(PinyinTable, ReadsItsTextFormat)
{
    const QByteArray text = QStringLiteral("# comment 中\n"
                                           "zhong 中重\n"
                                           "chong 重\r\n"
                                           "\n"
                                           "Bad 好\n"
                                           "noreading\n"
                                           "toolongsyllable 的\n"
                                           "hao 好\n")
                                .toUtf8()
                           // Malformed bytes (a stray byte, an overlong form, a cut-off
                           // character) are skipped, the characters around them kept.
                           + QByteArray("ta \xff\xe4\xbb\x96\xc0\x80\xe5\xa1\n");
    const PinyinTable table = PinyinTable::fromText(text);
    EXPECT_EQ(table.characterCount(), 4);
    EXPECT_EQ(table.readingsText(U'他'), (QStringList{"ta"}));
    EXPECT_EQ(table.readingsText(U'重'), (QStringList{"zhong", "chong"}));
    EXPECT_EQ(table.readingsText(U'中'), (QStringList{"zhong"}));
    EXPECT_EQ(table.readingsText(U'好'), (QStringList{"hao"}));
    EXPECT_TRUE(table.readings(U'的').empty());
    EXPECT_TRUE(PinyinTable::fromText("").isEmpty());
}
