// Refreshing subscriptions through the real HTTP client from a server on
// 127.0.0.1: a good answer replaces the copy, every kind of failure keeps it.

#include "catalogue/PlaylistSource.h"
#include "catalogue/SubscriptionRefresh.h"

#include "support/LocalHttpServer.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

using namespace kestova;
using kestova::test::HttpAnswer;
using kestova::test::LocalHttpServer;
using namespace std::chrono_literals;

namespace {

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // A missing or unreadable file reads as empty, so a comparison fails instead of the test
    // stopping.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Short limits so that the failure cases end quickly.
FetchLimits quickLimits()
{
    FetchLimits limits = playlistFetchLimits();
    // 1.5 s to an answer and 3 s for the transfer let the silent and broken-off cases end well
    // inside the 15 s waits.
    limits.answerTimeoutMs = 1500;
    limits.transferTimeoutMs = 3000;
    return limits;
}

// A fixed past time for added, so a refresh's new refreshed time is strictly later and more than
// 24 hours have passed on any run.
const QDateTime LongAgo = QDateTime(QDate(2020, 1, 1), QTime(0, 0), Qt::UTC);

const QByteArray OldList = "#EXTM3U\n#EXTINF:-1,Old\nhttp://127.0.0.1:9/old\n";
// The new list differs in each thing the tests read back: a guide address in the header, a group,
// and a pipe option on a source.
const QByteArray NewList = "#EXTM3U url-tvg=\"http://127.0.0.1:9/g.xml\"\n"
                           "#EXTINF:-1 group-title=\"News\",New\nhttp://127.0.0.1:9/new|User-Agent=Box%2F1\n"
                           "#EXTINF:-1,Second\nhttp://127.0.0.1:9/second\n";

// Runs the background refresh and waits for its report.
std::optional<SubscriptionRefresh> refreshInBackground(SubscriptionStore &store, const QString &id,
                                                       UrlFetcher &fetcher)
{
    // The context is passed along with the callback and stays in scope until the wait below ends.
    QObject context;
    std::optional<SubscriptionRefresh> report;
    refreshSubscription(store, id, fetcher, &context, [&](SubscriptionRefresh r) { report = std::move(r); });
    EXPECT_FALSE(report.has_value()); // never before the event loop runs
    // Up to 15 s of event loop; if no report comes, the empty optional is returned and the
    // callers' ASSERT stops there.
    EXPECT_TRUE(QTest::qWaitFor([&] { return report.has_value(); }, 15000));
    return report;
}

} // namespace

TEST(SubscriptionRefresh, AGoodAnswerReplacesTheCopy)
{
    LocalHttpServer server;
    ASSERT_TRUE(server.listening());
    server.serve("/tv.m3u", HttpAnswer::text(NewList, "audio/x-mpegurl"));
    QTemporaryDir dir;
    SubscriptionStore store(dir.filePath("subscriptions"));
    const SubscriptionAdd added = store.add(server.url("/tv.m3u"), OldList, LongAgo);
    ASSERT_TRUE(added.ok()) << added.error.toStdString();
    HttpUrlFetcher fetcher(quickLimits());

    const auto report = refreshInBackground(store, added.id, fetcher);
    ASSERT_TRUE(report.has_value());
    EXPECT_TRUE(report->ok()) << report->error.toStdString();
    EXPECT_EQ(report->id, added.id);
    EXPECT_EQ(server.requestsFor("/tv.m3u"), 1);
    // The copy is the fetched bytes exactly; only refreshed moves, while added stays at LongAgo.
    EXPECT_EQ(readFile(store.copyPath(added.id)), NewList);
    EXPECT_GT(store.find(added.id)->refreshed, LongAgo);
    EXPECT_EQ(store.find(added.id)->added, LongAgo);

    const M3uRead read = store.read(added.id);
    ASSERT_TRUE(read.ok());
    ASSERT_EQ(read.playlist.channels.size(), 2u);
    EXPECT_EQ(read.playlist.channels[0].groupTitle, "News");
    EXPECT_EQ(read.playlist.channels[0].sources[0].options.userAgent, "Box/1");
    EXPECT_EQ(read.playlist.guideAddresses, QStringList{"http://127.0.0.1:9/g.xml"});

    // The record on disk says so too: the next start does not refresh again.
    SubscriptionStore reopened(dir.filePath("subscriptions"));
    reopened.load();
    // refreshed was just saved in the record, so within 24 hours nothing is due.
    EXPECT_TRUE(subscriptionsDueForRefresh(reopened, QDateTime::currentDateTimeUtc(), 24h).empty());
}

TEST(SubscriptionRefresh, AFailedRefreshKeepsTheCopyAndSaysWhy)
{
    LocalHttpServer server;
    ASSERT_TRUE(server.listening());
    HttpAnswer missing = HttpAnswer::text("gone");
    missing.status = 404;
    server.serve("/missing.m3u", missing);
    HttpAnswer brokenOff = HttpAnswer::text(NewList + QByteArray(4000, '#'));
    brokenOff.kind = HttpAnswer::Kind::BreakOff;
    brokenOff.breakAfter = 60;
    server.serve("/broken.m3u", brokenOff);
    server.serve("/page.m3u", HttpAnswer::text("<!DOCTYPE html><html><body>Sign in</body></html>", "text/html"));
    server.serve("/stream.m3u8", HttpAnswer::text("#EXTM3U\n#EXT-X-TARGETDURATION:6\n#EXTINF:6,\ns.ts\n"));
    server.serve("/empty.m3u", HttpAnswer::text(""));
    HttpAnswer silent;
    silent.kind = HttpAnswer::Kind::Never;
    server.serve("/silent.m3u", silent);

    const struct {
        QString url;
        // A piece of text each failure's error must contain: the status code, no connection on a
        // closed port, a connection closed after 60 bytes, an HTML page, a stream playlist, an
        // empty body and a server that never answers.
        const char *mentions;
    } cases[] = {
        {server.url("/missing.m3u"), "HTTP 404"},
        {QStringLiteral("http://127.0.0.1:%1/tv.m3u").arg(kestova::test::closedPort()), "cannot fetch"},
        {server.url("/broken.m3u"), "closed"},
        {server.url("/page.m3u"), "no playlist: line 1: markup"},
        {server.url("/stream.m3u8"), "#EXT-X-TARGETDURATION"},
        {server.url("/empty.m3u"), "no entries"},
        {server.url("/silent.m3u"), "no answer"},
    };
    QTemporaryDir dir;
    SubscriptionStore store(dir.filePath("subscriptions"));
    HttpUrlFetcher fetcher(quickLimits());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.url.toStdString());
        const SubscriptionAdd added = store.add(c.url, OldList, LongAgo);
        ASSERT_TRUE(added.ok()) << added.error.toStdString();
        // The record's bytes before the refresh, to show the failure leaves it untouched.
        const QByteArray record = readFile(store.recordPath(added.id));

        const auto report = refreshInBackground(store, added.id, fetcher);
        ASSERT_TRUE(report.has_value());
        EXPECT_FALSE(report->ok());
        EXPECT_TRUE(report->error.contains(QLatin1StringView(c.mentions))) << report->error.toStdString();
        EXPECT_EQ(readFile(store.copyPath(added.id)), OldList);
        EXPECT_EQ(readFile(store.recordPath(added.id)), record);
        // refreshed stays at LongAgo, so the failed subscription remains due.
        EXPECT_EQ(store.find(added.id)->refreshed, LongAgo);
        EXPECT_TRUE(store.read(added.id).ok());
    }
    // Still due at the next start.
    EXPECT_EQ(subscriptionsDueForRefresh(store, QDateTime::currentDateTimeUtc(), 24h).size(), std::size(cases));
}

TEST(SubscriptionRefresh, AFileIsTakenAgainWhenAsked)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("mine.m3u");
    ASSERT_TRUE(writeFile(file, OldList));
    SubscriptionStore store(dir.filePath("subscriptions"));
    const SubscriptionAdd added = store.add(file, OldList, LongAgo);
    ASSERT_TRUE(added.ok());
    HttpUrlFetcher fetcher(quickLimits());

    ASSERT_TRUE(writeFile(file, NewList));
    // A subscription to a local path reads the edited file again, so the copy becomes NewList.
    const auto edited = refreshInBackground(store, added.id, fetcher);
    ASSERT_TRUE(edited.has_value());
    EXPECT_TRUE(edited->ok()) << edited->error.toStdString();
    EXPECT_EQ(readFile(store.copyPath(added.id)), NewList);

    ASSERT_TRUE(QFile::remove(file));
    // refreshSubscriptionNow reports without the event loop; a missing file fails with 'no file'
    // and the last copy stays.
    const SubscriptionRefresh gone = refreshSubscriptionNow(store, added.id, fetcher);
    EXPECT_TRUE(gone.error.contains("no file")) << gone.error.toStdString();
    EXPECT_EQ(readFile(store.copyPath(added.id)), NewList);

    // A file is never refreshed at start, however old its copy.
    EXPECT_TRUE(subscriptionsDueForRefresh(store, QDateTime::currentDateTimeUtc(), 0h).empty());
}

TEST(SubscriptionRefresh, ARefreshWhoseSubscriptionIsGoneChangesNothing)
{
    LocalHttpServer server;
    ASSERT_TRUE(server.listening());
    HttpAnswer slow = HttpAnswer::text(NewList);
    // The answer pauses 300 ms after its first 10 bytes, so the fetch is still running when remove
    // is called.
    slow.splitAt = 10;
    slow.splitDelayMs = 300;
    server.serve("/tv.m3u", slow);
    QTemporaryDir dir;
    SubscriptionStore store(dir.filePath("subscriptions"));
    const SubscriptionAdd added = store.add(server.url("/tv.m3u"), OldList, LongAgo);
    ASSERT_TRUE(added.ok());
    HttpUrlFetcher fetcher(quickLimits());

    QObject context;
    std::optional<SubscriptionRefresh> report;
    refreshSubscription(store, added.id, fetcher, &context, [&](SubscriptionRefresh r) { report = std::move(r); });
    ASSERT_EQ(store.remove(added.id), ""); // removed while the fetch runs
    ASSERT_TRUE(QTest::qWaitFor([&] { return report.has_value(); }, 15000));
    EXPECT_FALSE(report->ok());
    EXPECT_TRUE(report->error.contains("no subscription")) << report->error.toStdString();
    // The late answer writes neither a copy nor a record back for the removed id.
    EXPECT_FALSE(QFile::exists(store.copyPath(added.id)));
    EXPECT_FALSE(QFile::exists(store.recordPath(added.id)));

    // An unknown id reports from the event loop as well.
    const auto unknown = refreshInBackground(store, "0123456789abcdef", fetcher);
    ASSERT_TRUE(unknown.has_value());
    EXPECT_FALSE(unknown->ok());
}

TEST(SubscriptionRefresh, TheStatusLinesWord)
{
    const QString name = QString::fromUtf8("我的电视");
    // With the PRC rule and no converter, the text comes out as written, with the name inside
    // quote marks.
    EXPECT_EQ(refreshFailedText(name, LocaleRule{LocaleChinesePrc, {}}),
              QString::fromUtf8("“我的电视”更新失败，仍使用上次保存的频道"));
    // The converter turns the program's text, never the playlist's name.
    const LocaleRule taiwan{LocaleChineseTaiwan, [](const QString &t) { return QStringLiteral("[") + t + "]"; }};
    EXPECT_EQ(refreshFailedText(name, taiwan), QString::fromUtf8("[“我的电视”更新失败，仍使用上次保存的频道]"));
    // The English wording puts the name in straight double quotes.
    EXPECT_EQ(refreshFailedText("TV", LocaleRule{LocaleEnglishUs, {}}),
              "\"TV\" could not be refreshed; its channels are those saved last");
}
