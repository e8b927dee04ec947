// The HTTP client against a real server on 127.0.0.1.
#include "platform/ReadURL.h"
#include "platform/TextCodec.h"
#include "platform/UrlFetcher.h"

#include "support/LocalHttpServer.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QPainter>
#include <QTest>
#include <QTimer>
#include <QWidget>

using namespace kestova;
using kestova::test::HttpAnswer;
using kestova::test::LocalHttpServer;

namespace {

QString u8(const char *text)
{
    return QString::fromUtf8(text);
}

// GBK text of n bytes whose two-byte characters straddle every odd offset:
// an ASCII letter first, then Chinese characters.
QByteArray gbkTextOfSize(qsizetype n)
{
    QByteArray bytes = "A";
    const QByteArray chinese = toGbk(u8("节目单升级"));
    while (bytes.size() < n)
        bytes += chinese;
    bytes.truncate(n);
    if (std::uint8_t(bytes.back()) >= 0x81)
        bytes.back() = 'Z'; // no half character at the end
    return bytes;
}

// Short limits so that the failure cases end quickly.
FetchLimits quickLimits()
{
    FetchLimits limits;
    limits.answerTimeoutMs = 400;
    limits.transferTimeoutMs = 1500;
    limits.maxBodyBytes = 200000;
    return limits;
}

struct Timed
{
    UrlBody body;
    qint64 ms = 0;
};

Timed timedFetch(UrlFetcher &fetcher, const QString &url, WhileFetching mode = WhileFetching::ProcessAllEvents)
{
    QElapsedTimer clock;
    clock.start();
    Timed t;
    t.body = fetcher.fetch(url, mode);
    t.ms = clock.elapsed();
    return t;
}

} // namespace

TEST(GetUrlText, BodiesAreDecodedWholeFromGbk)
{
    LocalHttpServer server;
    ASSERT_TRUE(server.listening());
    const QString text = u8("###节目单 v2#note#%%%列表##");
    server.serve("/list", HttpAnswer::text(toGbk(text)));

    // 100 000 bytes sent in two writes 100 ms apart, the split falling
    // inside a two-byte character: the reads see it cut, the text does not.
    const QByteArray large = gbkTextOfSize(100000);
    HttpAnswer split = HttpAnswer::text(large);
    split.splitAt = 61441;
    ASSERT_GE(std::uint8_t(large[split.splitAt - 1]), 0x81);
    split.splitDelayMs = 100;
    server.serve("/large", split);

    // Spaces at the ends go; inside, they and the line breaks stay.
    server.serve("/spaced", HttpAnswer::text("   a  b\r\nc   "));
    server.serve("/spaces", HttpAnswer::text(QByteArray(5000, ' ')));
    server.serve("/empty", HttpAnswer::text(""));
    // Without a length the close ends the body.
    HttpAnswer unsized = HttpAnswer::text(toGbk(text));
    unsized.sendLength = false;
    server.serve("/unsized", unsized);

    HttpUrlFetcher fetcher;
    EXPECT_EQ(GetUrlText(fetcher, server.url("/list")), text);
    EXPECT_EQ(GetUrlText(fetcher, server.url("/large")), fromGbk(large));
    EXPECT_FALSE(GetUrlText(fetcher, server.url("/large")).contains(QChar::ReplacementCharacter));
    EXPECT_EQ(GetUrlText(fetcher, server.url("/spaced")), "a  b\r\nc");
    EXPECT_EQ(GetUrlText(fetcher, server.url("/spaces")), "");
    EXPECT_EQ(GetUrlText(fetcher, server.url("/empty")), "");
    EXPECT_EQ(GetUrlText(fetcher, server.url("/unsized")), text);
    // The free function, over a fetcher of its own.
    EXPECT_EQ(GetUrlText(server.url("/list")), text);

    // Every call went to the server: nothing comes from a cache.
    EXPECT_EQ(server.requestsFor("/list"), 2);
    EXPECT_EQ(server.requestsFor("/large"), 2);
}

TEST(GetUrlText, TheBodyKeepsItsBytesAndStatus)
{
    LocalHttpServer server;
    ASSERT_TRUE(server.listening());
    // Bytes that are no GBK text come back as they were sent.
    QByteArray raw("\xFF\xFE\x80\x81#\x00\xA1", 7);
    server.serve("/raw", HttpAnswer::text(raw, "application/octet-stream"));
    HttpAnswer page = HttpAnswer::text("<p>gone</p>", "text/html; charset=gbk");
    page.status = 410;
    server.serve("/gone", page);
    HttpAnswer moved;
    moved.status = 302;
    moved.location = "/raw";
    server.serve("/moved", moved);

    HttpUrlFetcher fetcher;
    const UrlBody body = fetcher.fetch(server.url("/raw"), WhileFetching::ProcessAllEvents);
    EXPECT_TRUE(body.ok());
    EXPECT_EQ(body.status, 200);
    EXPECT_EQ(body.bytes, raw);
    EXPECT_EQ(body.contentType, "application/octet-stream");

    // An error page is an answer like any other, but not an ok one.
    const UrlBody gone = fetcher.fetch(server.url("/gone"), WhileFetching::ProcessAllEvents);
    EXPECT_TRUE(gone.received);
    EXPECT_FALSE(gone.ok());
    EXPECT_EQ(gone.status, 410);
    EXPECT_EQ(textOfBody(gone), "<p>gone</p>");
    EXPECT_EQ(GetUrlText(fetcher, server.url("/missing")), "no such page");

    const UrlBody followed = fetcher.fetch(server.url("/moved"), WhileFetching::ProcessAllEvents);
    EXPECT_TRUE(followed.ok());
    EXPECT_EQ(followed.bytes, raw);
}

TEST(GetUrlText, FailuresGiveAnEmptyTextWithinTheLimits)
{
    LocalHttpServer server;
    ASSERT_TRUE(server.listening());
    const FetchLimits limits = quickLimits();

    HttpAnswer never;
    never.kind = HttpAnswer::Kind::Never;
    server.serve("/never", never);
    HttpAnswer broken = HttpAnswer::text(gbkTextOfSize(50000));
    broken.kind = HttpAnswer::Kind::BreakOff;
    broken.breakAfter = 20000;
    server.serve("/broken", broken);
    HttpAnswer stalled = broken;
    stalled.kind = HttpAnswer::Kind::Stall;
    server.serve("/stalled", stalled);
    server.serve("/limit", HttpAnswer::text(QByteArray(limits.maxBodyBytes, 'x')));
    server.serve("/over", HttpAnswer::text(QByteArray(limits.maxBodyBytes + 1, 'x')));
    HttpAnswer overUnsized = HttpAnswer::text(QByteArray(limits.maxBodyBytes + 1, 'x'));
    overUnsized.sendLength = false;
    server.serve("/over-unsized", overUnsized);

    struct Case
    {
        QString url;
        const char *what;
    };
    const Case cases[] = {
        {QStringLiteral("http://127.0.0.1:%1/x").arg(kestova::test::closedPort()), "refused"},
        {server.url("/never"), "accepts and never answers"},
        {server.url("/broken"), "breaks off mid-body"},
        {server.url("/stalled"), "stops sending mid-body"},
        {server.url("/over"), "announces a body over the limit"},
        {server.url("/over-unsized"), "sends a body over the limit"},
    };
    HttpUrlFetcher fetcher(limits);
    for (const Case &c : cases) {
        for (WhileFetching mode : {WhileFetching::ProcessAllEvents, WhileFetching::HoldUserInput}) {
            const Timed t = timedFetch(fetcher, c.url, mode);
            EXPECT_FALSE(t.body.received) << c.what;
            EXPECT_TRUE(t.body.bytes.isEmpty()) << c.what;
            EXPECT_FALSE(t.body.failure.isEmpty()) << c.what;
            // Bounded by the transfer limit, with room for a slow machine.
            EXPECT_LT(t.ms, limits.transferTimeoutMs + 3000) << c.what;
        }
        EXPECT_EQ(GetUrlText(fetcher, c.url), "") << c.what;
    }
    // A body of exactly the limit is still whole.
    EXPECT_EQ(fetcher.fetch(server.url("/limit"), WhileFetching::ProcessAllEvents).bytes.size(),
              limits.maxBodyBytes);
    // The server sees every connection closed again.
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.openConnections() == 0; }, 5000));
}

// A sniff of a stream reads its first bytes and hangs up, however long or
// endless the body is.
TEST(HttpUrlFetcher, FirstBytesOnlyEndsTheFetchOnceTheyArrived)
{
    LocalHttpServer server;
    ASSERT_TRUE(server.listening());
    FetchLimits limits = quickLimits();
    limits.firstBytesOnly = 100;
    const QByteArray stream = gbkTextOfSize(limits.maxBodyBytes * 2);
    HttpAnswer endless = HttpAnswer::text(stream, "video/mp2t");
    endless.kind = HttpAnswer::Kind::Stall; // the length announced, part sent, then silence
    endless.breakAfter = 20000;
    server.serve("/live", endless);
    server.serve("/short", HttpAnswer::text("#EXTM3U\n", "audio/x-mpegurl"));
    HttpAnswer missing = HttpAnswer::text(QByteArray(500, 'x'));
    missing.status = 404;
    server.serve("/missing", missing);

    HttpUrlFetcher fetcher(limits);
    const Timed live = timedFetch(fetcher, server.url("/live"));
    EXPECT_TRUE(live.body.ok()) << live.body.failure.toStdString();
    EXPECT_EQ(live.body.bytes, stream.left(100));
    EXPECT_EQ(live.body.contentType, "video/mp2t");
    EXPECT_LT(live.ms, limits.answerTimeoutMs);

    const UrlBody whole = fetcher.fetch(server.url("/short"), WhileFetching::ProcessAllEvents);
    EXPECT_TRUE(whole.ok());
    EXPECT_EQ(whole.bytes, "#EXTM3U\n");

    const UrlBody error = fetcher.fetch(server.url("/missing"), WhileFetching::ProcessAllEvents);
    EXPECT_TRUE(error.received);
    EXPECT_EQ(error.status, 404);
    EXPECT_EQ(error.bytes.size(), 100);
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.openConnections() == 0; }, 5000));
}

TEST(GetUrlText, OnlyHttpAddressesAreFetched)
{
    LocalHttpServer server;
    ASSERT_TRUE(server.listening());
    server.serve("/x", HttpAnswer::text("answer"));
    const QString http = server.url("/x");
    const QString cases[] = {
        QString(http).replace("http:", "ftp:"),
        QString(http).replace("http:", "file:"),
        QStringLiteral("file:///etc/hostname"),
        QStringLiteral("data:text/plain,answer"),
        QString(http).replace("http://", ""),
        QStringLiteral("http://"),
        QStringLiteral("http:///x"),
        QString(),
    };
    HttpUrlFetcher fetcher;
    for (const QString &url : cases) {
        const Timed t = timedFetch(fetcher, url);
        EXPECT_FALSE(t.body.received) << url.toStdString();
        EXPECT_EQ(GetUrlText(fetcher, url), "") << url.toStdString();
    }
    EXPECT_TRUE(server.requestLines().isEmpty());
    // Upper-case schemes are still http.
    EXPECT_EQ(GetUrlText(fetcher, QString(http).replace("http:", "HTTP:")), "answer");
}

TEST(GetUrlText, EventsRunWhileItWaits)
{
    LocalHttpServer server;
    ASSERT_TRUE(server.listening());
    HttpAnswer slow = HttpAnswer::text("slow answer");
    slow.splitAt = 2;
    slow.splitDelayMs = 400;
    server.serve("/slow", slow);

    // A widget asked to repaint during the fetch is painted before it ends,
    // in both modes: holding input back does not freeze the window.
    struct PaintCounter : QWidget
    {
        int paints = 0;
        void paintEvent(QPaintEvent *) override
        {
            ++paints;
            QPainter(this).fillRect(rect(), Qt::black);
        }
    } widget;
    widget.resize(50, 50);
    widget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));

    HttpUrlFetcher fetcher;
    for (WhileFetching mode : {WhileFetching::ProcessAllEvents, WhileFetching::HoldUserInput}) {
        QCoreApplication::processEvents();
        const int before = widget.paints;
        int ticks = 0;
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, [&] {
            ++ticks;
            widget.update();
        });
        tick.start(50);
        EXPECT_EQ(GetUrlText(fetcher, server.url("/slow"), mode), "slow answer");
        EXPECT_GE(ticks, 3);
        EXPECT_GT(widget.paints, before);
    }
}

TEST(GetUrlText, AbortingOrDestroyingTheFetcherEndsAFetchInProgress)
{
    LocalHttpServer server;
    ASSERT_TRUE(server.listening());
    HttpAnswer never;
    never.kind = HttpAnswer::Kind::Never;
    server.serve("/never", never);

    HttpUrlFetcher fetcher; // default limits: ten seconds to the answer
    QTimer::singleShot(150, [&] { fetcher.abortAll(); });
    Timed t = timedFetch(fetcher, server.url("/never"));
    EXPECT_FALSE(t.body.received);
    EXPECT_LT(t.ms, 5000);

    // Destroyed by a handler that runs inside its own fetch.
    auto owned = std::make_unique<HttpUrlFetcher>();
    QTimer::singleShot(150, [&] { owned.reset(); });
    t = timedFetch(*owned, server.url("/never"));
    EXPECT_FALSE(t.body.received);
    EXPECT_EQ(t.body.failure, "aborted");
    EXPECT_LT(t.ms, 5000);
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.openConnections() == 0; }, 5000));
}

TEST(GetUrlText, FetchLaterReportsFromTheEventLoopWhileItsContextLives)
{
    LocalHttpServer server;
    ASSERT_TRUE(server.listening());
    server.serve("/page", HttpAnswer::text("page"));
    HttpAnswer slow = HttpAnswer::text("late");
    slow.splitAt = 1;
    slow.splitDelayMs = 200;
    server.serve("/slow", slow);

    HttpUrlFetcher fetcher;
    QObject context;
    QStringList reports;
    const auto record = [&](const char *name) {
        return [&reports, name](UrlBody body) {
            reports << QString::fromLatin1(name) + "=" + (body.received ? QString::fromLatin1(body.bytes) : "failed");
        };
    };
    fetcher.fetchLater(server.url("/page"), &context, record("page"));
    fetcher.fetchLater(QStringLiteral("ftp://127.0.0.1/x"), &context, record("ftp"));
    {
        QObject gone;
        fetcher.fetchLater(server.url("/slow"), &gone, record("gone"));
    }
    fetcher.fetchLater(server.url("/slow"), &context, record("slow"));
    // Without a context, the report always comes.
    fetcher.fetchLater(server.url("/page"), nullptr, record("unguarded"));
    fetcher.fetchLater(QStringLiteral("file:///x"), nullptr, record("unguarded-file"));
    // Nothing is reported from inside the call.
    EXPECT_TRUE(reports.isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return reports.size() == 5; }, 5000));
    QTest::qWait(300);
    reports.sort();
    EXPECT_EQ(reports, (QStringList{"ftp=failed", "page=page", "slow=late", "unguarded-file=failed", "unguarded=page"}));
}

namespace {

// What a fetch in pieces brought.
struct PieceFetch
{
    QByteArray joined;
    int pieces = 0;
    bool done = false;
    UrlBody end;
};

// Starts a fetch in pieces and waits for its end.
PieceFetch fetchPieces(UrlFetcher &fetcher, const QString &url,
                       std::function<bool(QByteArrayView)> accept = [](QByteArrayView) { return true; })
{
    PieceFetch f;
    QObject context;
    fetcher.fetchInPieces(
        url, &context,
        [&](QByteArrayView piece) {
            f.joined += piece.toByteArray();
            ++f.pieces;
            return accept(piece);
        },
        [&](UrlBody body) {
            f.end = std::move(body);
            f.done = true;
        });
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.done; }, 10000)) << url.toStdString();
    return f;
}

} // namespace

TEST(HttpUrlFetcher, FetchInPiecesHandsTheBodyOverAsItArrivesAndKeepsNone)
{
    LocalHttpServer server;
    ASSERT_TRUE(server.listening());
    const QByteArray large = gbkTextOfSize(3 * 1024 * 1024);
    HttpAnswer split = HttpAnswer::text(large);
    split.splitAt = 1024 * 1024;
    split.splitDelayMs = 100;
    server.serve("/large", split);
    HttpAnswer broken = HttpAnswer::text(large);
    broken.kind = HttpAnswer::Kind::BreakOff;
    broken.breakAfter = 100000;
    server.serve("/broken", broken);
    HttpAnswer stalled = broken;
    stalled.kind = HttpAnswer::Kind::Stall;
    server.serve("/stalled", stalled);
    HttpAnswer moved;
    moved.status = 302;
    moved.location = "/large";
    server.serve("/moved", moved);

    FetchLimits limits;
    limits.maxBodyBytes = 4 * 1024 * 1024;
    limits.transferTimeoutMs = 20000;
    limits.stallTimeoutMs = 400;
    HttpUrlFetcher fetcher(limits);

    // Larger than one read, in several pieces, byte for byte; the end
    // brings the status and no bytes.
    for (const char *path : {"/large", "/moved"}) {
        const PieceFetch whole = fetchPieces(fetcher, server.url(path));
        EXPECT_TRUE(whole.end.ok()) << path << " " << whole.end.failure.toStdString();
        EXPECT_EQ(whole.end.status, 200);
        EXPECT_TRUE(whole.end.bytes.isEmpty());
        EXPECT_GT(whole.pieces, 1);
        EXPECT_TRUE(whole.joined == large) << path;
    }

    // A body that breaks off or stalls fails at the end, whatever came first;
    // the stall is noticed long before the transfer limit.
    const PieceFetch cut = fetchPieces(fetcher, server.url("/broken"));
    EXPECT_FALSE(cut.end.received);
    EXPECT_EQ(cut.joined, large.left(100000));
    QElapsedTimer clock;
    clock.start();
    const PieceFetch stall = fetchPieces(fetcher, server.url("/stalled"));
    EXPECT_FALSE(stall.end.received);
    EXPECT_TRUE(stall.end.failure.contains("nothing new")) << stall.end.failure.toStdString();
    EXPECT_LT(clock.elapsed(), 5000);

    // An error page's body is not handed over.
    const PieceFetch missing = fetchPieces(fetcher, server.url("/missing"));
    EXPECT_TRUE(missing.end.received);
    EXPECT_EQ(missing.end.status, 404);
    EXPECT_EQ(missing.pieces, 0);

    // The receiver may stop the body; that is a failure.
    const PieceFetch stopped = fetchPieces(fetcher, server.url("/large"), [](QByteArrayView) { return false; });
    EXPECT_FALSE(stopped.end.received);
    EXPECT_EQ(stopped.pieces, 1);

    // Too large a body fails once it passes the bound, kept or not.
    FetchLimits small = limits;
    small.maxBodyBytes = 1024 * 1024;
    HttpUrlFetcher bounded(small);
    HttpAnswer unannounced = HttpAnswer::text(large);
    unannounced.sendLength = false;
    server.serve("/unannounced", unannounced);
    for (const char *path : {"/large", "/unannounced"}) {
        const PieceFetch over = fetchPieces(bounded, server.url(path));
        EXPECT_FALSE(over.end.received) << path;
        EXPECT_LE(over.joined.size(), small.maxBodyBytes) << path;
    }
}

TEST(HttpUrlFetcher, FetchInPiecesReportsNothingOnceItsContextIsGone)
{
    LocalHttpServer server;
    ASSERT_TRUE(server.listening());
    HttpAnswer slow = HttpAnswer::text(QByteArray(200000, 'x'));
    slow.splitAt = 1000;
    slow.splitDelayMs = 300;
    server.serve("/slow", slow);

    HttpUrlFetcher fetcher;
    int pieces = 0;
    bool done = false;
    auto context = std::make_unique<QObject>();
    fetcher.fetchInPieces(
        server.url("/slow"), context.get(),
        [&](QByteArrayView) {
            ++pieces;
            context.reset(); // gone after the first piece
            return true;
        },
        [&](UrlBody) { done = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return pieces > 0; }, 5000));
    QTest::qWait(800);
    EXPECT_EQ(pieces, 1);
    EXPECT_FALSE(done);
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.openConnections() == 0; }, 5000));
}
