// The guide service against a local HTTP server: guides fetched, cached in
// the test's own cache folder, read in the background and matched; failed
// fetches keep the cached guide; the daily refresh.
#include "online/GuideChannelMatcher.h"
#include "online/GuideService.h"

#include "GuideTestSupport.h"

#include "platform/FileAccess.h"
#include "platform/SettingsStore.h"
#include "support/LocalHttpServer.h"

#include <gtest/gtest.h>

#include <QTest>

using namespace kestova;
using namespace kestova::test;

namespace {

// Guide times around the real present, so that the cache's file times
// (real) and the guide's window agree.
QByteArray xmltvTime(const QDateTime &at)
{
    return at.toTimeZone(beijing()).toString("yyyyMMddHHmmss").toLatin1() + " +0800";
}

QByteArray programme(const char *channelId, const QDateTime &start, int minutes, const char *title)
{
    return "<programme start=\"" + xmltvTime(start) + "\" stop=\"" + xmltvTime(start.addSecs(minutes * 60))
        + "\" channel=\"" + channelId + "\"><title lang=\"en\">" + title + " (en)</title><title lang=\"zh\">" + title
        + "</title></programme>\n";
}

// Two channels; on "cctv1" one programme runs now and one follows.
QByteArray firstGuide(const QDateTime &now, const char *nowTitle = "午间新闻")
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tv>\n"
           "<channel id=\"cctv1\"><display-name>CCTV-1 综合</display-name></channel>\n"
           "<channel id=\"news\"><display-name>News 24</display-name></channel>\n"
        + programme("cctv1", now.addSecs(-1800), 60, nowTitle) + programme("cctv1", now.addSecs(1800), 30, "天气预报")
        + programme("news", now.addSecs(-600), 20, "Headlines") + "</tv>\n";
}

// A second guide: a channel of its own, and one the first has already.
QByteArray secondGuide(const QDateTime &now)
{
    return "<?xml version=\"1.0\"?>\n<tv>\n"
           "<channel id=\"hunan\"><display-name>湖南卫视</display-name></channel>\n"
           "<channel id=\"cctv1\"><display-name>CCTV1</display-name></channel>\n"
        + programme("hunan", now.addSecs(-300), 60, "快乐大本营") + programme("cctv1", now.addSecs(-300), 60, "Not this")
        + "</tv>\n";
}

HttpAnswer gzipAnswer(const QByteArray &document)
{
    return HttpAnswer::text(gzipped(document), "application/gzip");
}

// Options for a test: the real clock moved by *offset seconds, Beijing time,
// quick limits and a quick look at the ages.
GuideServiceOptions testOptions(const qint64 *offset)
{
    GuideServiceOptions options;
    options.now = [offset] { return QDateTime::currentDateTime().addSecs(*offset); };
    options.zone = beijing();
    options.checkIntervalMs = 50;
    options.retrySeconds = 0;
    options.fetchLimits.answerTimeoutMs = 500;
    options.fetchLimits.transferTimeoutMs = 5000;
    options.fetchLimits.stallTimeoutMs = 500;
    return options;
}

// Waits until the service has nothing under way, then a little more for a
// check of the ages that might start something.
bool settle(GuideService &service, int timeoutMs = 10000)
{
    return QTest::qWaitFor([&] { return !service.busy(); }, timeoutMs);
}

QStringList nowAndNext(const GuideIndex &index, const QString &channelId)
{
    const NowNext nn = index.nowNext(channelId, QDateTime::currentSecsSinceEpoch());
    return {nn.now ? nn.now->title : "-", nn.next ? nn.next->title : "-"};
}

GuideSourceState stateOf(const GuideService &service, const QString &address)
{
    for (const GuideSourceState &s : service.sources())
        if (s.address == address)
            return s;
    return {};
}

} // namespace

TEST(GuideService, GuidesAreFetchedCachedAndMatched)
{
    const OwnUserFolders folders;
    LocalHttpServer server;
    ASSERT_TRUE(server.listening());
    const QDateTime now = QDateTime::currentDateTime();
    server.serve("/epg.xml.gz", gzipAnswer(firstGuide(now)));
    server.serve("/more.xml", HttpAnswer::text(secondGuide(now), "application/xml"));

    qint64 offset = 0;
    MemorySettingsStore settings;
    GuideService service(settings, testOptions(&offset));
    // The default cache folder is the test's own.
    ASSERT_TRUE(GuideCache::defaultFolder().startsWith(folders.path("cache")));
    int changes = 0;
    QObject::connect(&service, &GuideService::guideChanged, [&] { ++changes; });

    service.setSubscriptionAddresses({server.url("/epg.xml.gz") + "," + server.url("/more.xml")});
    service.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !service.busy() && service.guide()->channels().size() == 3; }, 10000));

    // Cached as served (still compressed), one file per address.
    const GuideCache cache;
    EXPECT_EQ(readWholeFile(cache.fileFor(server.url("/epg.xml.gz"))), gzipped(firstGuide(now)));
    EXPECT_EQ(readWholeFile(cache.fileFor(server.url("/more.xml"))), secondGuide(now));
    for (const GuideSourceState &s : service.sources()) {
        EXPECT_TRUE(s.read) << s.address;
        EXPECT_TRUE(s.report.complete()) << describeGuideRead(s.report);
        EXPECT_TRUE(s.fetchFailure.isEmpty()) << s.fetchFailure;
        EXPECT_TRUE(s.fetchedAt.has_value());
    }
    EXPECT_GE(changes, 1);

    // Matched: by folded name, by tvg-id; the first guide's cctv1 holds.
    const std::shared_ptr<const GuideIndex> guide = service.guide();
    const GuideChannelMatcher matcher(*guide);
    const GuideMatch byName = matcher.match({"CCTV1综合", "", ""});
    EXPECT_EQ(byName.guideChannelId, "cctv1");
    EXPECT_EQ(nowAndNext(*guide, byName.guideChannelId), (QStringList{"午间新闻", "天气预报"}));
    const GuideMatch byId = matcher.match({"Hunan", "hunan", ""});
    EXPECT_EQ(nowAndNext(*guide, byId.guideChannelId), (QStringList{"快乐大本营", "-"}));
    EXPECT_EQ(matcher.match({"News 24", "", ""}).guideChannelId, "news");

    // A new run reads the cache at once, without asking the server (the
    // guide is less than a day old).
    const int requests = server.requestLines().size();
    GuideService next(settings, testOptions(&offset));
    next.setSubscriptionAddresses({server.url("/epg.xml.gz"), server.url("/more.xml")});
    next.start();
    ASSERT_TRUE(settle(next));
    EXPECT_EQ(indexLines(*next.guide()), indexLines(*guide));
    QTest::qWait(200);
    EXPECT_EQ(server.requestLines().size(), requests);
}

TEST(GuideService, AFailedFetchKeepsTheCachedGuide)
{
    const QDateTime now = QDateTime::currentDateTime();
    const QByteArray good = gzipped(firstGuide(now));
    HttpAnswer brokenOff = gzipAnswer(firstGuide(now, "Never shown"));
    brokenOff.kind = HttpAnswer::Kind::BreakOff;
    brokenOff.breakAfter = brokenOff.body.size() / 2;
    HttpAnswer stalled = brokenOff;
    stalled.kind = HttpAnswer::Kind::Stall;
    HttpAnswer missing = HttpAnswer::text("<html>gone</html>", "text/html");
    missing.status = 404;
    HttpAnswer silent;
    silent.kind = HttpAnswer::Kind::Never;
    // A web page served with 200 in the guide's place.
    const HttpAnswer page = HttpAnswer::text("<!DOCTYPE html><html><body>Login</body></html>", "text/html");
    // A guide that unpacks to a broken document without a single channel.
    const HttpAnswer garbage = gzipAnswer("<tv><programme>");

    struct Case
    {
        const char *what;
        std::optional<HttpAnswer> second; // none: the server is gone (refused)
        const char *failure;              // a piece of the reason given
    };
    const Case cases[] = {
        {"a break-off mid-body", brokenOff, "closed"},
        {"a stall mid-body", stalled, "nothing new"},
        {"404", missing, "404"},
        {"no answer", silent, "no answer"},
        {"a web page", page, "no guide"},
        {"a broken guide", garbage, "no guide"},
        {"connection refused", std::nullopt, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const OwnUserFolders folders;
        auto server = std::make_unique<LocalHttpServer>();
        ASSERT_TRUE(server->listening());
        const QString address = server->url("/epg.xml.gz");
        if (c.second)
            server->serveInTurn("/epg.xml.gz", {HttpAnswer::text(good, "application/gzip"), *c.second});
        else
            server->serve("/epg.xml.gz", HttpAnswer::text(good, "application/gzip"));

        qint64 offset = 0;
        MemorySettingsStore settings;
        GuideService service(settings, testOptions(&offset));
        service.setSubscriptionAddresses({address});
        service.start();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !service.busy() && !service.guide()->channels().empty(); }, 10000));
        const QStringList shown = indexLines(*service.guide());
        const QString cached = GuideCache().fileFor(address);
        ASSERT_EQ(readWholeFile(cached), good);

        if (!c.second)
            server.reset(); // its port now refuses
        service.refreshNow();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !service.busy() && !stateOf(service, address).fetchFailure.isEmpty(); },
                                    10000));
        const GuideSourceState state = stateOf(service, address);
        EXPECT_TRUE(state.fetchFailure.contains(QString::fromUtf8(c.failure))) << state.fetchFailure;
        EXPECT_EQ(readWholeFile(cached), good);
        EXPECT_EQ(indexLines(*service.guide()), shown);
        EXPECT_EQ(nowAndNext(*service.guide(), "cctv1").first(), "午间新闻");
        // Nothing of the failed fetch is left beside the cache.
        EXPECT_EQ(QDir(GuideCache().folder()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    }
}

TEST(GuideService, GuidesAreFetchedAgainOnceADayAndOnDemand)
{
    const OwnUserFolders folders;
    LocalHttpServer server;
    ASSERT_TRUE(server.listening());
    const QDateTime now = QDateTime::currentDateTime();
    server.serveInTurn("/epg.xml", {HttpAnswer::text(firstGuide(now)), HttpAnswer::text(firstGuide(now, "Next day")),
                                    HttpAnswer::text(firstGuide(now, "Asked for"))});

    qint64 offset = 0;
    MemorySettingsStore settings;
    GuideService service(settings, testOptions(&offset));
    service.setSubscriptionAddresses({server.url("/epg.xml")});
    service.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !service.busy() && !service.guide()->channels().empty(); }, 10000));
    EXPECT_EQ(server.requestsFor("/epg.xml"), 1);

    // An hour on: the guide is fresh, nothing is fetched though the ages
    // are looked at every 50 ms.
    offset = 3600;
    QTest::qWait(400);
    EXPECT_EQ(server.requestsFor("/epg.xml"), 1);

    // A day on: fetched again, and the new guide replaces the old.
    offset = 25 * 3600;
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.requestsFor("/epg.xml") == 2; }, 5000));
    offset = 0; // the programmes are around the real present
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !service.busy() && nowAndNext(*service.guide(), "cctv1").first() == "Next day"; }, 10000));

    // On demand, whatever the age.
    service.refreshNow();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !service.busy() && nowAndNext(*service.guide(), "cctv1").first() == "Asked for"; }, 10000));
    EXPECT_EQ(server.requestsFor("/epg.xml"), 3);
}

TEST(GuideService, TheUsersAddressesAreKeptFetchedAndForgotten)
{
    const OwnUserFolders folders;
    LocalHttpServer server;
    ASSERT_TRUE(server.listening());
    const QDateTime now = QDateTime::currentDateTime();
    server.serve("/mine.xml", HttpAnswer::text(secondGuide(now)));

    qint64 offset = 0;
    QtSettingsStore settings(folders.path("config/Orvane/Kestova.ini"));
    {
        GuideService service(settings, testOptions(&offset));
        service.start();
        EXPECT_TRUE(service.addUserAddress(server.url("/mine.xml")));
        EXPECT_FALSE(service.addUserAddress("not a web address"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !service.busy() && service.guide()->channel("hunan"); }, 10000));
    }
    // The next run knows the address from the settings and reads its cache.
    GuideService service(settings, testOptions(&offset));
    EXPECT_EQ(service.addresses(), QStringList{server.url("/mine.xml")});
    service.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !service.busy() && service.guide()->channel("hunan"); }, 10000));
    EXPECT_EQ(server.requestsFor("/mine.xml"), 1);

    // Removed: its cached guide goes, and so do its channels.
    const QString cached = GuideCache().fileFor(server.url("/mine.xml"));
    ASSERT_TRUE(fileExists(cached));
    EXPECT_TRUE(service.removeUserAddress(server.url("/mine.xml")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !service.busy() && service.guide()->channels().empty(); }, 10000));
    EXPECT_FALSE(fileExists(cached));
    EXPECT_TRUE(service.addresses().isEmpty());
}
