// Lookups of the index: what runs now and next, a day's programmes, guides
// put together.
#include "online/GuideIndex.h"

#include "GuideTestSupport.h"

#include <gtest/gtest.h>

using namespace kestova;
using namespace kestova::test;

namespace {

// Hours and minutes from midnight starting 13 December 2026, Beijing time
// (negative: the day before, 24 and on: the day after).
qint64 at(int h, int m)
{
    return QDateTime(QDate(2026, 12, 13), QTime(0, 0), beijing()).toSecsSinceEpoch() + h * 3600 + m * 60;
}

GuideProgramme show(qint64 start, qint64 stop, const char *title)
{
    return {start, stop, QString::fromUtf8(title), {}, {}};
}

// 12 December 23:00 to 13 December 01:00 across midnight, 08:00-09:00, a gap,
// 10:00-11:00, 11:00-12:00, and 14 December 00:00-01:00.
GuideIndex sampleIndex()
{
    GuideIndex index;
    index.addChannel({"a", {"A"},
                      {show(at(-1, 0), at(1, 0), "Night"), show(at(8, 0), at(9, 0), "Morning"),
                       show(at(10, 0), at(11, 0), "Ten"), show(at(11, 0), at(12, 0), "Eleven"),
                       show(at(24, 0), at(25, 0), "Tomorrow")}});
    index.addChannel({"empty", {"E"}, {}});
    return index;
}

QString titleOf(const GuideProgramme *p)
{
    return p ? p->title : QStringLiteral("-");
}

QStringList titles(std::span<const GuideProgramme> programmes)
{
    QStringList out;
    for (const GuideProgramme &p : programmes)
        out << p.title;
    return out;
}

} // namespace

TEST(GuideIndex, NowAndNextAtAnyInstant)
{
    const GuideIndex index = sampleIndex();
    struct Case
    {
        qint64 instant;
        const char *now;
        const char *next;
    };
    const Case cases[] = {
        {at(-2, 0), "-", "Night"},        // before the first
        {at(-1, 0), "Night", "Morning"},  // at a start
        {at(0, 30), "Night", "Morning"},  // across midnight
        {at(1, 0), "-", "Morning"},       // at a stop: it has ended
        {at(8, 59), "Morning", "Ten"},
        {at(9, 30), "-", "Ten"},          // in a gap
        {at(11, 0), "Eleven", "Tomorrow"}, // one ends as the next starts
        {at(24, 30), "Tomorrow", "-"},
        {at(30, 0), "-", "-"},            // after the last
    };
    for (const Case &c : cases) {
        const NowNext nn = index.nowNext("a", c.instant);
        EXPECT_EQ(titleOf(nn.now), c.now) << guideDateTime(c.instant, beijing()).toString().toStdString();
        EXPECT_EQ(titleOf(nn.next), c.next) << guideDateTime(c.instant, beijing()).toString().toStdString();
    }
    const NowNext none = index.nowNext("empty", at(10, 30));
    EXPECT_EQ(none.now, nullptr);
    EXPECT_EQ(none.next, nullptr);
    EXPECT_EQ(index.nowNext("unknown", at(10, 30)).now, nullptr);
}

TEST(GuideIndex, ADayHoldsEveryProgrammeThatShowsSomeOfIt)
{
    const GuideIndex index = sampleIndex();
    EXPECT_EQ(titles(index.programmesOfDay("a", QDate(2026, 12, 12), beijing())), QStringList{"Night"});
    EXPECT_EQ(titles(index.programmesOfDay("a", QDate(2026, 12, 13), beijing())),
              (QStringList{"Night", "Morning", "Ten", "Eleven"}));
    EXPECT_EQ(titles(index.programmesOfDay("a", QDate(2026, 12, 14), beijing())), QStringList{"Tomorrow"});
    EXPECT_TRUE(index.programmesOfDay("a", QDate(2026, 12, 15), beijing()).empty());
    // In UTC the same programmes fall on other days: 13 December there
    // starts at 08:00 Beijing time.
    EXPECT_EQ(titles(index.programmesOfDay("a", QDate(2026, 12, 13), QTimeZone::utc())),
              (QStringList{"Morning", "Ten", "Eleven", "Tomorrow"}));
    EXPECT_EQ(titles(index.programmesBetween("a", at(9, 0), at(10, 0))), QStringList{});
    EXPECT_EQ(titles(index.programmesBetween("a", at(10, 59), at(11, 1))), (QStringList{"Ten", "Eleven"}));
    EXPECT_TRUE(index.programmesOfDay("unknown", QDate(2026, 12, 13), beijing()).empty());
}

TEST(GuideIndex, AGuideTakesOnlyTheChannelsAnEarlierOneLacks)
{
    GuideIndex first = sampleIndex();
    GuideIndex second;
    second.addChannel({"a", {"Other A"}, {show(at(5, 0), at(6, 0), "Not taken")}});
    second.addChannel({"b", {"B"}, {show(at(5, 0), at(6, 0), "Taken")}});
    first.absorb(std::move(second));
    EXPECT_EQ(indexLines(first), (QStringList{
                                     "a (A): 12-12 23:00-01:00 Night; 12-13 08:00-09:00 Morning; 12-13 10:00-11:00 Ten; "
                                     "12-13 11:00-12:00 Eleven; 12-14 00:00-01:00 Tomorrow",
                                     "empty (E): ", "b (B): 12-13 05:00-06:00 Taken"}));
    ASSERT_NE(first.channel("b"), nullptr);
    EXPECT_EQ(first.channel("b")->displayNames, QStringList{"B"});
    EXPECT_EQ(first.programmeCount(), 6);
}
