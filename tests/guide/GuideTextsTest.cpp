// What the window makes of the guide: now and next by the locale rule, guide
// texts made one safe line, a day's rows and headings, and the look-up of a
// catalogue channel's guide channel when a new guide arrives.
#include "online/ChannelGuide.h"
#include "online/GuideSourceTexts.h"
#include "online/GuideTexts.h"

#include "GuideTestSupport.h"

#include "platform/SystemLocale.h"

#include <gtest/gtest.h>

using namespace kestova;
using namespace kestova::test;

namespace {

// Turns a day of December 2026 and a Beijing clock time into seconds since the epoch, for example
// day 13 at 12:30 gives the instant that is 04:30 UTC, since the zone is a fixed +8 hours.
qint64 beijingAt(int day, int hour, int minute = 0)
{
    return QDateTime(QDate(2026, 12, day), QTime(hour, minute), beijing()).toSecsSinceEpoch();
}

// Fills only the times, the title and an optional sub-title; the description stays empty, so none
// of these texts has a description part.
GuideProgramme programme(qint64 start, qint64 stop, const QString &title, const QString &subTitle = {})
{
    GuideProgramme p;
    p.start = start;
    p.stop = stop;
    p.title = title;
    p.subTitle = subTitle;
    return p;
}

// Marks what the Taiwan rule converted.
const LocaleRule Prc{LocaleChinesePrc, {}};
// Wraps whatever the rule converts in angle brackets, so the expected strings show exactly which
// parts went through conversion; the trailing space inside "<正在播出 >" shows that the label is
// converted together with its space.
const LocaleRule Taiwan{LocaleChineseTaiwan, [](const QString &text) { return "<" + text + ">"; }};
// A rule that is neither of the two Chinese ones, which gets the English labels and heading.
const LocaleRule English{0x0409, {}};

} // namespace

// Now/next lines come out in the given zone, with labels made by the locale rule; a missing side
// of NowNext gives no line.
TEST(GuideTexts, NowAndNextByTheLocaleRuleInTheZoneGiven)
{
    // The two programmes follow each other: 11:00 to 12:30 and 12:30 to 13:00 in Beijing.
    const GuideProgramme news = programme(beijingAt(13, 11), beijingAt(13, 12, 30), "午间新闻");
    const GuideProgramme law = programme(beijingAt(13, 12, 30), beijingAt(13, 13), "今日说法");
    // The "another zone" case shows that times are printed in the zone passed in: 11:00 at +8
    // hours is 03:00 at offset 0.
    const struct
    {
        const char *name;
        NowNext nowNext;
        LocaleRule rule;
        QTimeZone zone;
        QStringList lines;
    } cases[] = {
        {"both", {&news, &law}, Prc, beijing(), {"正在播出 11:00 午间新闻", "接下来 12:30 今日说法"}},
        {"a gap: next alone", {nullptr, &law}, Prc, beijing(), {"接下来 12:30 今日说法"}},
        {"the last one: now alone", {&news, nullptr}, Prc, beijing(), {"正在播出 11:00 午间新闻"}},
        {"nothing known", {}, Prc, beijing(), {}},
        // The labels converted, the guide's titles left as they came.
        {"Taiwan", {&news, &law}, Taiwan, beijing(), {"<正在播出 >11:00 午间新闻", "<接下来 >12:30 今日说法"}},
        {"elsewhere", {&news, &law}, English, beijing(), {"Now 11:00 午间新闻", "Next 12:30 今日说法"}},
        {"another zone", {&news, nullptr}, Prc, QTimeZone(0), {"正在播出 03:00 午间新闻"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(nowNextLines(c.nowNext, c.zone, c.rule), c.lines);
    }
    // A tool tip is the channel's own text followed by the now/next lines, joined by line breaks.
    EXPECT_EQ(toolTipWithGuide("No.1 一台", {&news, &law}, beijing(), Prc),
              "No.1 一台\n正在播出 11:00 午间新闻\n接下来 12:30 今日说法");
    // With an empty NowNext, the start text is just the channel name.
    EXPECT_EQ(channelStartText("一台", {}, beijing(), Prc), "一台");
    EXPECT_EQ(titleWithProgramme("Kestova---一台", &news), "Kestova---一台 - 午间新闻");
    EXPECT_EQ(titleWithProgramme("Kestova---一台", nullptr), "Kestova---一台");
    // A title of only blanks and a line break adds nothing to the window title, the same as a null
    // programme; its times 0 and 1 only need to form a valid span.
    const GuideProgramme blank = programme(0, 1, " \n ");
    EXPECT_EQ(titleWithProgramme("Kestova---一台", &blank), "Kestova---一台");
}

TEST(GuideTexts, AGuidesTextIsMadeOneBoundedLine)
{
    // 117 units of 'x' plus two emoji, each a surrogate pair of two UTF-16 units, come to 121
    // units in all.
    const QString faces = QString(117, QChar('x')) + QString::fromUtf16(u"😀😀");
    // An over-long text keeps maxLength minus one units and then adds U+2026. For example, 200 'a'
    // at bound 10 give 9 'a' and the ellipsis. With the faces, 119 units are kept: the cut at that
    // point falls just after the first face, so no half pair is left.
    const struct
    {
        const char *name;
        QString text;
        qsizetype maxLength;
        QString line;
    } cases[] = {
        {"breaks and tabs", "新闻\r\n联播\t 晚间", 120, "新闻 联播 晚间"},
        {"spaces at the ends", "  天气  ", 120, "天气"},
        {"line and paragraph separators", QString::fromUtf16(u"a\u2028b\u2029c"), 120, "a b c"},
        {"controls and bidirectional overrides", QString::fromUtf16(u"abc\u202Edef\u0007g\u200B"), 120, "abcdefg"},
        {"longer than the bound", QString(200, QChar('a')), 10, QString(9, QChar('a')) + QChar(0x2026)},
        // 117 + 2 pairs is 121 units: the cut falls inside the second face.
        {"a cut inside a surrogate pair", faces, 120,
         QString(117, QChar('x')) + QString::fromUtf16(u"😀") + QChar(0x2026)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(guideLine(c.text, c.maxLength), c.line);
    }
}

TEST(GuideTexts, ADaysRowsAndHeadings)
{
    const std::vector<GuideProgramme> day = {
        programme(beijingAt(13, 11), beijingAt(13, 12, 30), "午间新闻"),
        programme(beijingAt(13, 12, 30), beijingAt(13, 13), "今日说法", "第12集"),
    };
    // Rows are built with "now" at 12:30, the moment when one programme ends and the next begins.
    const std::vector<GuideDayRow> rows = guideDayRows(day, beijingAt(13, 12, 30), beijing());
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].time, "11:00-12:30");
    EXPECT_FALSE(rows[0].current); // it stops as the other starts
    // A sub-title is joined to the title with a middle dot.
    EXPECT_EQ(rows[1].title, "今日说法 · 第12集");
    EXPECT_TRUE(rows[1].current);

    // 13 December 2026, which the expected headings show as a Sunday.
    const QDate today(2026, 12, 13);
    // Only yesterday, today and tomorrow get a relative word; three days ahead gets the date and
    // weekday alone. The Taiwan rule converts the whole heading.
    const struct
    {
        QDate day;
        LocaleRule rule;
        QString heading;
    } headings[] = {
        {today, Prc, "12月13日 星期日（今天）"},
        {today.addDays(-1), Prc, "12月12日 星期六（昨天）"},
        {today.addDays(1), Prc, "12月14日 星期一（明天）"},
        {today.addDays(3), Prc, "12月16日 星期三"},
        {today, Taiwan, "<12月13日 星期日（今天）>"},
        {today.addDays(1), English, "Mon 14 Dec (tomorrow)"},
    };
    for (const auto &h : headings) {
        SCOPED_TRACE(h.heading.toStdString());
        EXPECT_EQ(guideDayHeading(h.day, today, h.rule), h.heading);
    }
}

TEST(ChannelGuide, ANewGuideIsMatchedAfresh)
{
    // Builds a one-channel guide whose single programme runs from 11:00 to 13:00 and hands it over
    // as shared and const, the form that setGuide takes.
    const auto index = [](const QString &id, const QString &name, const QString &title) {
        GuideChannel channel;
        channel.id = id;
        channel.displayNames = {name};
        channel.programmes = {programme(beijingAt(13, 11), beijingAt(13, 13), title)};
        auto guide = std::make_shared<GuideIndex>();
        guide->addChannel(std::move(channel));
        return std::shared_ptr<const GuideIndex>(std::move(guide));
    };
    ChannelGuide guide;
    // The query carries only the name "CCTV 1"; the test expects it to match a guide channel named
    // "CCTV-1".
    const GuideChannelQuery cctv{"CCTV 1", {}, {}};
    EXPECT_EQ(guide.channelOf(cctv), nullptr); // no guide yet

    // A guide that holds only an unrelated channel still gives no match.
    guide.setGuide(index("other", "湖南卫视", "快乐大本营"));
    EXPECT_EQ(guide.channelOf(cctv), nullptr);
    // A channel the last guide lacked, and the same name again: looked up
    // in the new guide, not in what the last one said.
    guide.setGuide(index("cctv1", "CCTV-1", "午间新闻"));
    // 12:00 falls inside 11:00 to 13:00, so the news is what is on now.
    const NowNext found = guide.nowNext(cctv, beijingAt(13, 12));
    ASSERT_NE(found.now, nullptr);
    EXPECT_EQ(found.now->title, "午间新闻");
    // Clearing the guide also clears any earlier match.
    guide.setGuide(nullptr);
    EXPECT_EQ(guide.channelOf(cctv), nullptr);
}

TEST(GuideTexts, EachSourceSaysWhatItBroughtOrWhyNot)
{
    // 04:00 UTC, which the lines show as 12-13 12:00 in Beijing.
    const QDateTime fetched(QDate(2026, 12, 13), QTime(4, 0), QTimeZone(0));
    GuideReadReport good;
    good.channels = 2;
    good.programmes = 340;
    GuideReadReport broken;
    broken.channels = 1;
    broken.programmes = 20;
    broken.error = {GuideReadError::Kind::NotXml, 812, 4, "unexpected end"};
    // Builds one source's state; fetchedAt is set only when a guide was read, so the unread cases
    // show no time.
    const auto source = [&](const char *address, bool fetching, const char *failure, bool read,
                            const GuideReadReport &report) {
        GuideSourceState s;
        s.address = address;
        s.fetching = fetching;
        s.fetchFailure = failure;
        s.read = read;
        s.report = report;
        if (read)
            s.fetchedAt = fetched;
        return s;
    };
    const struct
    {
        const char *name;
        GuideSourceState state;
        LocaleRule rule;
        QString line;
    } cases[] = {
        {"being fetched", source("http://a.example/g.xml", true, "", true, good), Prc, "a.example：正在获取"},
        {"read whole", source("http://a.example/g.xml", false, "", true, good), Prc,
         "a.example：2 个频道，340 个节目，12-13 12:00 获取"},
        {"a failed fetch keeps the cached guide", source("http://b.example/g.xml.gz", false, "the connection was closed", true, good),
         Prc, "b.example：获取失败（the connection was closed）；2 个频道，340 个节目，12-13 12:00 获取"},
        {"a guide broken off in the middle", source("https://c.example/g.xml", false, "", true, broken), Prc,
         "c.example：第 812 行起无法读取（不是有效的 XML）；1 个频道，20 个节目，12-13 12:00 获取"},
        {"the same elsewhere", source("https://c.example/g.xml", false, "", true, broken), English,
         "c.example: unreadable from line 812 (not well-formed XML); 1 channels, 20 programmes, fetched 12-13 12:00"},
        {"never fetched", source("http://d.example/g.xml", false, "Connection refused", false, {}), Prc,
         "d.example：获取失败（Connection refused）"},
        {"not yet", source("http://d.example/g.xml", false, "", false, {}), Prc, "d.example：尚未获取"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // One state in, one line out, named by the host of its address alone.
        EXPECT_EQ(guideSourceLines({c.state}, c.rule, beijing()), QStringList{c.line});
    }
    // With no sources at all there is still a single line, saying that no guide address is set.
    const QStringList none = guideSourceLines({}, Prc, beijing());
    ASSERT_EQ(none.size(), 1);
    EXPECT_TRUE(none.first().startsWith("没有节目指南地址")) << none.first();
}
