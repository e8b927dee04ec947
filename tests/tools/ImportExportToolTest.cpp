// kestova-list import and export, run as a process: playlists from files and
// from a local HTTP server, into standard output or a list file, and the
// catalogue exported and imported again.
#include "catalogue/ChannelCatalogue.h"
#include "catalogue/ChannelListFormat.h"
#include "catalogue/ChannelListReading.h"
#include "catalogue/PlainListWriting.h"
#include "support/LocalHttpServer.h"

#include "platform/TextCodec.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace kestova;
using kestova::test::HttpAnswer;
using kestova::test::LocalHttpServer;

namespace {

// Outcome of one run of the tool: exit code and both output streams.
struct ToolRun
{
    // -1 marks a run that did not start, ran past the wait or crashed, since runTool() returns a
    // default ToolRun then.
    int status = -1;
    QByteArray out;
    QByteArray err;
};

// Runs the tool while this thread's event loop runs, so a server living in
// it answers the tool's requests.
ToolRun runTool(const QStringList &args, const QString &workingDirectory = {})
{
    QProcess process;
    if (!workingDirectory.isEmpty())
        process.setWorkingDirectory(workingDirectory);
    // The tool's path comes from the KESTOVA_LIST_PATH definition given at build time.
    process.start(QStringLiteral(KESTOVA_LIST_PATH), args);
    if (!process.waitForStarted(10000))
        return {};
    // Closing the tool's standard input means it meets end-of-file at once if it reads there,
    // rather than waiting.
    process.closeWriteChannel();
    // qWaitFor keeps processing events while it waits, unlike a blocking wait, so a
    // LocalHttpServer in this thread can answer; after 90 seconds the run counts as failed.
    if (!QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 90000)
        || process.exitStatus() != QProcess::NormalExit)
        return {};
    return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

QString u8(const char *text)
{
    return QString::fromUtf8(text);
}

// True only when the file opened and every byte was written.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// An empty result on a missing or unreadable file, which then fails any comparison with expected
// bytes.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The expected record names carry this character where the playlist's names have a space.
const QString WordBreak = QString(QChar(NameWordBreak));

// Two entries share tvg-id "news", "No URL here" is followed by another #EXTINF instead of a URL,
// and "A song" has a duration of 183 instead of -1.
const char playlist[] = "#EXTM3U\n"
                        "#EXTINF:-1 tvg-id=\"news\" group-title=\"News\",World News\n"
                        "http://127.0.0.1:9/news/hd.m3u8\n"
                        "#EXTINF:-1 tvg-id=\"news\",World News SD\n"
                        "rtsp://127.0.0.1:9/news/sd\n"
                        "#EXTINF:-1,凤凰中文\n"
                        "http://127.0.0.1:9/fh.ts\n"
                        "#EXTINF:-1,No URL here\n"
                        "#EXTINF:183,A song\n"
                        "http://127.0.0.1:9/song.mp3\n";

} // namespace

TEST(ImportTool, RecordsOnStandardOutputAndTheReportOnStandardError)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("list.m3u");
    ASSERT_TRUE(writeFile(file, playlist));

    const ToolRun run = runTool({"import", file});
    ASSERT_EQ(run.status, 0) << run.err.constData();
    // The two "news" entries come out as one channel named after the first, with both URLs joined
    // by "+or+"; the entry with a duration gets mediatype mediaf instead of media. Each record
    // ends in CRLF.
    EXPECT_EQ(QString::fromUtf8(run.out),
              "channel_name:World" + WordBreak +
                  "News@start{http://127.0.0.1:9/news/hd.m3u8+or+rtsp://127.0.0.1:9/news/sd}@end@mediatype:media\r\n" +
                  u8("channel_name:凤凰中文@start{http://127.0.0.1:9/fh.ts}@end@mediatype:media\r\n") +
                  "channel_name:A" + WordBreak + "song@start{http://127.0.0.1:9/song.mp3}@end@mediatype:mediaf\r\n");
    // 3 channels hold 4 sources because of that merge; the entry without a URL is the one skipped.
    EXPECT_EQ(run.err, "kestova-list: took 3 channels with 4 sources; skipped 1 entries without a URL; "
                       "0 channels did not fit under the catalogue's 1000\n");
    // What the start-up makes of those records.
    EXPECT_EQ(readPlainList(run.out), "World" + WordBreak +
                                          "News|http://127.0.0.1:9/news/hd.m3u8@@rtsp://127.0.0.1:9/news/sd|m##" +
                                          u8("凤凰中文|http://127.0.0.1:9/fh.ts|m##") + "A" + WordBreak +
                                          "song|http://127.0.0.1:9/song.mp3|mf##");
}

TEST(ImportTool, IntoAGbkListKeepsItsEncodingAndReportsWhatDidNotFit)
{
    QTemporaryDir dir;
    const QString av = dir.filePath("av.txt");
    const QByteArray mine = toGbk(u8("channel_name:本地一台@start{http://127.0.0.1:9/1}@end@mediatype:media\r\n"));
    ASSERT_TRUE(writeFile(av, mine));
    QByteArray big = "#EXTM3U\n";
    // 1200 channels, more than the catalogue can take next to the one already in the list.
    for (int i = 1; i <= 1200; ++i)
        big += QStringLiteral("#EXTINF:-1,频道%1\nhttp://127.0.0.1:9/%1.ts\n").arg(i).toUtf8();
    ASSERT_TRUE(writeFile(dir.filePath("big.m3u"), big));

    const ToolRun run = runTool({"import", dir.filePath("big.m3u"), "--into", av});
    ASSERT_EQ(run.status, 0) << run.err.constData();
    EXPECT_TRUE(run.out.isEmpty());
    // The list already holds 1 channel, so 999 more fill the 1000; 1200 - 999 = 201 are left out.
    // With --into, standard output stays empty.
    EXPECT_EQ(run.err, "kestova-list: took 999 channels with 999 sources; skipped 0 entries without a URL; "
                       "201 channels did not fit under the catalogue's 1000\n");

    const QByteArray after = readFile(av);
    // The existing bytes stay first and unchanged, and the appended records keep the list's GBK
    // encoding.
    EXPECT_TRUE(after.startsWith(mine));
    EXPECT_EQ(plainListEncoding(after), PlainListEncoding::Gbk);
    const auto channels = plainListChannels(after);
    ASSERT_EQ(channels.size(), 1000u);
    EXPECT_EQ(channels[0].name, u8("本地一台"));
    // Index 999 is the last imported channel, the 999th of the playlist.
    EXPECT_EQ(channels[999].name, u8("频道999"));
}

TEST(ImportTool, APlaylistFromAWebAddress)
{
    LocalHttpServer server;
    ASSERT_TRUE(server.listening());
    // The entry's URL is relative, so it resolves against the playlist's own address:
    // "streams/a.ts" under "/lists/tv.m3u" becomes "/lists/streams/a.ts".
    server.serve("/lists/tv.m3u", HttpAnswer::text("#EXTM3U\n#EXTINF:-1,Relative\nstreams/a.ts\n", "audio/x-mpegurl"));
    server.serve("/lists/page.m3u", HttpAnswer::text("<html><body>Please log in</body></html>", "text/html"));
    HttpAnswer missing = HttpAnswer::text("gone");
    missing.status = 404;
    server.serve("/lists/missing.m3u", missing);

    const ToolRun run = runTool({"import", server.url("/lists/tv.m3u")});
    ASSERT_EQ(run.status, 0) << run.err.constData();
    EXPECT_EQ(QString::fromUtf8(run.out),
              "channel_name:Relative@start{" + server.url("/lists/streams/a.ts") + "}@end@mediatype:media\r\n");

    // An HTML page instead of a playlist, an HTTP error, and a port nobody listens on; each must
    // fail with exit code 1 and a message naming the cause.
    const struct {
        QString url;
        const char *mentions;
    } failures[] = {
        {server.url("/lists/page.m3u"), "line 1: markup"},
        {server.url("/lists/missing.m3u"), "HTTP 404"},
        {QStringLiteral("http://127.0.0.1:%1/tv.m3u").arg(kestova::test::closedPort()), "cannot fetch"},
    };
    for (const auto &f : failures) {
        SCOPED_TRACE(f.url.toStdString());
        const ToolRun failed = runTool({"import", f.url});
        EXPECT_EQ(failed.status, 1);
        EXPECT_TRUE(failed.out.isEmpty());
        // The failure is reported on exactly one line of standard error.
        EXPECT_EQ(failed.err.count('\n'), 1) << failed.err.constData();
        EXPECT_TRUE(failed.err.contains(f.mentions)) << failed.err.constData();
    }
}

TEST(ImportTool, BadPlaylistsAndFilesFailWithoutTouchingTheList)
{
    QTemporaryDir dir;
    const QString av = dir.filePath("av.txt");
    const QByteArray mine = "channel_name:Mine@start{http://127.0.0.1:9/m}@end@mediatype:media\r\n";
    ASSERT_TRUE(writeFile(av, mine));
    ASSERT_TRUE(writeFile(dir.filePath("clip.m3u"), QByteArray("\0\0\0\x20" "ftypisom", 12)));
    // An HLS media playlist rather than a channel list; the tool stops at its second line, the
    // #EXT-X-TARGETDURATION tag.
    ASSERT_TRUE(writeFile(dir.filePath("stream.m3u8"), "#EXTM3U\n#EXT-X-TARGETDURATION:4\n#EXTINF:4,\ns0.ts\n"));

    const struct {
        QString file;
        const char *mentions;
    } cases[] = {
        {dir.filePath("clip.m3u"), "line 1: binary data"},
        {dir.filePath("stream.m3u8"), "line 2: #EXT-X-TARGETDURATION"},
        {dir.filePath("none.m3u"), "no file"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        const ToolRun run = runTool({"import", c.file, "--into", av});
        EXPECT_EQ(run.status, 1);
        EXPECT_TRUE(run.err.contains(c.mentions)) << run.err.constData();
        // Each failure must leave the existing list byte for byte as it was.
        EXPECT_EQ(readFile(av), mine);
    }
    // A missing file argument and an unexpected extra argument both give exit code 2, unlike the
    // failures above.
    EXPECT_EQ(runTool({"import"}).status, 2);
    EXPECT_EQ(runTool({"export", "extra"}).status, 2);
}

TEST(ExportTool, WithoutAFolderTheListMakersOrElseThePlayersListsAreRead)
{
    // A folder with a list of its own: that list.
    QTemporaryDir mine;
    // Run from this folder, the tool exports this av.txt and nothing else.
    ASSERT_TRUE(writeFile(mine.filePath("av.txt"), u8("channel_name:Mine@start{http://127.0.0.1:9/m}@end@mediatype:media\r\n").toUtf8()));
    const ToolRun own = runTool({"export"}, mine.path());
    ASSERT_EQ(own.status, 0) << own.err.constData();
    EXPECT_EQ(own.out.count("#EXTINF"), 1);
    EXPECT_TRUE(own.out.contains(",Mine\n"));

    // Anywhere else: the lists the player beside the tool reads (the build
    // tree's bundled ones, with the demo clip).
    QTemporaryDir elsewhere;
    const ToolRun player = runTool({"export"}, elsewhere.path());
    ASSERT_EQ(player.status, 0) << player.err.constData();
    EXPECT_TRUE(player.out.contains(u8(",演示短片\n").toUtf8())) << player.out.constData();
    // The working folder's own list no longer shows up once the tool runs from elsewhere.
    EXPECT_FALSE(player.out.contains(",Mine\n"));
}

TEST(ExportTool, ExportThenImportGivesTheSameChannels)
{
    QTemporaryDir from;
    ASSERT_TRUE(writeFile(from.filePath("av.txt"),
                          u8("channel_name:演示@start{media/demo.mp4}@end@mediatype:mediaf\r\n"
                             "channel_name:Two　Words@start{http://127.0.0.1:9/a+or+rtsp://127.0.0.1:9/b}@end"
                             "@mediatype:realb\r\n")
                              .toUtf8()));
    // The folder holds two lists: av.txt with 2 channels (1 and 2 sources) and tv.zqv with 2 more
    // (2 and 1 sources), so 4 channels with 6 sources in all.
    const ScrambledListWrite zqv = writeScrambledList(
        {u8("远方一|http://127.0.0.1:9/far1@@http://127.0.0.1:9/far1b|m##远方二|mms://127.0.0.1:9/far2|m"), "v3",
         "http://127.0.0.1:9", "", "", ""});
    ASSERT_TRUE(zqv.ok()) << zqv.error.toStdString();
    ASSERT_TRUE(writeFile(from.filePath("tv.zqv"), zqv.bytes));

    // From the list's folder, as a list maker runs it.
    const ToolRun exported = runTool({"export", "--m3u"}, from.path());
    ASSERT_EQ(exported.status, 0) << exported.err.constData();
    EXPECT_TRUE(exported.out.startsWith("#EXTM3U\n"));
    // One #EXTINF per source, so 6 for the 4 channels.
    EXPECT_EQ(exported.out.count("#EXTINF"), 6);
    EXPECT_TRUE(exported.out.contains(",Two Words\n"));
    QTemporaryDir to;
    ASSERT_TRUE(writeFile(to.filePath("exported.m3u"), exported.out));

    const ToolRun imported = runTool({"import", to.filePath("exported.m3u"), "--into", to.filePath("av.txt")});
    ASSERT_EQ(imported.status, 0) << imported.err.constData();
    // The 6 exported entries merge back into the 4 channels they came from.
    EXPECT_TRUE(imported.err.contains("took 4 channels with 6 sources")) << imported.err.constData();

    const auto channelsIn = [](const QString &folder) {
        const ChannelLists lists = readChannelLists(folder);
        return parseChannels(lists.recordText);
    };
    const auto before = channelsIn(from.path());
    const auto after = channelsIn(to.path());
    ASSERT_EQ(before.size(), 4u);
    ASSERT_EQ(after.size(), before.size());
    // Names and flags must match channel by channel, and in the same order.
    for (std::size_t i = 0; i < before.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(after[i].name, before[i].name);
        EXPECT_EQ(after[i].flags, before[i].flags);
    }
    // A clip relative to the program folder travels as an absolute path.
    EXPECT_EQ(after[0].sources, QStringList{from.filePath("media/demo.mp4")});
    // Index 0 is the local clip checked above; every other channel's sources must come back
    // unchanged.
    for (std::size_t i = 1; i < before.size(); ++i)
        EXPECT_EQ(after[i].sources, before[i].sources);

    // An unusable list in the folder is an error, not an empty playlist.
    ASSERT_TRUE(writeFile(from.filePath("tv.zqv"), "damaged"));
    // --dir points the export at the folder without changing the working directory; the error must
    // name the damaged file.
    const ToolRun damaged = runTool({"export", "--dir", from.path()});
    EXPECT_EQ(damaged.status, 1);
    EXPECT_TRUE(damaged.err.contains("tv.zqv")) << damaged.err.constData();
}
