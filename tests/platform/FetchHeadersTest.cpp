// What a fetcher sends besides the address (a source's own headers), why a
// fetch brought nothing, and where an answer came from after redirects.
#include "platform/UrlFetcher.h"

#include "support/LocalHttpServer.h"

#include <gtest/gtest.h>

#include <QTest>

using namespace kestova;
using kestova::test::HttpAnswer;
using kestova::test::LocalHttpServer;

namespace {

// The value of a header in a request head, empty when it was not sent.
QString headerIn(const QString &head, const QString &name)
{
    for (const QString &line : head.split(QStringLiteral("\r\n"))) {
        if (line.section(u':', 0, 0).compare(name, Qt::CaseInsensitive) == 0)
            return line.section(u':', 1).trimmed();
    }
    return {};
}

FetchLimits quick()
{
    FetchLimits limits;
    limits.answerTimeoutMs = 500;
    limits.transferTimeoutMs = 1500;
    return limits;
}

} // namespace

TEST(FetchHeaders, ASourcesOwnHeadersGoWithEveryRequest)
{
    LocalHttpServer server;
    ASSERT_TRUE(server.listening());
    server.serve("/a", HttpAnswer::text("a"));
    HttpAnswer moved;
    moved.status = 302;
    moved.location = server.url("/a").toLatin1();
    server.serve("/moved", moved);

    RequestHeaders headers;
    headers.userAgent = "Lavf/59.27.100 (compatible, like a box)";
    headers.referrer = "http://portal.example/tv/";
    headers.others = {{"X-Token", "abc,def"}, {"Cookie", "sid=1"}};
    HttpUrlFetcher fetcher(quick(), headers);
    ASSERT_TRUE(fetcher.fetch(server.url("/a"), WhileFetching::ProcessAllEvents).ok());
    ASSERT_TRUE(fetcher.fetch(server.url("/moved"), WhileFetching::ProcessAllEvents).ok());
    ASSERT_EQ(server.requestHeads().size(), 3); // the redirect's target asked too
    for (const QString &head : server.requestHeads()) {
        SCOPED_TRACE(head.toStdString());
        EXPECT_EQ(headerIn(head, "User-Agent"), headers.userAgent);
        EXPECT_EQ(headerIn(head, "Referer"), headers.referrer);
        EXPECT_EQ(headerIn(head, "X-Token"), "abc,def");
        EXPECT_EQ(headerIn(head, "Cookie"), "sid=1");
    }

    // Without any: the program's own agent and nothing else.
    HttpUrlFetcher plain(quick());
    ASSERT_TRUE(plain.fetch(server.url("/a"), WhileFetching::ProcessAllEvents).ok());
    EXPECT_EQ(headerIn(server.requestHeads().last(), "User-Agent"), "VB Project");
    EXPECT_EQ(headerIn(server.requestHeads().last(), "Referer"), "");

    // A value that would start a line of its own is not sent; the others are.
    RequestHeaders forged;
    forged.userAgent = "agent\r\nX-Injected: 1";
    forged.referrer = "http://r.example/";
    forged.others = {{"X-Evil", "a\nb"}, {"Bad:Name", "v"}, {"X-Good", "yes"}};
    HttpUrlFetcher careful(quick(), forged);
    ASSERT_TRUE(careful.fetch(server.url("/a"), WhileFetching::ProcessAllEvents).ok());
    const QString head = server.requestHeads().last();
    EXPECT_EQ(headerIn(head, "User-Agent"), "VB Project");
    EXPECT_EQ(headerIn(head, "X-Injected"), "");
    EXPECT_EQ(headerIn(head, "X-Evil"), "");
    EXPECT_EQ(headerIn(head, "Bad"), "");
    EXPECT_EQ(headerIn(head, "X-Good"), "yes");
    EXPECT_EQ(headerIn(head, "Referer"), "http://r.example/");
}

TEST(FetchHeaders, WhyAFetchBroughtNothingAndWhereAnAnswerCameFrom)
{
    LocalHttpServer server;
    ASSERT_TRUE(server.listening());
    HttpAnswer never;
    never.kind = HttpAnswer::Kind::Never;
    server.serve("/never", never);
    HttpAnswer stalled = HttpAnswer::text(QByteArray(5000, 'x'));
    stalled.kind = HttpAnswer::Kind::Stall;
    stalled.breakAfter = 100;
    server.serve("/stalled", stalled);
    HttpAnswer icy;
    icy.kind = HttpAnswer::Kind::Raw;
    icy.body = "ICY 200 OK\r\nicy-name: radio\r\n\r\n\xFF\xFB\x90\x64";
    server.serve("/icy", icy);
    HttpAnswer hangUp;
    hangUp.kind = HttpAnswer::Kind::Raw;
    server.serve("/hang-up", hangUp);
    HttpAnswer missing = HttpAnswer::text("gone");
    missing.status = 404;
    server.serve("/missing", missing);
    server.serve("/target", HttpAnswer::text("here"));
    HttpAnswer moved;
    moved.status = 301;
    moved.location = "/target";
    server.serve("/moved", moved);

    struct Case
    {
        QString url;
        FetchFailure kind;
        bool received;
        QString finalUrl;
    };
    const QString refused = QStringLiteral("http://127.0.0.1:%1/x").arg(kestova::test::closedPort());
    const Case cases[] = {
        {refused, FetchFailure::Refused, false, refused},
        {server.url("/never"), FetchFailure::TimedOut, false, server.url("/never")},
        {server.url("/stalled"), FetchFailure::TimedOut, false, server.url("/stalled")},
        {server.url("/icy"), FetchFailure::NoHttpAnswer, false, server.url("/icy")},
        {server.url("/hang-up"), FetchFailure::NoHttpAnswer, false, server.url("/hang-up")},
        {server.url("/missing"), FetchFailure::None, true, server.url("/missing")},
        {server.url("/moved"), FetchFailure::None, true, server.url("/target")},
        {"ftp://127.0.0.1/x", FetchFailure::Other, false, ""},
    };
    {
        HttpUrlFetcher fetcher(quick());
        for (const Case &c : cases) {
            SCOPED_TRACE(c.url.toStdString());
            const UrlBody body = fetcher.fetch(c.url, WhileFetching::ProcessAllEvents);
            EXPECT_EQ(body.received, c.received) << body.failure.toStdString();
            EXPECT_EQ(int(body.failureKind), int(c.kind)) << body.failure.toStdString();
            EXPECT_EQ(body.finalUrl, c.finalUrl);
        }
    }
    // Nothing stays open once the fetcher is gone. (While it lives, Qt may
    // keep an answered connection for reuse: that is its pool, not a leak;
    // the probes' own tests check that a dropped probe closes its
    // connections at once.)
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.openConnections() == 0; }, 5000))
        << server.openConnections() << " open after: " << server.requestLines().join(" | ").toStdString();
}
