// Channels of a playlist written into a plain list: the records read back as
// written, the file keeps its encoding, the catalogue's limit holds, and the
// catalogue exported as M3U comes back as the same channels.

#include "catalogue/ChannelImport.h"
#include "catalogue/ChannelListFormat.h"
#include "catalogue/ChannelListReading.h"
#include "catalogue/M3uWriting.h"

#include "platform/TextCodec.h"

#include <QDir>
#include <QStringEncoder>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kestova;

namespace kestova {
// Failures show the channel, not its bytes.
void PrintTo(const PlainListChannel &c, std::ostream *os)
{
    *os << (c.name + u'|' + c.sources.join(QStringLiteral("@@")) + u'|' + c.flags).toStdString();
}
} // namespace kestova

namespace {

// Shorthand so the Chinese and accented literals are read as UTF-8.
QString u8(const char *text)
{
    return QString::fromUtf8(text);
}

// The character the plain-list writer puts between a name's words; expected names are built with
// it.
const QString WordBreak = QString(QChar(NameWordBreak));

// The ASSERT inside this void helper only returns from the helper, so a failed open is reported
// but the calling test carries on.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

// An unreadable or missing file reads as empty bytes, which the checks below compare against
// directly.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A parse failure is reported with EXPECT, not ASSERT, so the test carries on with whatever
// playlist the reader returned.
M3uPlaylist playlistOf(const QByteArray &bytes)
{
    const M3uRead read = readM3uPlaylist(bytes);
    EXPECT_TRUE(read.ok()) << read.error.toStdString();
    return read.playlist;
}

// n channels named Channel 1..n on a closed port.
QByteArray numberedPlaylist(int n, int first = 1)
{
    QByteArray list = "#EXTM3U\n";
    // Each entry's name and URL carry the same number, so a channel's position in a plan can be
    // checked by its name.
    for (int i = first; i < first + n; ++i)
        list += QStringLiteral("#EXTINF:-1,Channel %1\nhttp://127.0.0.1:9/%1.ts\n").arg(i).toUtf8();
    return list;
}

QByteArray scrambledFile(const QString &records)
{
    // The records go in as the first of six fields; the remaining fields are fixed, and three of
    // them are empty.
    const ScrambledListWrite written =
        writeScrambledList({records, "v1", "http://127.0.0.1:9", "", "", ""});
    EXPECT_TRUE(written.ok()) << written.error.toStdString();
    return written.bytes;
}

QByteArray plainRecord(const QString &name, const QString &sources, const char *media = "media")
{
    // One plain-list record: name, sources between "@start{" and "}@end", then the media type,
    // ended by CRLF and encoded as UTF-8.
    return (QStringLiteral("channel_name:") + name + QStringLiteral("@start{") + sources + QStringLiteral("}@end@mediatype:") +
            QLatin1String(media) + QStringLiteral("\r\n"))
        .toUtf8();
}

} // namespace

TEST(PlainListWriting, NamesKeepTheirWordsAndNoMarkerSurvives)
{
    const struct {
        QString name;
        QString written;
    } cases[] = {
        {"BBC World News", "BBC" + WordBreak + "World" + WordBreak + "News"},
        {u8("  凤凰 中文  "), u8("凤凰") + WordBreak + u8("中文")},
        {"News | Sport", "News" + WordBreak + u8("｜") + WordBreak + "Sport"},
        {"Hits ## 90s", "Hits" + WordBreak + u8("#＃") + WordBreak + "90s"},
        {"###", u8("#＃#")},
        {"A+or+B", u8("A＋or+B")},
        {"x@start{y}@end", u8("x＠start{y｝@end")},
        {"channel_name:z@mediatype:real", u8("channel_name：z＠mediatype:real")},
        {"Sport@Home #1", "Sport@Home" + WordBreak + "#1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const QString written = plainListName(c.name, PlainListEncoding::Utf8);
        EXPECT_EQ(written, c.written);
        // Each written name must survive a full write-then-read round trip, not just match the
        // expected text.
        EXPECT_TRUE(readsBackAs({written, {"http://127.0.0.1:9/a"}, "m"}));
    }
    // A GBK list cannot hold every character.
    EXPECT_EQ(plainListName(u8("电视📺台"), PlainListEncoding::Gbk), u8("电视?台"));
    EXPECT_EQ(plainListName(u8("电视📺台"), PlainListEncoding::Utf8), u8("电视📺台"));
}

TEST(PlainListWriting, SourcesAreWrittenSoTheyLeadWhereTheyLed)
{
    const struct {
        const char *source;
        PlainListEncoding encoding;
        const char *written; // nullptr: left out
    } cases[] = {
        {"http://127.0.0.1:9/live.ts", PlainListEncoding::Utf8, "http://127.0.0.1:9/live.ts"},
        {"http://127.0.0.1:9/my clip.ts", PlainListEncoding::Utf8, "http://127.0.0.1:9/my%20clip.ts"},
        {"http://127.0.0.1:9/q?a={x}|y", PlainListEncoding::Utf8, "http://127.0.0.1:9/q?a=%7Bx%7D%7Cy"},
        {"/home/u/My Videos/a.mp4", PlainListEncoding::Utf8, "file:///home/u/My%20Videos/a.mp4"},
        {"file:///home/u/My Videos/a.mp4", PlainListEncoding::Utf8, "file:///home/u/My%20Videos/a.mp4"},
        {"/home/u/clip.mp4", PlainListEncoding::Utf8, "/home/u/clip.mp4"},
        {"media/clip.mp4", PlainListEncoding::Utf8, "media/clip.mp4"},
        {"/home/u/电视/a.mp4", PlainListEncoding::Gbk, "/home/u/电视/a.mp4"},
        {"/home/u/📺/a.mp4", PlainListEncoding::Utf8, "/home/u/📺/a.mp4"},
        {"/home/u/📺/a.mp4", PlainListEncoding::Gbk, "file:///home/u/%F0%9F%93%BA/a.mp4"},
        {"http://127.0.0.1:9/📺.ts", PlainListEncoding::Gbk, "http://127.0.0.1:9/%F0%9F%93%BA.ts"},
        // What no escaping keeps.
        {"C:\\My Videos\\a.avi", PlainListEncoding::Utf8, nullptr},
        {"http://127.0.0.1:9/find?q=news+or+sport", PlainListEncoding::Utf8, nullptr},
        {"http://127.0.0.1:9/a@@b", PlainListEncoding::Utf8, nullptr},
        {"http://127.0.0.1:9/a##b", PlainListEncoding::Utf8, nullptr},
        {"http://127.0.0.1:9/@mediatype:real", PlainListEncoding::Utf8, nullptr},
        {"", PlainListEncoding::Utf8, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.source);
        const auto written = plainListSource(u8(c.source), c.encoding);
        // A null expectation means the source cannot be written; the streamed message is evaluated
        // only when the check fails, that is, only when there is a value to dereference.
        if (!c.written) {
            EXPECT_FALSE(written.has_value()) << written->toStdString();
            continue;
        }
        ASSERT_TRUE(written.has_value());
        EXPECT_EQ(*written, u8(c.written));
    }
}

TEST(PlainListWriting, AppendingKeepsTheFileItsEncodingAndItsChannels)
{
    // The second channel, Film, has flags "rf", so it ends the appended text; the first carries
    // two sources and a word break in its name.
    const std::vector<PlainListChannel> added{
        {u8("新闻") + WordBreak + "24", {"http://127.0.0.1:9/n1", "rtsp://127.0.0.1:9/n2"}, "m"},
        {"Film", {"http://127.0.0.1:9/film.rm"}, "rf"},
    };
    const QString existing = u8("channel_name:本地台@start{http://127.0.0.1:9/local}@end@mediatype:media\r\n");
    const struct {
        const char *what;
        QByteArray file;
        PlainListEncoding encoding;
    } cases[] = {
        {"no file yet", {}, PlainListEncoding::Utf8},
        {"UTF-8", existing.toUtf8(), PlainListEncoding::Utf8},
        {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF" + existing.toUtf8(), PlainListEncoding::Utf8WithBom},
        {"GBK", toGbk(existing), PlainListEncoding::Gbk},
        {"GBK whose bytes are valid UTF-8 too", toGbk(u8("channel_name:农业@start{http://127.0.0.1:9/a}@end@mediatype:media\r\n")),
         PlainListEncoding::Gbk},
        {"UTF-16 LE", QStringEncoder(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom).encode(existing),
         PlainListEncoding::Utf16LeWithBom},
        {"UTF-16 BE", QStringEncoder(QStringConverter::Utf16BE, QStringConverter::Flag::WriteBom).encode(existing),
         PlainListEncoding::Utf16BeWithBom},
        {"UTF-16 LE, no line end after the last record",
         QStringEncoder(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom).encode(existing.chopped(2)),
         PlainListEncoding::Utf16LeWithBom},
        {"no line end after the last record", existing.chopped(2).toUtf8(), PlainListEncoding::Utf8},
        {"a record cut short at the end",
         existing.toUtf8() + "channel_name:Half@start{http://127.0.0.1:9/h", PlainListEncoding::Utf8},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const PlainListAppend result = appendToPlainList(c.file, added);
        ASSERT_TRUE(result.ok()) << result.error.toStdString();
        // The existing bytes are kept exactly as they are, including a cut-short record; new
        // records are only appended after them.
        EXPECT_TRUE(result.bytes.startsWith(c.file));
        EXPECT_EQ(plainListEncoding(result.bytes), c.encoding);
        // The expected channels are whatever the old bytes read as, followed by the added ones, so
        // the cut-short record is judged by how the reader treats it.
        std::vector<PlainListChannel> expected = plainListChannels(c.file);
        expected.insert(expected.end(), added.begin(), added.end());
        EXPECT_EQ(plainListChannels(result.bytes), expected);
        // Each new record is a line of its own.
        const QString text = decodeTextFile(result.bytes);
        // Film's flags "rf" are written as "@mediatype:realf", so the file always ends with a
        // complete line.
        EXPECT_TRUE(text.endsWith(QStringLiteral("@mediatype:realf\r\n")));
        if (!c.file.isEmpty()) {
            // Film's record starts after a CRLF even when the old file lacked a final line end.
            EXPECT_NE(text.indexOf(QStringLiteral("\r\nchannel_name:Film")), -1);
        }
        // The mark stays where it was and is not written again.
        const QByteArray mark = byteOrderMark(c.encoding).toByteArray();
        if (!mark.isEmpty()) {
            EXPECT_EQ(result.bytes.count(mark), 1);
        }
    }
}

TEST(PlainListWriting, AnAsciiListTakingAFewAccentsIsMarkedUtf8)
{
    // "Café" in UTF-8 is a valid GBK pair as well; without a mark the list
    // would read back as GBK.
    const QByteArray ascii = "channel_name:Local@start{http://127.0.0.1:9/local}@end@mediatype:media\r\n";
    const std::vector<PlainListChannel> added{{u8("Café"), {"http://127.0.0.1:9/cafe"}, "m"}};
    const PlainListAppend result = appendToPlainList(ascii, added);
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    // Here the old bytes are no longer a prefix: a UTF-8 mark goes in front so the accented record
    // cannot be read back as GBK.
    EXPECT_EQ(result.bytes, "\xEF\xBB\xBF" + ascii + u8("channel_name:Café@start{http://127.0.0.1:9/cafe}"
                                                           "@end@mediatype:media\r\n").toUtf8());
    EXPECT_EQ(plainListChannels(result.bytes).back().name, u8("Café"));
}

TEST(PlainListWriting, AppendRefusesWhatWouldNotReadBack)
{
    const struct {
        const char *what;
        QByteArray file;
        PlainListChannel channel;
    } cases[] = {
        {"flags without a media letter", {}, {"A", {"http://127.0.0.1:9/a"}, "x"}},
        {"a name with a marker", {}, {"A+or+B", {"http://127.0.0.1:9/a"}, "m"}},
        {"no source", {}, {"A", {}, "m"}},
        {"a character GBK lacks in a GBK list", toGbk(u8("channel_name:本地台@start{u}@end@mediatype:media")),
         {u8("📺"), {"http://127.0.0.1:9/a"}, "m"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(appendToPlainList(c.file, {c.channel}).ok());
    }
}

TEST(ChannelImport, PlanLeavesOutWhatIsListedWhatCannotBeWrittenAndWhatDoesNotFit)
{
    const M3uPlaylist playlist = playlistOf("#EXTM3U\n"
                                            "#EXTINF:-1,Listed\nhttp://127.0.0.1:9/listed\n"
                                            "#EXTINF:-1,New One\nhttp://127.0.0.1:9/one\n"
                                            "#EXTINF:-1,Bad\nhttp://127.0.0.1:9/a?q=x+or+y\n"
                                            "#EXTINF:-1,New One\nhttp://127.0.0.1:9/a@@b\n"
                                            "#EXTINF:-1,No URL\n"
                                            "#EXTINF:-1,New Two\nhttp://127.0.0.1:9/two\n"
                                            "#EXTINF:-1,New Three\nhttp://127.0.0.1:9/three\n");
    // 997 others plus "Listed" make 998 channels, leaving room for 2 more before MaxChannels.
    std::vector<PlainListChannel> existing(MaxChannels - 3, {"Other", {"http://127.0.0.1:9/other"}, "m"});
    existing.push_back({"Listed", {"http://127.0.0.1:9/listed"}, "m"});

    // "Listed" is already there; the second "New One" joins the first by name and loses its "@@"
    // source, and "Bad" loses its only source ("+or+"), so it is left out; "New Two" takes the
    // last place and "New Three" is over the limit. The counts leave the entry without a URL as
    // the one skipped.
    const ImportPlan plan = planImport(playlist, existing, PlainListEncoding::Utf8);
    ASSERT_EQ(plan.channels.size(), 2u);
    EXPECT_EQ(plan.channels[0], (PlainListChannel{"New" + WordBreak + "One", {"http://127.0.0.1:9/one"}, "m"}));
    EXPECT_EQ(plan.channels[1].name, "New" + WordBreak + "Two");
    EXPECT_EQ(plan.sources, 2);
    EXPECT_EQ(plan.alreadyListed, 1);
    EXPECT_EQ(plan.sourcesLeftOut, 2);
    EXPECT_EQ(plan.channelsLeftOut, 1);
    EXPECT_EQ(plan.overLimit, 1);
    EXPECT_EQ(plan.skippedEntries, 1);
}

TEST(ChannelImport, FiveThousandEntriesFillTheCatalogueAndTheRestIsCounted)
{
    const M3uPlaylist playlist = playlistOf(numberedPlaylist(5000));
    // From an empty list, the first 1000 entries fit and 5000 − 1000 = 4000 are over the limit.
    const ImportPlan empty = planImport(playlist, {}, PlainListEncoding::Utf8);
    EXPECT_EQ(empty.channels.size(), std::size_t(MaxChannels));
    EXPECT_EQ(empty.overLimit, 4000);
    EXPECT_EQ(empty.channels.back().name, "Channel" + WordBreak + "1000");

    const std::vector<PlainListChannel> existing(990, {"Other", {"http://127.0.0.1:9/other"}, "m"});
    // 990 listed channels leave 10 places, so 5000 − 10 = 4990 are over the limit.
    const ImportPlan nearlyFull = planImport(playlist, existing, PlainListEncoding::Utf8);
    EXPECT_EQ(nearlyFull.channels.size(), 10u);
    EXPECT_EQ(nearlyFull.overLimit, 4990);
}

TEST(ChannelImport, IntoTheProgramDirectoryAfterTheListedChannels)
{
    QTemporaryDir dir;
    const QString av = dir.filePath("av.txt");
    // A GBK plain list with one channel; the scrambled list beside it adds a second listed
    // channel.
    writeFile(av, toGbk(QString::fromUtf8(plainRecord(u8("本地台"), "http://127.0.0.1:9/local"))));
    writeFile(dir.filePath("tv.zqv"), scrambledFile(u8("远方|http://127.0.0.1:9/far|r")));

    // Two listed channels leave room for 998 of the 5000.
    const PreparedImport prepared = prepareImport(av, playlistOf(numberedPlaylist(5000)));
    ASSERT_TRUE(prepared.ok()) << prepared.error.toStdString();
    EXPECT_TRUE(prepared.warning.isEmpty());
    EXPECT_EQ(prepared.plan.channels.size(), 998u);
    EXPECT_EQ(prepared.plan.overLimit, 4002);
    // Nothing is written until it is committed.
    EXPECT_EQ(readFile(av), toGbk(QString::fromUtf8(plainRecord(u8("本地台"), "http://127.0.0.1:9/local"))));

    // An empty error text means the commit succeeded.
    ASSERT_EQ(commitImport(prepared), QString());
    // The appended list keeps the GBK encoding it was found in.
    EXPECT_EQ(plainListEncoding(readFile(av)), PlainListEncoding::Gbk);
    const ChannelLists lists = readChannelLists(dir.path());
    const CatalogueLayout layout = buildCatalogue(lists.recordText, LocaleRule{}, CatalogueFrame{});
    ASSERT_EQ(layout.buttons.size(), std::size_t(MaxChannels));
    EXPECT_EQ(layout.buttons[0].name, u8("本地台"));
    EXPECT_EQ(layout.buttons[1].name, "Channel" + WordBreak + "1");
    // The plain list's own channel comes first, then the imported ones, so imported channel k
    // lands at button k.
    EXPECT_EQ(layout.buttons[998].name, "Channel" + WordBreak + "998");
    // The scrambled list's channels still fit after them.
    EXPECT_EQ(layout.buttons[999].name, u8("远方"));
    // No temporary file is left beside the list.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);

    // The same playlist again: everything that fitted is listed already.
    const PreparedImport again = prepareImport(av, playlistOf(numberedPlaylist(3)));
    EXPECT_TRUE(again.plan.channels.empty());
    // The first three numbered channels were imported above, so all three count as listed and
    // nothing new is planned.
    EXPECT_EQ(again.plan.alreadyListed, 3);
}

TEST(ChannelImport, CommitRefusesAListChangedMeanwhile)
{
    QTemporaryDir dir;
    const QString av = dir.filePath("av.txt");
    writeFile(av, plainRecord("Mine", "http://127.0.0.1:9/mine"));
    const PreparedImport prepared = prepareImport(av, playlistOf(numberedPlaylist(2)));
    ASSERT_TRUE(prepared.ok());
    // The file is changed between prepare and commit; the commit has to notice this from the file
    // itself.
    writeFile(av, plainRecord("Edited", "http://127.0.0.1:9/edited"));

    EXPECT_FALSE(commitImport(prepared).isEmpty());
    // A refused commit leaves the other writer's content untouched.
    EXPECT_EQ(readFile(av), plainRecord("Edited", "http://127.0.0.1:9/edited"));

    // A list that appeared since it was prepared is not overwritten either.
    QFile::remove(av);
    // Prepared while no file exists, so a file that appears before the commit counts as a change
    // too.
    const PreparedImport fresh = prepareImport(av, playlistOf(numberedPlaylist(2)));
    writeFile(av, plainRecord("Late", "http://127.0.0.1:9/late"));
    EXPECT_FALSE(commitImport(fresh).isEmpty());
    EXPECT_EQ(readFile(av), plainRecord("Late", "http://127.0.0.1:9/late"));
}

TEST(ChannelImport, ListsBesideTheTarget)
{
    QTemporaryDir dir;
    // An unusable scrambled list: the records go in, with a warning.
    writeFile(dir.filePath("tv.zqv"), "no trailer here");
    const PreparedImport unusable = prepareImport(dir.filePath("av.txt"), playlistOf(numberedPlaylist(1)));
    ASSERT_TRUE(unusable.ok());
    EXPECT_FALSE(unusable.warning.isEmpty());
    EXPECT_EQ(unusable.plan.channels.size(), 1u);

    // A list of another name counts alone.
    QStringList records;
    for (int i = 0; i < 999; ++i)
        records << QStringLiteral("C%1|http://127.0.0.1:9/c%1|m").arg(i);
    // 999 records in the scrambled list leave one place for av.txt.
    writeFile(dir.filePath("tv.zqv"), scrambledFile(records.join("##")));
    EXPECT_EQ(prepareImport(dir.filePath("av.txt"), playlistOf(numberedPlaylist(5))).plan.channels.size(), 1u);
    // Importing into a list of any other name does not count the scrambled list, so all five fit.
    EXPECT_EQ(prepareImport(dir.filePath("mine.txt"), playlistOf(numberedPlaylist(5))).plan.channels.size(), 5u);

    // A folder in the list's place cannot be read.
    QDir(dir.path()).mkdir("folder.txt");
    EXPECT_FALSE(prepareImport(dir.filePath("folder.txt"), playlistOf(numberedPlaylist(1))).ok());
}

TEST(M3uExport, TheCatalogueComesBackAsTheSameChannels)
{
    // The tag holds the channel's sources joined by "@@"; the flags and index travel in the
    // exported entry.
    std::vector<ChannelButtonEntry> channels(4);
    channels[0].name = "BBC" + WordBreak + "World";
    channels[0].tag = "http://127.0.0.1:9/bbc1@@http://127.0.0.1:9/bbc2@@rtsp://127.0.0.1:9/bbc3";
    channels[0].flags = "m";
    channels[1].name = u8("凤凰, 中文"); // a comma, and a plain space from a scrambled list
    channels[1].tag = "http://127.0.0.1:9/fh.m3u8";
    channels[1].flags = "rb";
    channels[2].name = u8("演示短片");
    channels[2].tag = "media/demo.mp4";
    channels[2].flags = "mf";
    channels[3].name = "Same name";
    channels[3].tag = "http://127.0.0.1:9/s";
    channels[3].flags = "m";
    for (std::size_t i = 0; i < channels.size(); ++i)
        channels[i].index = int(i) + 1;

    // The second argument is the program directory, which relative sources are resolved against.
    const QByteArray m3u = writeM3uPlaylist(channels, "/opt/kestova");
    EXPECT_TRUE(m3u.startsWith("#EXTM3U\n"));
    // Other players see names with spaces, and every source as an entry.
    EXPECT_NE(m3u.indexOf("#EXTINF:-1 tvg-id=\"kestova-1\" kestova-flags=\"m\",BBC World\nhttp://127.0.0.1:9/bbc2\n"), -1);
    // One entry per source: 3 for the first channel and 1 for each of the other three.
    EXPECT_EQ(m3u.count("#EXTINF"), 6);

    // Reading the export back regroups each channel's entries into one channel with its sources in
    // order, and plain spaces become word breaks again.
    const ImportPlan plan = planImport(playlistOf(m3u), {}, PlainListEncoding::Utf8);
    const std::vector<PlainListChannel> expected{
        {"BBC" + WordBreak + "World",
         {"http://127.0.0.1:9/bbc1", "http://127.0.0.1:9/bbc2", "rtsp://127.0.0.1:9/bbc3"},
         "m"},
        {u8("凤凰,") + WordBreak + u8("中文"), {"http://127.0.0.1:9/fh.m3u8"}, "rb"},
        // A path relative to the program directory travels as an absolute one.
        {u8("演示短片"), {"/opt/kestova/media/demo.mp4"}, "mf"},
        {"Same" + WordBreak + "name", {"http://127.0.0.1:9/s"}, "m"},
    };
    EXPECT_EQ(plan.channels, expected);
}

TEST(ChannelLists, TheScrambledListsChannelsComeFromElsewhere)
{
    QTemporaryDir dir;
    writeFile(dir.filePath("av.txt"), toGbk(QString::fromUtf8(plainRecord(u8("本地台"), "/srv/clip.mp4"))));
    writeFile(dir.filePath("tv.zqv"), scrambledFile(u8("远方|/etc/passwd|m##远方二|http://127.0.0.1:9/far|r")));

    const ChannelLists lists = readChannelLists(dir.path());
    const CatalogueLayout layout =
        buildCatalogue(lists.recordText, LocaleRule{}, CatalogueFrame{}, lists.scrambledFrom);
    ASSERT_EQ(layout.buttons.size(), 3u);
    EXPECT_EQ(layout.buttons[0].origin, SourceOrigin::Own);
    EXPECT_EQ(layout.buttons[1].origin, SourceOrigin::Elsewhere);
    EXPECT_EQ(layout.buttons[2].origin, SourceOrigin::Elsewhere);

    // Without the scrambled list, nothing comes from elsewhere.
    QFile::remove(dir.filePath("tv.zqv"));
    const ChannelLists own = readChannelLists(dir.path());
    // Without a scrambled list the index is −1, so no button is marked as coming from elsewhere.
    EXPECT_EQ(own.scrambledFrom, -1);
    for (const ChannelButtonEntry &e :
         buildCatalogue(own.recordText, LocaleRule{}, CatalogueFrame{}, own.scrambledFrom).buttons)
        EXPECT_EQ(e.origin, SourceOrigin::Own);
}
