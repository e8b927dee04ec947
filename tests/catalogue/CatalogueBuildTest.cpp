/*
 * Tests how buildCatalogue turns ##-separated name|sources|flags records into channel buttons, and
 * how ChannelCatalogue then answers questions by channel number. Positions are in twips and derive
 * from the frame's template button. Buttons sit in a two-column grid placed by record number. Wide
 * rows span both columns, and the list height grows only once the last row passes the frame's
 * limit. The locale code and the conversion function in LocaleRule decide captions and tooltips.
 * Names are cleaned for display while the written name is kept, and records from a given text
 * offset on are marked as coming from elsewhere.
 */
#include "catalogue/ChannelCatalogue.h"
#include "platform/DisplayText.h"
#include "platform/GB2BIG5.h"

#include <gtest/gtest.h>

#include <QStringList>

using namespace kestova;

namespace {

// The template button sits at (60, 60) and is 1410 by 285 twips. The list scroll offset starts at
// 0, and 6285 is the height the last row's bottom is compared with before the list grows.
const CatalogueFrame kFrame{TwipsRect{60, 60, 1410, 285}, 0.0f, 6285.0f};

QString records(int count, const QString &flags = QStringLiteral("m"))
{
    QStringList list;
    for (int k = 1; k <= count; ++k)
        list << QStringLiteral("Chan%1|http://h/%1|%2").arg(k).arg(flags);
    return list.join(QStringLiteral("##"));
}

// Prefixes <big5> so a test can see whether the rule's conversion ran and on which text.
QString markBig5(const QString &s) { return QStringLiteral("<big5>") + s; }

} // namespace

// Odd record numbers take the left column at 60, and even ones take 1530, which is 60 + 1410 + 60.
// Rows step by 325, which is 285 + 40, and start at the template top plus the scroll offset. For
// example, record 5 is in row 2 at 60 - 400 + 2 * 325 = 310.
TEST(CatalogueBuild, TwoColumnsFollowTheRecordPlace)
{
    CatalogueFrame frame = kFrame;
    frame.morechannelTop = -400; // the list may have been scrolled
    const CatalogueLayout c = buildCatalogue(records(5), LocaleRule{0x804, markBig5}, frame);
    ASSERT_EQ(c.buttons.size(), 5u);
    const float lefts[] = {60, 1530, 60, 1530, 60};
    const float tops[] = {-340, -340, -15, -15, 310};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(c.buttons[i].index, i + 1);
        EXPECT_EQ(c.buttons[i].geometry.Left, lefts[i]) << i;
        EXPECT_EQ(c.buttons[i].geometry.Top, tops[i]) << i;
        EXPECT_EQ(c.buttons[i].geometry.Width, 1410);
        EXPECT_EQ(c.buttons[i].geometry.Height, 285);
    }
}

TEST(CatalogueBuild, WideRowSitsUnderThePreviousButtonWithoutShiftingTheRest)
{
    // Record C is wide. B is record 2 in row 0, and D is record 4, which still lands in the right
    // column of row 1.
    const QString text = QStringLiteral("A|u1|m##B|u2|m##C|u3|rb##D|u4|m");
    const CatalogueLayout c = buildCatalogue(text, LocaleRule{0x804, markBig5}, kFrame);
    ASSERT_EQ(c.buttons.size(), 4u);
    const TwipsRect &wide = c.buttons[2].geometry;
    EXPECT_EQ(wide.Left, 60);
    // The wide row hangs 60 twips below the button before it, not on the grid row of its record
    // number.
    EXPECT_EQ(wide.Top, c.buttons[1].geometry.bottom() + 60);
    // It spans both columns plus 75, which gives 2895 twips.
    EXPECT_EQ(wide.Width, 2 * 1410 + 75);
    EXPECT_EQ(wide.Height, 285);
    EXPECT_EQ(c.buttons[3].geometry.Left, 1530);
    // D keeps its grid place: template top 0 + 60, plus one row step of 325.
    EXPECT_EQ(c.buttons[3].geometry.Top, 0 + 60 + 325);
}

TEST(CatalogueBuild, FirstWideRowHangsUnderTheTemplate)
{
    // With no button before it, the only wide record is placed relative to the template button.
    const CatalogueLayout c = buildCatalogue(QStringLiteral("A|u|mb"), LocaleRule{0x804, markBig5}, kFrame);
    ASSERT_EQ(c.buttons.size(), 1u);
    EXPECT_EQ(c.buttons[0].geometry.Top, kFrame.templateButton.bottom() + 60);
}

TEST(CatalogueBuild, CaptionsAndTooltipsFollowTheLocale)
{
    // Channel 7 has a name, and the cases show which locales show that name and which show only
    // the number.
    const QString text = records(6) + QStringLiteral("##") + QString::fromUtf8("中文台|u7|m");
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
        const CatalogueLayout cat = buildCatalogue(text, LocaleRule{c.locale, markBig5}, kFrame);
        ASSERT_EQ(cat.buttons.size(), 7u);
        EXPECT_EQ(cat.buttons[6].caption, c.caption) << std::hex << c.locale;
        EXPECT_EQ(cat.buttons[6].toolTip, c.toolTip) << std::hex << c.locale;
        // Tag and flags come from the record unchanged whatever the locale.
        EXPECT_EQ(cat.buttons[6].tag, "u7");
        EXPECT_EQ(cat.buttons[6].flags, "m");
    }
}

TEST(CatalogueBuild, NamesOfImportedTaiwanListsShowOnBothChineseSystems)
{
    // Names that hold traditional characters already: the Taiwan system
    // converts only what the GB2312 table covers.
    const QString text = QString::fromUtf8("大愛1|u1|m##年代新聞台|u2|m##凤凰卫视|u3|m");
    const struct {
        std::uint32_t locale;
        const char *captions[3];
    } cases[] = {
        {LocaleChinesePrc, {"大愛1", "年代新聞台", "凤凰卫视"}},
        {LocaleChineseTaiwan, {"大愛1", "年代新聞臺", "鳳凰衛視"}},
    };
    for (const auto &c : cases) {
        const CatalogueLayout cat = buildCatalogue(text, LocaleRule{c.locale, GbToBig5}, kFrame);
        ASSERT_EQ(cat.buttons.size(), 3u);
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(cat.buttons[i].caption, QString::fromUtf8(c.captions[i])) << std::hex << c.locale;
            // The tooltip is always "No.<k> " followed by the caption shown.
            EXPECT_EQ(cat.buttons[i].toolTip, QStringLiteral("No.%1 ").arg(i + 1) + QString::fromUtf8(c.captions[i]));
        }
    }
}

TEST(CatalogueBuild, ListHeightGrowsOnlyPastTheViewport)
{
    // 38 channels: the last row (i = 36, 37) starts at 60 + 18 * 325 = 5910.
    CatalogueFrame frame = kFrame;
    // 5910 + 375 = 6285 equals the limit, so morechannelHeight stays empty.
    frame.templateButton.Height = 375; // ends at 6285: no change
    EXPECT_FALSE(buildCatalogue(records(38), LocaleRule{0x804, markBig5}, frame).morechannelHeight);
    frame.templateButton.Height = 376; // ends at 6286
    const auto grown = buildCatalogue(records(38), LocaleRule{0x804, markBig5}, frame).morechannelHeight;
    ASSERT_TRUE(grown);
    // The new height is the last row's bottom 6286 plus a 60-twip margin: 6346.
    EXPECT_EQ(*grown, 6346);
}

TEST(CatalogueBuild, BrokenRecordsAreSkippedAndNumbersStayDense)
{
    const struct {
        const char *text;
        QStringList captions;
    } cases[] = {
        {"", {}},
        {"##", {}},
        {"A|u|m##", {"A"}},
        {"##A|u|m", {"A"}},
        {"A|u|m####B|v|r", {"A", "B"}},
        {"A|u##B|v|r", {"B"}},           // two fields only
        {"nameonly##B|v|r|extra", {"B"}}, // fields past the third are ignored
    };
    for (const auto &c : cases) {
        const CatalogueLayout cat = buildCatalogue(QString::fromUtf8(c.text), LocaleRule{0x804, markBig5}, kFrame);
        QStringList captions;
        for (const auto &b : cat.buttons)
            captions << b.caption;
        EXPECT_EQ(captions, c.captions) << c.text;
        for (size_t i = 0; i < cat.buttons.size(); ++i)
            EXPECT_EQ(cat.buttons[i].index, int(i) + 1) << c.text;
    }
}

TEST(CatalogueBuild, StopsAtTheThousandthChannel)
{
    // 1003 records are cut to the first 1000. With 0x409 the caption is the number, so the last
    // button reads "1000".
    const CatalogueLayout c = buildCatalogue(records(1003), LocaleRule{0x409, markBig5}, kFrame);
    ASSERT_EQ(c.buttons.size(), 1000u);
    EXPECT_EQ(c.buttons.back().caption, "1000");
    EXPECT_EQ(c.buttons.back().tag, "http://h/1000");
}

TEST(CatalogueBuild, EmptyFlagsAndSourcesStillMakeAChannel)
{
    // Empty source and flag fields still yield a channel with empty tag and flags.
    const CatalogueLayout c = buildCatalogue(QStringLiteral("A||"), LocaleRule{0x804, markBig5}, kFrame);
    ASSERT_EQ(c.buttons.size(), 1u);
    EXPECT_EQ(c.buttons[0].tag, "");
    EXPECT_EQ(c.buttons[0].flags, "");
}

TEST(ChannelCatalogue, ChannelsFlagsAndSourcesByNumber)
{
    ChannelCatalogue catalogue;
    // Under 0x404 each caption goes through markBig5, while name keeps the list's own text.
    catalogue.setChannels(buildCatalogue(QStringLiteral("甲|http://a@@http://b|mf##乙||r##丙|x|"),
                                         LocaleRule{0x404, markBig5}, kFrame)
                              .buttons);
    // The settings are given as five fields, and SiteAddress is read back below.
    catalogue.setListSettings({QStringLiteral("v1"), QStringLiteral("http://site"), {}, {}, {}});
    ASSERT_EQ(catalogue.count(), 3);

    const struct {
        int k;
        const char *flags;
        QStringList sources;
        const char *name;
    } cases[] = {
        {1, "mf", {"http://a", "http://b"}, "甲"},
        {2, "r", {""}, "乙"}, // an empty tag is one empty source
        {3, "", {"x"}, "丙"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.k);
        ASSERT_NE(catalogue.channel(c.k), nullptr);
        EXPECT_EQ(catalogue.ChannelFlags(c.k), QString::fromUtf8(c.flags));
        EXPECT_EQ(catalogue.sources(c.k), c.sources);
        // The list's own name is kept beside the caption the button shows.
        EXPECT_EQ(catalogue.channel(c.k)->name, QString::fromUtf8(c.name));
        EXPECT_EQ(catalogue.channel(c.k)->caption, markBig5(QString::fromUtf8(c.name)));
    }
    // Numbers outside 1..count, including negatives, 0 and past MaxChannels, give a null channel
    // and empty flags and sources.
    for (int k : {-1, 0, 4, MaxChannels + 1}) {
        EXPECT_EQ(catalogue.channel(k), nullptr) << k;
        EXPECT_TRUE(catalogue.ChannelFlags(k).isEmpty()) << k;
        EXPECT_TRUE(catalogue.sources(k).isEmpty()) << k;
    }
    EXPECT_EQ(catalogue.listSettings().SiteAddress, "http://site");

    // clear() empties both the channels and the list settings.
    catalogue.clear();
    EXPECT_EQ(catalogue.count(), 0);
    EXPECT_TRUE(catalogue.listSettings().versionTag.isEmpty());
}

TEST(ChannelCatalogue, HoldsAtMostTheCatalogueLimit)
{
    // MaxChannels + 5 entries are given, and setChannels keeps only the first MaxChannels.
    std::vector<ChannelButtonEntry> entries(std::size_t(MaxChannels) + 5);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        entries[i].index = int(i) + 1;
        entries[i].flags = QStringLiteral("m");
    }
    ChannelCatalogue catalogue;
    catalogue.setChannels(std::move(entries));
    EXPECT_EQ(catalogue.count(), MaxChannels);
    EXPECT_EQ(catalogue.ChannelFlags(MaxChannels), "m");
    EXPECT_TRUE(catalogue.ChannelFlags(MaxChannels + 1).isEmpty());
}

TEST(CatalogueBuild, NamesAreShownAsTheyReadAndKeptAsWritten)
{
    // A 5000-character name, used to check the display length cut.
    const QString endless(5000, QChar(u'台'));
    struct Case
    {
        const char *what;
        QString name;
        QString shown;
    };
    const Case cases[] = {
        {"plain", QStringLiteral("CCTV1"), QStringLiteral("CCTV1")},
        {"markup stays text", QStringLiteral("<img src=/dev/zero>"), QStringLiteral("<img src=/dev/zero>")},
        {"a right-to-left override", QString::fromUtf8("abc\u202Edef"), QStringLiteral("abcdef")},
        {"embeddings and isolates", QString::fromUtf8("\u202Ax\u202B\u202Cy\u2067z\u2069"), QStringLiteral("xyz")},
        {"zero-width characters", QString::fromUtf8("\uFEFFa\u200Bb\u200Cc\u200Dd\u2060"), QStringLiteral("abcd")},
        {"too long", endless, QString(DisplayTextMaxLength - 1, QChar(u'台')) + QChar(0x2026)},
    };
    for (const Case &c : cases) {
        const CatalogueLayout chinese = buildCatalogue(c.name + "|http://h/1|m", LocaleRule{0x804, markBig5}, kFrame);
        ASSERT_EQ(chinese.buttons.size(), 1u) << c.what;
        const ChannelButtonEntry &e = chinese.buttons[0];
        // name keeps the raw text, while displayName, caption and tooltip use the cleaned form.
        EXPECT_EQ(e.name, c.name) << c.what;
        EXPECT_EQ(e.displayName, c.shown) << c.what;
        EXPECT_EQ(e.caption, c.shown) << c.what;
        EXPECT_EQ(e.toolTip, "No.1 " + c.shown) << c.what;

        // A Taiwan system converts what is shown.
        const CatalogueLayout taiwan = buildCatalogue(c.name + "|http://h/1|m", LocaleRule{0x404, markBig5}, kFrame);
        // Conversion is applied to the cleaned display text, not to the raw name.
        EXPECT_EQ(taiwan.buttons[0].caption, markBig5(c.shown)) << c.what;
        EXPECT_EQ(taiwan.buttons[0].name, c.name) << c.what;
    }
}

TEST(CatalogueBuild, RecordsFromTheOffsetOnComeFromElsewhere)
{
    // Two records of the user's own list (with a broken one between), then
    // the scrambled list's two.
    const QString own = QStringLiteral("Mine1|/media/a.mp4|m##broken##Mine2|b.mp4|m##");
    const QString elsewhere = QStringLiteral("Far1|/etc/passwd|m##Far2|http://h/2|r");
    // The offset is own.size(). Records whose text starts before that offset are Own, and the
    // broken record is skipped without disturbing the count of 4.
    const CatalogueLayout layout = buildCatalogue(own + elsewhere, LocaleRule{0x804, markBig5}, kFrame, own.size());
    ASSERT_EQ(layout.buttons.size(), 4u);
    const SourceOrigin want[] = {SourceOrigin::Own, SourceOrigin::Own, SourceOrigin::Elsewhere,
                                 SourceOrigin::Elsewhere};
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(layout.buttons[i].origin, want[i]) << layout.buttons[i].name.toStdString();

    // Without an offset every channel is the user's own.
    for (const ChannelButtonEntry &e : buildCatalogue(own + elsewhere, LocaleRule{}, kFrame).buttons)
        EXPECT_EQ(e.origin, SourceOrigin::Own) << e.name.toStdString();
}
