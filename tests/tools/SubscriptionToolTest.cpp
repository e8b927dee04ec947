// kestova-list over the player's subscriptions, run as a process with a
// home of its own: subscribing, listing, renaming, refreshing from a local
// HTTP server, removing, exporting with every kept field, and inspecting.
#include "catalogue/M3uPlaylist.h"
#include "catalogue/SubscriptionStore.h"
#include "support/LocalHttpServer.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace kestova;
using kestova::test::HttpAnswer;
using kestova::test::LocalHttpServer;

namespace {

struct ToolRun
{
    // Status stays -1 when the run did not start, timed out or crashed, so status checks fail in
    // those cases.
    int status = -1;
    QByteArray out;
    QByteArray err;
};

// A home of the test's own: the tool's per-user folders are in it.
class ToolHome
{
public:
    // The temporary home is made with the object and deleted with it. Every subscription, setting
    // and cache that the runs write therefore goes away when the test ends.
    ToolHome() = default;

    // Runs the tool while this thread's event loop runs, so a server living
    // in it answers the tool's requests.
    ToolRun run(const QStringList &args) const
    {
        QProcess process;
        // HOME and the three XDG folders are pointed into the temporary home, so the tool's data,
        // settings and cache never touch the real user's folders. subscriptions() depends on
        // XDG_DATA_HOME being "data" here.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", m_home.path());
        environment.insert("XDG_DATA_HOME", m_home.filePath("data"));
        environment.insert("XDG_CONFIG_HOME", m_home.filePath("config"));
        environment.insert("XDG_CACHE_HOME", m_home.filePath("cache"));
        process.setProcessEnvironment(environment);
        // The working directory is also the temporary home.
        process.setWorkingDirectory(m_home.path());
        process.start(QStringLiteral(KESTOVA_LIST_PATH), args);
        if (!process.waitForStarted(10000))
            return {};
        // No command here reads standard input, so it is closed at once.
        process.closeWriteChannel();
        // qWaitFor keeps this thread's event loop running while it waits, which a blocking
        // waitForFinished would not. That lets a LocalHttpServer on this thread answer the tool.
        // Runs may take up to 90 s.
        if (!QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 90000)
            || process.exitStatus() != QProcess::NormalExit)
            return {};
        return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
    }

    QString filePath(const QString &name) const { return m_home.filePath(name); }
    // The subscriptions folder the tool uses under the redirected XDG_DATA_HOME. The tests count
    // its files and check that it is absent.
    QString subscriptions() const { return m_home.filePath("data/Orvane/Kestova/subscriptions"); }

private:
    QTemporaryDir m_home;
};

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // Succeeds only when the file opened and every byte was written.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The tab-separated lines of "subscriptions", fields only.
std::vector<QStringList> listed(const ToolRun &run)
{
    // Empty lines are skipped. The tests use column 0 as the handle that rename accepts, columns 1
    // and 2 as name and channel count, column 3 as an ISO date and column 4 as the source.
    std::vector<QStringList> rows;
    for (const QString &line : QString::fromUtf8(run.out).split(u'\n', Qt::SkipEmptyParts))
        rows.push_back(line.split(u'\t'));
    return rows;
}

// Five entries turn into 4 channels: the two with tvg-id "cctv1.cn" become one channel with two
// sources, which the import summary reports as 5 sources. The playlist covers two guide attributes
// in the header and #EXTVLCOPT options. It also covers headers after '|' with %-escapes, a
// #KODIPROP header, #EXTGRP, a positive duration and an entry with no name.
const QByteArray EveryField =
    "#EXTM3U x-tvg-url=\"http://127.0.0.1:9/epg.xml.gz\" url-tvg=\"http://127.0.0.1:9/epg2.xml\"\n"
    "#EXTINF:-1 tvg-id=\"cctv1.cn\" tvg-name=\"CCTV1\" tvg-logo=\"http://127.0.0.1:9/logo/1.png\" "
    "group-title=\"央视\" catchup=\"append\" catchup-days=\"7\" catchup-source=\"?b={utc:YmdHMS}\",CCTV-1 综合\n"
    "#EXTVLCOPT:http-user-agent=Mozilla/5.0 (X11; Linux x86_64)\n"
    "#EXTVLCOPT:http-referrer=http://127.0.0.1:9/player\n"
    "http://127.0.0.1:9/cctv1.m3u8\n"
    "#EXTINF:-1 tvg-id=\"cctv1.cn\",CCTV-1 backup\n"
    "http://127.0.0.1:9/cctv1b.ts|User-Agent=Box%2F2&Origin=http://127.0.0.1:9&Cookie=k%3Dv\n"
    "#EXTINF:-1 tvg-id=\"bbc\" group-title=\"News\" user-agent=\"Attr/1\",BBC World\n"
    "#KODIPROP:inputstream.adaptive.stream_headers=X-Key=abc%26def\n"
    "rtsp://127.0.0.1:9/bbc\n"
    "#EXTGRP:Radio\n"
    "#EXTINF:183,A song\n"
    "http://127.0.0.1:9/song.mp3\n"
    "#EXTINF:-1,\n"
    "http://127.0.0.1:9/x/index.m3u8\n";

void expectSameFields(const M3uPlaylist &a, const M3uPlaylist &b)
{
    // The guide addresses are compared before the channels.
    EXPECT_EQ(b.guideAddresses, a.guideAddresses);
    // ASSERT stops the loop before it could index past the shorter channel list.
    ASSERT_EQ(b.channels.size(), a.channels.size());
    for (std::size_t i = 0; i < a.channels.size(); ++i) {
        // The failure output names the channel being compared, so a mismatch points to it.
        SCOPED_TRACE(a.channels[i].name.toStdString());
        EXPECT_EQ(b.channels[i].name, a.channels[i].name);
        EXPECT_EQ(b.channels[i].tvgId, a.channels[i].tvgId);
        EXPECT_EQ(b.channels[i].tvgName, a.channels[i].tvgName);
        EXPECT_EQ(b.channels[i].tvgLogo, a.channels[i].tvgLogo);
        EXPECT_EQ(b.channels[i].groupTitle, a.channels[i].groupTitle);
        EXPECT_EQ(b.channels[i].catchup, a.channels[i].catchup);
        EXPECT_EQ(b.channels[i].sources, a.channels[i].sources);
        EXPECT_EQ(b.channels[i].flags, a.channels[i].flags);
    }
}

} // namespace

TEST(SubscriptionTool, ExportAndSubscribeAgainRoundTripEveryField)
{
    ToolHome home;
    ASSERT_TRUE(writeFile(home.filePath("tv.m3u"), EveryField));

    const ToolRun subscribed = home.run({"subscribe", home.filePath("tv.m3u")});
    ASSERT_EQ(subscribed.status, 0) << subscribed.err.constData();
    // The subscription takes its name from the file's base name "tv", and the summary goes to
    // standard error.
    EXPECT_TRUE(subscribed.err.contains("subscribed to \"tv\"")) << subscribed.err.constData();
    EXPECT_TRUE(subscribed.err.contains(": 4 channels")) << subscribed.err.constData();

    const ToolRun exported = home.run({"export", "--m3u", "--subscription", "tv"});
    ASSERT_EQ(exported.status, 0) << exported.err.constData();
    EXPECT_TRUE(exported.out.contains("tvg-id=\"cctv1.cn\"")) << exported.out.constData();
    // The exported text must not contain "kestova-1".
    EXPECT_FALSE(exported.out.contains("kestova-1"));
    ASSERT_TRUE(writeFile(home.filePath("exported.m3u"), exported.out));

    const ToolRun again = home.run({"subscribe", home.filePath("exported.m3u"), "--name", "again"});
    ASSERT_EQ(again.status, 0) << again.err.constData();
    // Exporting the subscription made from the export, through -o into a file, must give the same
    // bytes. That shows the export is stable once subscribed again.
    const ToolRun reexported = home.run({"export", "--subscription", "again", "-o", home.filePath("second.m3u")});
    ASSERT_EQ(reexported.status, 0) << reexported.err.constData();
    QFile second(home.filePath("second.m3u"));
    ASSERT_TRUE(second.open(QIODevice::ReadOnly));
    EXPECT_EQ(second.readAll(), exported.out);

    const M3uRead original = readM3uPlaylist(EveryField, home.filePath("tv.m3u"));
    // Parsing the original and the export and comparing every kept field is the actual round-trip
    // check.
    const M3uRead roundTrip = readM3uPlaylist(exported.out);
    ASSERT_TRUE(original.ok() && roundTrip.ok());
    expectSameFields(original.playlist, roundTrip.playlist);
    // What was meant to travel did.
    const M3uChannel &cctv = roundTrip.playlist.channels[0];
    ASSERT_EQ(cctv.sources.size(), 2u);
    EXPECT_EQ(cctv.sources[0].options.userAgent, "Mozilla/5.0 (X11; Linux x86_64)");
    // After '|', User-Agent goes to userAgent. The other headers become header lines in their
    // order, with %3D decoded to '='.
    EXPECT_EQ(cctv.sources[1].options.headerLines(), QStringList({"Origin: http://127.0.0.1:9", "Cookie: k=v"}));
    // The #KODIPROP header value has its %26 decoded to '&'.
    EXPECT_EQ(roundTrip.playlist.channels[1].sources[0].options.value("X-Key"), "abc&def");
    EXPECT_EQ(roundTrip.playlist.guideAddresses,
              QStringList({"http://127.0.0.1:9/epg.xml.gz", "http://127.0.0.1:9/epg2.xml"}));

    // The list makers' import into a plain list stays as it was.
    const ToolRun imported = home.run({"import", home.filePath("exported.m3u"), "--into", home.filePath("av.txt")});
    ASSERT_EQ(imported.status, 0) << imported.err.constData();
    EXPECT_TRUE(imported.err.contains("took 4 channels with 5 sources")) << imported.err.constData();
}

TEST(SubscriptionTool, ListRenameRefreshAndUnsubscribe)
{
    LocalHttpServer server;
    ASSERT_TRUE(server.listening());
    const QByteArray first = "#EXTM3U\n#EXTINF:-1,One\nhttp://127.0.0.1:9/1\n";
    const QByteArray second = "#EXTM3U\n#EXTINF:-1,One\nhttp://127.0.0.1:9/1\n#EXTINF:-1,Two\nhttp://127.0.0.1:9/2\n";
    HttpAnswer missing = HttpAnswer::text("gone");
    missing.status = 404;
    // The path answers first, then second, then a 404. That takes three requests: subscribe,
    // "refresh cn" and the plain refresh, which is the count checked later.
    server.serveInTurn("/lists/cn.m3u", {HttpAnswer::text(first), HttpAnswer::text(second), missing});

    ToolHome home;
    // A file with just a URL line and no #EXTM3U header still subscribes as one channel.
    ASSERT_TRUE(writeFile(home.filePath("mine.m3u8"), "http://127.0.0.1:9/a.ts\n"));
    // The subscription is named "cn" from the URL's file name.
    ASSERT_EQ(home.run({"subscribe", server.url("/lists/cn.m3u")}).status, 0);
    ASSERT_EQ(home.run({"subscribe", home.filePath("mine.m3u8"), "--name", "Mine"}).status, 0);

    const auto rows = listed(home.run({"subscriptions"}));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].mid(1, 2), QStringList({"cn", "1"}));
    EXPECT_EQ(rows[0][4], server.url("/lists/cn.m3u"));
    EXPECT_EQ(rows[1].mid(1, 2), QStringList({"Mine", "1"}));
    EXPECT_EQ(rows[1][4], home.filePath("mine.m3u8"));
    // The update time column must parse as an ISO date.
    EXPECT_TRUE(QDateTime::fromString(rows[1][3], Qt::ISODate).isValid()) << rows[1][3].toStdString();

    // The server has a newer list: the copy is replaced.
    const ToolRun refreshed = home.run({"refresh", "cn"});
    EXPECT_EQ(refreshed.status, 0) << refreshed.err.constData();
    // After the refresh, the newer list's two channels replace the copy's one.
    EXPECT_EQ(listed(home.run({"subscriptions"}))[0][2], "2");

    // Now it answers 404: the copy stays, the tool says why.
    const ToolRun failed = home.run({"refresh"});
    EXPECT_EQ(failed.status, 1);
    EXPECT_TRUE(failed.err.contains("\"cn\" kept its copy: cannot fetch")) << failed.err.constData();
    EXPECT_TRUE(failed.err.contains("HTTP 404")) << failed.err.constData();
    EXPECT_TRUE(failed.err.contains("\"Mine\": 1 channels")) << failed.err.constData();
    EXPECT_EQ(listed(home.run({"subscriptions"}))[0][2], "2");
    EXPECT_EQ(server.requestsFor("/lists/cn.m3u"), 3);

    // Renaming goes through column 0, so the new name can be any text, here CJK.
    ASSERT_EQ(home.run({"rename", rows[0][0], QString::fromUtf8("中国频道")}).status, 0);
    EXPECT_EQ(listed(home.run({"subscriptions"}))[0][1], QString::fromUtf8("中国频道"));
    // A subscription can also be removed by its source path.
    const ToolRun removed = home.run({"unsubscribe", home.filePath("mine.m3u8")});
    EXPECT_EQ(removed.status, 0) << removed.err.constData();
    EXPECT_EQ(listed(home.run({"subscriptions"})).size(), 1u);
    // After the unsubscribe, two files remain in the subscriptions folder.
    EXPECT_EQ(QDir(home.subscriptions()).entryList(QDir::Files).size(), 2);

    // Status 1 is for a name or file that matches nothing or cannot be used, 2 for a wrong command
    // line. "cn" no longer matches after the rename, a whitespace-only name is refused, and "-" is
    // refused as a source.
    const struct {
        QStringList args;
        int status;
        const char *mentions;
    } failures[] = {
        {{"unsubscribe", "nothing"}, 1, "no single subscription"},
        {{"rename", "cn", "x"}, 1, "no single subscription"}, // renamed already
        {{"rename", QString::fromUtf8("中国频道"), "   "}, 1, "needs a name"},
        {{"export", "--subscription", "nothing"}, 1, "no single subscription"},
        {{"subscribe", "-"}, 2, "not standard input"},
        {{"subscribe", home.filePath("none.m3u")}, 1, "no file"},
        {{"subscribe"}, 2, "usage"},
        {{"export", "--subscription", "x", "--dir", "/tmp"}, 2, "usage"},
        {{"refresh", "a", "b"}, 2, "usage"},
    };
    for (const auto &f : failures) {
        SCOPED_TRACE(f.args.join(' ').toStdString());
        const ToolRun run = home.run(f.args);
        EXPECT_EQ(run.status, f.status);
        EXPECT_TRUE(run.err.contains(f.mentions)) << run.err.constData();
    }
    // None of the failed commands changed the subscriptions.
    EXPECT_EQ(listed(home.run({"subscriptions"})).size(), 1u);
}

TEST(SubscriptionTool, InspectShowsWhatThePlayerWouldMakeOfAPlaylist)
{
    ToolHome home;
    QByteArray big = "#EXTM3U url-tvg=\"http://127.0.0.1:9/g.xml\"\n";
    // The first 1100 entries go to "Big". The remaining 100 alternate between "Small" for odd i
    // and no group for even i, 50 each. Every hundredth URL gets a User-Agent after '|', which
    // gives the expected 12 (i = 0, 100, …, 1100).
    for (int i = 0; i < 1200; ++i) {
        const QByteArray group = i < 1100 ? "Big" : (i % 2 ? "Small" : "");
        big += "#EXTINF:-1 tvg-id=\"c" + QByteArray::number(i) + "\"" +
               (group.isEmpty() ? QByteArray() : " group-title=\"" + group + "\"") + ",C" + QByteArray::number(i) +
               "\nhttp://127.0.0.1:9/" + QByteArray::number(i) + (i % 100 == 0 ? "|User-Agent=UA" : "") + "\n";
    }
    // An entry with no URL line is counted as an entry without a URL, not as a channel.
    big += "#EXTINF:-1,No address\n";
    ASSERT_TRUE(writeFile(home.filePath("big.m3u"), big));

    const ToolRun run = home.run({"inspect", home.filePath("big.m3u")});
    ASSERT_EQ(run.status, 0) << run.err.constData();
    // With more than 1000 channels, groups are shown one at a time and only the first 1000 of
    // "Big" are listed.
    EXPECT_EQ(QString::fromUtf8(run.out),
              "channels: 1200 (1200 sources from 1200 entries; 1 entries without a URL)\n"
              "sources with HTTP options: 12 (user agent 12, referrer 0, other headers 0)\n"
              "channels with a logo: 0; with catch-up attributes: 0\n"
              "guide: http://127.0.0.1:9/g.xml\n"
              "groups: 3, shown one at a time (more than 1000 channels)\n"
              "  Big: 1100 (the first 1000 shown, 100 not)\n"
              "  (no group): 50\n"
              "  Small: 50\n");
    // Nothing was subscribed.
    EXPECT_FALSE(QDir(home.subscriptions()).exists());

    ASSERT_TRUE(writeFile(home.filePath("page.m3u"), "<html>login</html>"));
    const ToolRun page = home.run({"inspect", home.filePath("page.m3u")});
    EXPECT_EQ(page.status, 1);
    // An HTML page saved as .m3u is refused with status 1, and the message mentions markup.
    EXPECT_TRUE(page.err.contains("markup")) << page.err.constData();
}
