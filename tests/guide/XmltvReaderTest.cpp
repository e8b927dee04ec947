// XMLTV forms as guides hand them out, read piece by piece: what is kept,
// what is skipped and counted, and where a broken guide stops.
#include "online/XmltvReader.h"

#include "GuideTestSupport.h"

#include "platform/TextCodec.h"

#include <gtest/gtest.h>

using namespace kestova;
using namespace kestova::test;

namespace {

// Takes the literal's bytes as they are, so UTF-8 text in the source stays UTF-8.
QByteArray u8(const char *text)
{
    return QByteArray(text);
}

// Three lines: the declaration, a DOCTYPE and the opening <tv>. The line numbers expected of
// broken guides count these lines.
const QByteArray Head = u8("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                           "<!DOCTYPE tv SYSTEM \"xmltv.dtd\">\n"
                           "<tv generator-info-name=\"test\">\n");

// A channel declaration with its display names.
QByteArray channel(const char *id, QStringList names = {"Name"})
{
    // One line for the opening tag, one per display name written as UTF-8, and one for the closing
    // tag; with the default single name, that is three lines.
    QByteArray out = "  <channel id=\"" + QByteArray(id) + "\">\n";
    for (const QString &n : names)
        out += "    <display-name>" + n.toUtf8() + "</display-name>\n";
    return out + "  </channel>\n";
}

// A programme of channel "a" with a plain title.
QByteArray programme(const QByteArray &start, const char *stop, const char *title, const char *channelId = "a")
{
    // The stop attribute is left out when stop is null. The start time is a QByteArray so that
    // callers can build it from numbers.
    QByteArray out = "  <programme start=\"" + start + "\"";
    if (stop)
        out += " stop=\"" + QByteArray(stop) + "\"";
    return out + " channel=\"" + channelId + "\"><title>" + title + "</title></programme>\n";
}

// Puts a body between Head and the closing </tv>.
QByteArray guide(const QByteArray &body)
{
    return Head + body + "</tv>\n";
}

// script chooses which Chinese script wins when a programme has titles in several languages;
// Simplified is the default.
struct FormCase
{
    const char *name;
    QByteArray document;
    QStringList expected; // indexLines of the result
    GuideScript script = GuideScript::Simplified;
};

// Lets gtest print a parameter by its name in failure messages.
std::ostream &operator<<(std::ostream &os, const FormCase &c)
{
    return os << c.name;
}

class XmltvForms : public testing::TestWithParam<FormCase>
{
};

} // namespace

// Each form must read completely and give the same index whether it comes a byte at a time, in 7
// or 61 bytes, whole, or gzip-compressed.
TEST_P(XmltvForms, ReadTheSameInAnyPiecesAndKeepWhatTheyMean)
{
    const FormCase &c = GetParam();
    GuideReadOptions options;
    options.script = c.script;
    // Split everywhere: a byte at a time, at odd sizes, and whole.
    for (const qsizetype pieces : {qsizetype(1), qsizetype(7), qsizetype(61), qsizetype(0)}) {
        // The options carry the case's script; the window is the default one around guideNow.
        const GuideRead read = readGuideText(c.document, pieces, options);
        EXPECT_TRUE(read.report.complete()) << c.name << " in pieces of " << pieces << ": "
                                            << describeGuideRead(read.report).toStdString();
        EXPECT_EQ(indexLines(read.index), c.expected) << c.name << " in pieces of " << pieces;
    }
    // The same file gzip-compressed reads the same.
    const GuideRead packed = readGuideText(gzipped(c.document), 13, options);
    // The same call as for plain text, so the reader tells gzip apart from XML by the bytes
    // themselves.
    EXPECT_TRUE(packed.report.compressed);
    EXPECT_EQ(indexLines(packed.index), c.expected) << c.name << " compressed";
}

// Expected lines are sorted by start in Beijing time. For example, 14:00 at +0000 is 22:00, 01:30
// at -0500 is 06:30 UTC and so 14:30, and a time with no offset is UTC: 05:00 gives 13:00. A
// missing stop is taken from the same channel's next start, even when that start is listed later:
// b's 08:30 ends at 11:00. Programmes that fall outside the window still lend their starts as
// stops: 16 December 23:00 ends at 00:30. Among titles, Chinese in the wanted script comes first,
// then other Chinese, then the first title given. Repeated display names are kept once.
INSTANTIATE_TEST_SUITE_P(
    Forms, XmltvForms,
    testing::Values(
        FormCase{"offsets",
                 guide(channel("a") + programme("20261213200000 +0800", "20261213210000 +0800", "Beijing")
                       + programme("20261213140000 +0000", "20261213143000 +0000", "Utc")
                       + programme("20261213013000 -0500", "20261213020000 -0500", "New York")
                       + programme("20261213160000 +08:00", "202612131700 +0800", "Colon, no seconds")
                       + programme("20261213050000", "20261213060000", "No offset is UTC")),
                 {"a (Name): 12-13 13:00-14:00 No offset is UTC; 12-13 14:30-15:00 New York; "
                  "12-13 16:00-17:00 Colon, no seconds; 12-13 20:00-21:00 Beijing; 12-13 22:00-22:30 Utc"}},
        FormCase{"missing stop times end where the channel's next programme starts",
                 guide(channel("a") + channel("b")
                       + programme("20261213080000 +0800", nullptr, "Morning")
                       + programme("20261213090000 +0800", nullptr, "Late morning")
                       + programme("20261213083000 +0800", nullptr, "Other channel", "b")
                       + programme("20261213120000 +0800", "20261213130000 +0800", "Noon")
                       + programme("20261213110000 +0800", "20261213113000 +0800", "Other's next", "b")),
                 {"a (Name): 12-13 08:00-09:00 Morning; 12-13 09:00-12:00 Late morning; 12-13 12:00-13:00 Noon",
                  "b (Name): 12-13 08:30-11:00 Other channel; 12-13 11:00-11:30 Other's next"}},
        FormCase{"a stop taken from programmes outside the kept days",
                 guide(channel("a")
                       + programme("20261211220000 +0800", nullptr, "Before yesterday, into it")
                       + programme("20261212010000 +0800", "20261212020000 +0800", "Yesterday")
                       + programme("20261216230000 +0800", nullptr, "Last evening kept")
                       + programme("20261217003000 +0800", "20261217010000 +0800", "After the window")),
                 {"a (Name): 12-11 22:00-01:00 Before yesterday, into it; 12-12 01:00-02:00 Yesterday; "
                  "12-16 23:00-00:30 Last evening kept"}},
        FormCase{"title languages, simplified Chinese first",
                 guide(channel("a")
                       + "<programme start=\"20261213080000 +0800\" stop=\"20261213090000 +0800\" channel=\"a\">"
                         "<title lang=\"en\">News</title><title lang=\"zh-TW\">新聞</title>"
                         "<title lang=\"zh\">新闻</title></programme>"
                       + "<programme start=\"20261213090000 +0800\" stop=\"20261213100000 +0800\" channel=\"a\">"
                         "<title lang=\"zh\">天气</title><title lang=\"zh_CN\">天气预报</title>"
                         "<sub-title lang=\"en\">Part 1</sub-title><sub-title lang=\"zh-Hans\">第一集</sub-title>"
                         "</programme>"
                       + "<programme start=\"20261213100000 +0800\" stop=\"20261213110000 +0800\" channel=\"a\">"
                         "<title lang=\"en\">Film</title><title lang=\"fr\">Cinéma</title>"
                         "<desc lang=\"en\">A film.</desc><desc lang=\"zh-Hant\">電影。</desc></programme>"
                       + "<programme start=\"20261213110000 +0800\" stop=\"20261213120000 +0800\" channel=\"a\">"
                         "<title>Untagged</title><title lang=\"ja\">ニュース</title></programme>"),
                 {"a (Name): 12-13 08:00-09:00 新闻; 12-13 09:00-10:00 天气预报 [第一集]; "
                  "12-13 10:00-11:00 Film {電影。}; 12-13 11:00-12:00 Untagged"}},
        FormCase{"title languages on a Taiwan system, traditional first",
                 guide(channel("a")
                       + "<programme start=\"20261213080000 +0800\" stop=\"20261213090000 +0800\" channel=\"a\">"
                         "<title lang=\"zh-CN\">新闻</title><title lang=\"en\">News</title>"
                         "<title lang=\"zh-Hant\">新聞</title></programme>"
                       + "<programme start=\"20261213090000 +0800\" stop=\"20261213100000 +0800\" channel=\"a\">"
                         "<title lang=\"zh_CN\">天气</title><title lang=\"en\">Weather</title></programme>"),
                 {"a (Name): 12-13 08:00-09:00 新聞; 12-13 09:00-10:00 天气"},
                 GuideScript::Traditional},
        FormCase{"CDATA, entities and layout blanks",
                 guide(channel("a", {"Tom &amp; Jerry TV"})
                       + "<programme start=\"20261213080000 +0800\" stop=\"20261213090000 +0800\" channel=\"a\">"
                         "<title><![CDATA[Tom & Jerry <1>]]></title>"
                         "<desc>&lt;b&gt; &#x4E2D;&#25991; a&nbsp;b &quot;q&quot; &apos;s</desc></programme>"
                       + "<programme start=\"20261213090000 +0800\" stop=\"20261213100000 +0800\" channel=\"a\">"
                         "<title>\n    Two\n    lines  </title></programme>"),
                 {"a (Tom & Jerry TV): 12-13 08:00-09:00 Tom & Jerry <1> {<b> 中文 a\u00a0b \"q\" 's}; "
                  "12-13 09:00-10:00 Two lines"}},
        FormCase{"channels with several display names, in order, each once",
                 guide(channel("cctv1.cn", {"CCTV-1 综合", "CCTV1", "中央一台", "CCTV1"})
                       + channel("b", {"Only"})
                       + programme("20261213080000 +0800", "20261213090000 +0800", "News", "cctv1.cn")),
                 {"cctv1.cn (CCTV-1 综合, CCTV1, 中央一台): 12-13 08:00-09:00 News", "b (Only): "}},
        FormCase{"programmes before their channel, listed out of order",
                 guide(programme("20261213100000 +0800", "20261213110000 +0800", "Second")
                       + programme("20261213080000 +0800", "20261213090000 +0800", "First") + channel("a")),
                 {"a (Name): 12-13 08:00-09:00 First; 12-13 10:00-11:00 Second"}}));

TEST(XmltvReader, SkipsAndCountsWhatCannotBeUsed)
{
    const QString longTitle(600, u'x');
    const QString longDescription(5000, u'y');
    const QString longId(300, u'c');
    // Each programme after the first "Kept" is meant to fall under exactly one counter, apart from
    // the long-id programme, which the reports below count only as a huge field.
    const QByteArray document = guide(
        channel("a") + "<channel id=\"\"><display-name>No id</display-name></channel>"
        + "<channel id=\"" + longId.toUtf8() + "\"><display-name>Long id</display-name></channel>"
        // Kept.
        + programme("20261213080000 +0800", "20261213090000 +0800", "Kept")
        // Wrong times.
        + programme("2026-12-13 09:00", "20261213100000 +0800", "Dashes")
        + programme("20261313090000 +0800", "20261213100000 +0800", "Month 13")
        + programme("20261213090000 +0800", "20261213085000 +0800", "Ends before it starts")
        + programme("20261213090000 +0800", "20261213090000 +0800", "Ends as it starts")
        + programme("20261213090000 +2500", "20261213100000 +0800", "Offset of 25 hours")
        + programme("20261213090000 +0800", "20261223100000 +0800", "Ten days long")
        // Outside the kept days.
        + programme("20261201090000 +0800", "20261201100000 +0800", "Long ago")
        + programme("20261230090000 +0800", "20261230100000 +0800", "Far ahead")
        // Unknown channel, no channel, no title, repeated start.
        + programme("20261213100000 +0800", "20261213110000 +0800", "Nobody's", "zzz")
        + "<programme start=\"20261213100000 +0800\" stop=\"20261213110000 +0800\"><title>No channel</title></programme>"
        + "<programme start=\"20261213100000 +0800\" stop=\"20261213110000 +0800\" channel=\"a\"></programme>"
        + programme("20261213080000 +0800", "20261213083000 +0800", "Same start again")
        // Huge fields: a title (the programme goes), a description (it stays
        // without), a channel id.
        + programme("20261213110000 +0800", "20261213120000 +0800", longTitle.toUtf8().constData())
        + "<programme start=\"20261213120000 +0800\" stop=\"20261213130000 +0800\" channel=\"a\">"
          "<title>Short</title><desc>" + longDescription.toUtf8() + "</desc></programme>"
        + programme("20261213120000 +0800", "20261213130000 +0800", "Long channel", longId.toUtf8().constData())
        // The last programme without a stop and nothing after it.
        + programme("20261213220000 +0800", nullptr, "Open end"));

    // Fed in pieces of 100 bytes, so many elements straddle two pieces.
    const GuideRead read = readGuideText(document, 100);
    const GuideReadReport &r = read.report;
    EXPECT_TRUE(r.complete()) << describeGuideRead(r).toStdString();
    EXPECT_EQ(indexLines(read.index),
              QStringList{"a (Name): 12-13 08:00-09:00 Kept; 12-13 12:00-13:00 Short"});
    // Only "a" counts: the declarations with an empty id and with a 300-character id add no
    // channel.
    EXPECT_EQ(r.channels, 1);
    EXPECT_EQ(r.programmes, 2);
    // Six: the dashes, month 13, a stop before the start, a stop equal to the start, a +2500
    // offset and a span of ten days.
    EXPECT_EQ(r.badTimes, 6);
    EXPECT_EQ(r.outsideWindow, 2);
    // The programme for the undeclared "zzz" and the one with no channel attribute. The long-id
    // programme is not among them; it is counted in hugeFields.
    EXPECT_EQ(r.unknownChannels, 2);
    EXPECT_EQ(r.withoutTitle, 2); // the empty one and the one whose title was too long
    // The second programme starting at 08:00 on "a"; the first one, "Kept", stays.
    EXPECT_EQ(r.duplicates, 1);
    // The declaration with an empty id; the long id is counted as a huge field instead.
    EXPECT_EQ(r.badChannels, 1);
    EXPECT_EQ(r.hugeFields, 4); // title, description, channel id twice (declaration and programme)
    // "Open end" has no stop and no later programme of "a", so it is dropped, which is why only
    // two programmes remain.
    EXPECT_EQ(r.withoutStop, 1);
    // The document is not compressed, so the XML byte count is its exact length.
    EXPECT_EQ(r.xmlBytes, document.size());
}

TEST(XmltvReader, AGuideBringsNoMoreChannelsOrProgrammesThanTheBounds)
{
    GuideReadOptions options;
    options.maxChannels = 2;
    options.maxProgrammesPerChannel = 3;
    QByteArray body = channel("a") + programme("20261213080000 +0800", "20261213090000 +0800", "Early", "b");
    // The start is built as a number: hour 10 gives 20261213000000 + 100000 = 20261213100000,
    // which is 10:00:00, and the stop adds 3000 for 10:30.
    for (int hour = 10; hour < 15; ++hour)
        body += programme(QByteArray::number(20261213000000LL + hour * 10000) + " +0800",
                          QByteArray::number(20261213003000LL + hour * 10000).append(" +0800").constData(), "Hour");
    body += channel("b") + channel("c") + programme("20261213080000 +0800", "20261213090000 +0800", "C", "c");
    // Bounds of two channels and three programmes per channel. "a" keeps its first three hours
    // (10, 11 and 12) and loses 13 and 14. "b" is declared after its programme "Early" and still
    // keeps it. "c" is the third channel, so it and its programme go over the bound.
    const GuideRead read = readGuideText(guide(body), 0, options);
    EXPECT_TRUE(read.report.complete()) << describeGuideRead(read.report);
    EXPECT_EQ(indexLines(read.index),
              (QStringList{"a (Name): 12-13 10:00-10:30 Hour; 12-13 11:00-11:30 Hour; 12-13 12:00-12:30 Hour",
                           "b (Name): 12-13 08:00-09:00 Early"}));
    EXPECT_EQ(read.report.overLimit, 4); // two hours of "a", channel "c" and its programme
}

TEST(XmltvReader, ABrokenGuideEndsWithWhereItStoppedAndKeepsWhatCameBefore)
{
    const QByteArray good = channel("a") + programme("20261213080000 +0800", "20261213090000 +0800", "Before");
    const QStringList kept{"a (Name): 12-13 08:00-09:00 Before"};
    struct BrokenCase
    {
        const char *name;
        QByteArray document;
        GuideReadError::Kind kind;
        qint64 line;         // 0: not checked
        QStringList indexed; // what is kept
    };
    // Twelve programmes without stops for the undeclared channel "b", from 10:00 to 21:00. They
    // put enough bytes after the good part that a gzip stream cut 30 bytes short still holds
    // "Before" whole.
    QByteArray after;
    for (int hour = 10; hour < 22; ++hour)
        after += programme(QByteArray::number(20261213000000LL + hour * 10000) + " +0800", nullptr, "After", "b");
    const QByteArray cutGzip = gzipped(guide(good + after));
    // A 4096-byte bound on a single token, used by the two reads of oversized content below.
    GuideReadOptions smallTokens;
    smallTokens.maxTokenBytes = 4096;
    const std::vector<BrokenCase> cases = {
        // Line 8: the head's three lines, the channel's three, the good
        // programme's, then the tag that does not match.
        {"a tag that does not match", guide(good + "<programme start=\"x\" channel=\"a\"><title>T</titel></programme>\n"),
         GuideReadError::Kind::NotXml, 8, kept},
        {"cut off in a programme", Head + good + "  <programme start=\"2026121309", GuideReadError::Kind::EndedEarly,
         0, kept},
        {"an undeclared entity without a DOCTYPE",
         "<tv>" + good + "<programme start=\"20261213090000 +0800\" channel=\"a\"><title>a&nbsp;b</title></programme></tv>",
         GuideReadError::Kind::NotXml, 0, kept},
        // Entities a document declares are not expanded (one of a few bytes
        // may unfold into gigabytes): the first use ends the read.
        {"a use of an entity the document declares",
         "<?xml version=\"1.0\"?>\n<!DOCTYPE tv [\n<!ENTITY a \"aaaaaaaaaa\">\n<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">\n]>\n<tv>"
             + good + "<programme start=\"20261213090000 +0800\" channel=\"a\"><title>&b;</title></programme></tv>",
         GuideReadError::Kind::NotXml, 10, kept},
        {"a web page in the guide's place", "<html><body><tv></tv></body></html>", GuideReadError::Kind::NotAGuide, 1,
         {}},
        {"binary data", QByteArray("\x00\x01\x02\xff\xfe garbage", 14), GuideReadError::Kind::NotXml, 1, {}},
        {"nothing at all", QByteArray(), GuideReadError::Kind::EndedEarly, 0, {}},
        {"a cut gzip stream", cutGzip.left(cutGzip.size() - 30), GuideReadError::Kind::BadCompression, 0, kept},
        {"a damaged gzip stream", cutGzip.left(20) + QByteArray(200, '\x55'), GuideReadError::Kind::BadCompression, 0,
         {}},
        // Nothing is read past the end of <tv>.
        {"junk after the guide", guide(good) + "junk", GuideReadError::Kind::None, 0, kept},
    };
    for (const BrokenCase &c : cases) {
        // Each case is read both in 5-byte pieces and whole, and must give the same outcome.
        for (const qsizetype pieces : {qsizetype(5), qsizetype(0)}) {
            const GuideRead read = readGuideText(c.document, pieces);
            EXPECT_EQ(read.report.error.kind, c.kind) << c.name << ": " << describeGuideRead(read.report).toStdString();
            // A line of 0 in a case means the line is not compared.
            if (c.line) {
                EXPECT_EQ(read.report.error.line, c.line) << c.name;
            }
            EXPECT_EQ(indexLines(read.index), c.indexed) << c.name;
            // The description starts with "stopped" exactly when the read ended in an error.
            EXPECT_EQ(describeGuideRead(read.report).startsWith("stopped"), c.kind != GuideReadError::Kind::None)
                << c.name;
        }
    }

    // Markup larger than any bound stops the read instead of being held
    // whole: the reader cannot skip a tag it has not yet seen end.
    const QByteArray endlessTag = Head + good + "<programme start=\"20261213090000 +0800\" channel=\""
        + QByteArray(1024 * 1024, 'z');
    // An attribute value that never closes, a megabyte long, fed 1 KB at a time against the
    // 4096-byte token bound.
    const GuideRead read = readGuideText(endlessTag, 1024, smallTokens);
    EXPECT_EQ(read.report.error.kind, GuideReadError::Kind::FieldTooLarge) << describeGuideRead(read.report).toStdString();
    EXPECT_EQ(indexLines(read.index), kept);
    EXPECT_LT(read.report.xmlBytes, 64 * 1024); // stopped soon after the bound, not at the end

    // Text is handed over as it comes: one far beyond the bounds is
    // skipped and counted, and reading goes on past it.
    const QByteArray hugeText = guide(good
        + "<programme start=\"20261213090000 +0800\" stop=\"20261213100000 +0800\" channel=\"a\">"
          "<title>Short</title><desc>" + QByteArray(1024 * 1024, 'z') + "</desc></programme>"
        + programme("20261213100000 +0800", "20261213110000 +0800", "After"));
    // A megabyte of description text under the same bound is skipped as one huge field; "Short"
    // stays without a description, and "After" is still read.
    const GuideRead skipped = readGuideText(hugeText, 1024, smallTokens);
    EXPECT_TRUE(skipped.report.complete()) << describeGuideRead(skipped.report).toStdString();
    EXPECT_EQ(indexLines(skipped.index),
              QStringList{"a (Name): 12-13 08:00-09:00 Before; 12-13 09:00-10:00 Short; 12-13 10:00-11:00 After"});
    EXPECT_EQ(skipped.report.hugeFields, 1);
}

TEST(XmltvReader, ReadsGuidesInOtherEncodingsAndConcatenatedGzip)
{
    // The declaration names GBK and the body is converted by toGbk. It is fed 3 bytes at a time,
    // so multi-byte characters are split across pieces.
    const QByteArray gbk = "<?xml version=\"1.0\" encoding=\"GBK\"?>\n<tv>"
        + toGbk(QString::fromUtf8(channel("a", {"中央一台"}) + programme("20261213080000 +0800", "20261213090000 +0800", "新闻联播")))
        + "</tv>";
    EXPECT_EQ(indexLines(readGuideText(gbk, 3).index), QStringList{"a (中央一台): 12-13 08:00-09:00 新闻联播"});

    // Two gzip members make one stream; padding after the end is not read.
    const QByteArray document = guide(channel("a") + programme("20261213080000 +0800", "20261213090000 +0800", "Joined"));
    // The first 100 bytes and the rest are compressed as two separate gzip members, followed by
    // ten zero bytes.
    const QByteArray twoMembers = gzipped(document.left(100)) + gzipped(document.mid(100)) + QByteArray(10, '\0');
    const GuideRead read = readGuideText(twoMembers, 9);
    EXPECT_TRUE(read.report.complete()) << describeGuideRead(read.report).toStdString();
    EXPECT_EQ(indexLines(read.index), QStringList{"a (Name): 12-13 08:00-09:00 Joined"});
    // The XML byte count matches the plain document, so the padding adds nothing.
    EXPECT_EQ(read.report.xmlBytes, document.size());
}

TEST(XmltvReader, ACompressedGuideThatUnfoldsBeyondTheBoundStops)
{
    // 4 MB of blanks inside <tv> compress to a few kilobytes.
    const QByteArray document = Head + QByteArray(4 * 1024 * 1024, ' ') + "</tv>";
    GuideReadOptions options;
    options.maxXmlBytes = 1024 * 1024;
    // The compressed input must stay small, so that what stops the read is the unfolded size, not
    // the input.
    const QByteArray packed = gzipped(document);
    ASSERT_LT(packed.size(), 64 * 1024);
    const GuideRead read = readGuideText(packed, 4096, options);
    EXPECT_EQ(read.report.error.kind, GuideReadError::Kind::TooLarge) << describeGuideRead(read.report).toStdString();
    // The read may overshoot the bound by up to 256 KB, since it stops only after the decompressed
    // bytes are counted.
    EXPECT_LE(read.report.xmlBytes, options.maxXmlBytes + 256 * 1024);
}

TEST(XmltvReader, ABadlyEncodedOrDamagedGuideReadsTheSameHoweverItArrives)
{
    // Enough programmes for several blocks of the XML reader, then bytes
    // that are no UTF-8, or a gzip stream damaged half-way.
    QByteArray body = channel("a");
    // 600 programmes, one per minute from 00:00 to 09:59, none with a stop, so each one ends where
    // the next one starts.
    for (int minute = 0; minute < 600; ++minute) {
        const QDateTime start = QDateTime(QDate(2026, 12, 13), QTime(0, 0), beijing()).addSecs(minute * 60);
        body += programme(start.toString("yyyyMMddHHmmss").toLatin1() + " +0800", nullptr, "Minute");
    }
    QByteArray badBytes = guide(body);
    // A comment holding bytes that are not UTF-8, placed halfway through the document.
    badBytes.insert(badBytes.size() / 2, "<!-- \xff\xfe\xc3 -->");
    QByteArray damaged = gzipped(guide(body));
    // Sixteen bytes halfway through the gzip stream are inverted.
    for (qsizetype i = damaged.size() / 2; i < damaged.size() / 2 + 16; ++i)
        damaged[i] = char(~damaged[i]);

    for (const QByteArray &document : {badBytes, damaged}) {
        // Read whole, either input stops partway: some programmes are kept, but fewer than 600.
        const GuideRead whole = readGuideText(document);
        EXPECT_FALSE(whole.report.complete());
        EXPECT_GT(whole.report.programmes, 0) << describeGuideRead(whole.report);
        EXPECT_LT(whole.report.programmes, 600);
        for (const qsizetype pieces : {qsizetype(1), qsizetype(61), qsizetype(4096)}) {
            const GuideRead split = readGuideText(document, pieces);
            // However the input is split, the report's description and the index must match the
            // whole read exactly.
            EXPECT_EQ(describeGuideRead(split.report), describeGuideRead(whole.report)) << pieces;
            EXPECT_EQ(indexLines(split.index), indexLines(whole.index)) << pieces;
        }
    }
}
