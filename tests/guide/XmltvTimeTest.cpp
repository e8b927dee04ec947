// Guide times to instants, the kept window, and which language variant wins.
#include "online/GuideLanguage.h"
#include "online/XmltvTime.h"

#include "GuideTestSupport.h"

#include <gtest/gtest.h>

using namespace kestova;
using namespace kestova::test;

namespace {

// Returns the instant of a UTC calendar time in seconds since the epoch, so each expected value
// below is written in UTC and the offset arithmetic shows in the case itself. Seconds default to
// 0.
qint64 utc(int y, int mo, int d, int h, int mi, int s = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), QTimeZone::utc()).toSecsSinceEpoch();
}

} // namespace

TEST(XmltvTime, GuideTimesNameInstants)
{
    struct Case
    {
        const char *text;
        std::optional<qint64> instant;
    };
    // The offset is subtracted from the local time. "20261213200000 +0800" is 20:00 at UTC+8,
    // which is 12:00 UTC. "01:02:03 -0530" is 06:32:03 UTC. A missing offset, Z and GMT all mean
    // UTC. Shorter forms are accepted down to a bare date, and surrounding spaces are trimmed. A
    // seconds field of 60 comes out as 59. Parsing fails on out-of-range fields, offsets past the
    // accepted range, unsigned offsets, other zone names, year 0 and non-ASCII digits.
    const Case cases[] = {
        {"20261213200000 +0800", utc(2026, 12, 13, 12, 0)},
        {"20261213200000 +08:00", utc(2026, 12, 13, 12, 0)},
        {"20261213200000+0800", utc(2026, 12, 13, 12, 0)},
        {"20261213200000 +08", utc(2026, 12, 13, 12, 0)},
        {"20261213010203 -0530", utc(2026, 12, 13, 6, 32, 3)},
        {"20261213200000", utc(2026, 12, 13, 20, 0)}, // no offset: UTC
        {"20261213200000 Z", utc(2026, 12, 13, 20, 0)},
        {"20261213200000 GMT", utc(2026, 12, 13, 20, 0)},
        {"202612132000 +0100", utc(2026, 12, 13, 19, 0)}, // no seconds
        {"2026121320", utc(2026, 12, 13, 20, 0)},
        {"20261213", utc(2026, 12, 13, 0, 0)},
        {"  20261213200000 +0000  ", utc(2026, 12, 13, 20, 0)},
        {"20261231233000 -0100", utc(2027, 1, 1, 0, 30)},     // into the next year
        {"20280229120000 +0000", utc(2028, 2, 29, 12, 0)},     // a leap day
        {"20261213235960 +0000", utc(2026, 12, 13, 23, 59, 59)}, // a leap second
        {"", std::nullopt},
        {"2026-12-13 20:00", std::nullopt},
        {"202612132", std::nullopt},
        {"20261313200000 +0800", std::nullopt},
        {"20261232200000 +0800", std::nullopt},
        {"20270229120000 +0000", std::nullopt},
        {"20260431120000 +0000", std::nullopt},
        {"20261213240000 +0000", std::nullopt},
        {"20261213206000 +0000", std::nullopt},
        {"20261213200000 +1500", std::nullopt},
        {"20261213200000 +0860", std::nullopt},
        {"20261213200000 0800", std::nullopt},
        {"20261213200000 CET", std::nullopt},
        {"00001213200000 +0000", std::nullopt},
        {"２０２６１２１３２０００００", std::nullopt}, // full-width digits are no digits here
    };
    // The optionals are compared whole, so a text that must fail has to give nullopt, not some
    // instant. The text is printed with any mismatch.
    for (const Case &c : cases)
        EXPECT_EQ(parseXmltvTime(QString::fromUtf8(c.text)), c.instant) << c.text;
}

TEST(XmltvTime, TheWindowRunsFromYesterdayToTheEndOfTheThirdDayAfterToday)
{
    // With the default reach, the window covers five local days. A now on 13 December gives 12
    // December 00:00 to 17 December 00:00 in the guide's zone.
    const GuideWindow w = GuideWindow::around(guideNow(), beijing());
    EXPECT_EQ(guideDateTime(w.from, beijing()), QDateTime(QDate(2026, 12, 12), QTime(0, 0), beijing()));
    EXPECT_EQ(guideDateTime(w.to, beijing()), QDateTime(QDate(2026, 12, 17), QTime(0, 0), beijing()));
    // The same instant in another zone is another day there.
    const QDateTime lateInLondon(QDate(2026, 12, 13), QTime(23, 30), QTimeZone::utc());
    // Here the window reaches zero days back and zero days forward, so it is exactly one local
    // day. 23:30 UTC on the 13th is 07:30 on the 14th at UTC+8, so that day starts at midnight on
    // the 14th and spans 86400 seconds.
    const GuideWindow there = GuideWindow::around(lateInLondon, beijing(), 0, 0);
    EXPECT_EQ(guideDateTime(there.from, beijing()), QDateTime(QDate(2026, 12, 14), QTime(0, 0), beijing()));
    EXPECT_EQ(there.to - there.from, 86400);

    // Both the window and the tested span are half-open. A span that ends exactly at from, or
    // starts exactly at to, does not overlap; one second inside does.
    EXPECT_TRUE(w.overlaps(w.from - 10, w.from + 1));
    EXPECT_FALSE(w.overlaps(w.from - 10, w.from));
    EXPECT_TRUE(w.overlaps(w.to - 1, w.to + 100));
    EXPECT_FALSE(w.overlaps(w.to, w.to + 100));
    // 12:05 UTC reads 20:05 on the guide's clock, eight hours ahead.
    EXPECT_EQ(guideClockText(utc(2026, 12, 13, 12, 5), beijing()), "20:05");
}

TEST(GuideLanguage, ChineseVariantsComeFirstInTheSystemsScript)
{
    // Variants in the order a Simplified and a Traditional reader prefer
    // them; each must rank strictly before the next.
    const QStringList simplified{"zh-CN", "zh-Hans", "zh-SG", "zh", "zh-TW", "zh-Hant", "zh-HK", "zh-yue", "en"};
    const QStringList traditional{"zh-TW", "zh-Hant", "zh-MO", "zho", "zh_CN", "zh-Hans-CN", "zh-SG", "zh-wuu", "fr"};
    // Comparing each neighbour pair with a strict less-than proves the whole list is ordered, with
    // lower ranks preferred. A tie anywhere fails the check.
    for (qsizetype i = 0; i + 1 < simplified.size(); ++i)
        EXPECT_LT(languageRank(simplified[i], GuideScript::Simplified),
                  languageRank(simplified[i + 1], GuideScript::Simplified))
            << simplified[i] << " before " << simplified[i + 1];
    for (qsizetype i = 0; i + 1 < traditional.size(); ++i)
        EXPECT_LT(languageRank(traditional[i], GuideScript::Traditional),
                  languageRank(traditional[i + 1], GuideScript::Traditional))
            << traditional[i] << " before " << traditional[i + 1];

    // Spellings of one variant rank alike.
    struct Same
    {
        const char *a;
        const char *b;
    };
    // Case, underscores against hyphens, surrounding spaces, a region after the script subtag and
    // three-letter codes do not change a rank. Every non-Chinese tag, including an empty or long
    // one, shares a single rank, as do zh-HK and zh-MO. Each pair is checked under both scripts.
    for (const Same s : {Same{"zh-CN", "zh_cn"}, Same{"ZH-cn", " zh-CN "}, Same{"zh-Hans", "zh-Hans-CN"},
                         Same{"zh-Hant", "zh_Hant_TW"}, Same{"zh", "chi"}, Same{"en", ""}, Same{"en", "ja"},
                         Same{"zh-HK", "zh-MO"}, Same{"en", "a-very-long-language-tag"}}) {
        for (const GuideScript script : {GuideScript::Simplified, GuideScript::Traditional})
            EXPECT_EQ(languageRank(QString::fromUtf8(s.a), script), languageRank(QString::fromUtf8(s.b), script))
                << s.a << " and " << s.b;
    }

    // Among equals the first offered holds.
    LanguageChoice choice;
    // Offering keeps the text with the better rank. On a tie the earlier offer stays, so "en" then
    // "de" keeps "first".
    choice.offer(u"en", "first");
    choice.offer(u"de", "second");
    EXPECT_EQ(choice.text(), "first");
    // zh-CN outranks both zh and zh-Hans in the Simplified order above. So "简体" replaces "中文", and
    // the later zh-Hans offer does not displace it.
    choice.offer(u"zh", "中文");
    choice.offer(u"zh-CN", "简体");
    choice.offer(u"zh-Hans", "later");
    EXPECT_EQ(choice.text(), "简体");
}
