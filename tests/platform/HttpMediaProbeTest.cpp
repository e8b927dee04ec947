// The HTTP probe against a local server: media, pages, errors and silence,
// HLS playlists followed to their segments, a source's own headers, and
// connections closed when a probe is dropped.
#include "platform/ConnectionCheck.h"
#include "platform/HttpMediaProbe.h"

#include "support/LocalHttpServer.h"
#include "support/TestClips.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

using namespace kestova;
using kestova::test::HttpAnswer;
using kestova::test::LocalHttpServer;
using Verdict = HttpProbeResult::Verdict;

namespace {

// What one probe reported, and how many milliseconds after start() the report came; result stays
// empty when no report arrived within the wait.
struct Probed
{
    std::optional<HttpProbeResult> result;
    qint64 ms = 0;
};

// Runs a single probe to its report by spinning the event loop here. The probe lives on this
// function's stack, so it is destroyed on return, whether it reported or the wait ran out, and any
// connection it still held goes with it.
Probed probe(const QString &url, RequestHeaders headers = {}, HttpProbeBounds bounds = {})
{
    HttpMediaProbe probe(url, std::move(headers), bounds);
    Probed probed;
    QElapsedTimer clock;
    clock.start();
    probe.start([&](HttpProbeResult result) {
        probed.result = std::move(result);
        probed.ms = clock.elapsed();
    });
    // The report must come later from the event loop, never synchronously from start(); a callback
    // run inside start() would already have filled the result here.
    EXPECT_FALSE(probed.result) << "reported inside start()";
    // The wait is three times the bounds' network timeout, which leaves room past one full bound.
    // With quick() that is 2100 ms, three times 700.
    EXPECT_TRUE(QTest::qWaitFor([&] { return probed.result.has_value(); }, 3 * bounds.networkTimeoutMs))
        << "no report from " << url.toStdString();
    return probed;
}

// Bounds with a 700 ms network timeout so the cases with a silent server end quickly; every other
// bound keeps its default.
HttpProbeBounds quick()
{
    HttpProbeBounds bounds;
    bounds.networkTimeoutMs = 700;
    return bounds;
}

// Defaults to the MPEG-TS type; passing another type lets a case check whether the probe goes by
// the bytes or by the label.
HttpAnswer stream(const QByteArray &bytes, const QByteArray &type = "video/mp2t")
{
    HttpAnswer answer = HttpAnswer::text(bytes, type);
    answer.sendLength = false; // a live stream: no length, the close ends it
    return answer;
}

// An error status with an HTML body; in the cases below each such answer is expected as Dead with
// BodyKind::Unknown, so the status decides, not the body.
HttpAnswer status(int code, const QByteArray &body = "error")
{
    HttpAnswer answer = HttpAnswer::text(body, "text/html");
    answer.status = code;
    return answer;
}

// Playlist text served under the HLS media type, as the HLS cases below need.
HttpAnswer playlist(const QByteArray &text)
{
    return HttpAnswer::text(text, "application/vnd.apple.mpegurl");
}

// Turns a verdict into its name so a failing EXPECT_STREQ prints words rather than enum numbers;
// the trailing return covers a value outside the three enumerators.
const char *verdictName(Verdict v)
{
    switch (v) {
    case Verdict::Media: return "Media";
    case Verdict::Dead: return "Dead";
    case Verdict::Undecided: return "Undecided";
    }
    return "?";
}

// Each test gets a fresh local server and temporary directory; SetUp encodes a real clip into the
// directory so media answers carry bytes a probe can recognise.
class HttpMediaProbeTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.listening());
        ASSERT_TRUE(dir.isValid());
        QString error;
        // The clip is encoded with MPEG-2 video and MP2 audio into an MPEG-TS container; if
        // encoding fails the error text is printed and the test stops.
        const auto clip = test::makeClip(dir.filePath("clip.ts"), {"-c:v", "mpeg2video", "-c:a", "mp2", "-f", "mpegts"},
                                         1, &error);
        ASSERT_TRUE(clip) << error.toStdString();
        ts = *clip;
    }

    LocalHttpServer server;
    QTemporaryDir dir;
    QByteArray ts;
};

} // namespace

TEST_F(HttpMediaProbeTest, WhatAnAnswerSaysOfItsSource)
{
    // A fixed seed gives the same garbage bytes on every run, so the Undecided case on it cannot
    // vary between runs.
    QRandomGenerator random(11);
    QByteArray garbage(50000, Qt::Uninitialized);
    for (char &b : garbage)
        b = char(random.bounded(256));
    HttpAnswer never;
    never.kind = HttpAnswer::Kind::Never;
    // A raw answer whose status line is not HTTP; the case below expects NoHttpAnswer with status
    // 0 and leaves the stream to the player.
    HttpAnswer icy;
    icy.kind = HttpAnswer::Kind::Raw;
    icy.body = "ICY 200 OK\r\n\r\n" + ts;

    server.serve("/live.ts", stream(ts));
    server.serve("/mislabelled", stream(ts, "text/html"));
    server.serve("/page", HttpAnswer::text("<html><body>Please log in</body></html>", "text/html"));
    server.serve("/empty", HttpAnswer::text("", "video/mp2t"));
    server.serve("/missing", status(404));
    server.serve("/forbidden", status(403));
    server.serve("/busy", status(503));
    server.serve("/broken", status(500));
    server.serve("/never", never);
    server.serve("/garbage", stream(garbage, "video/mp2t"));
    server.serve("/icy", icy);
    server.serve("/list.m3u", HttpAnswer::text("#EXTM3U\n#EXTINF:-1,x\nhttp://h/x.ts\n", "audio/x-mpegurl"));

    struct Case
    {
        const char *what;
        QString url;
        Verdict verdict;
        FetchFailure failure;
        int status;
        BodyKind body;
    };
    // A port with nothing listening, so the connection is refused at once rather than left to run
    // into the timeout.
    const QString refused = QStringLiteral("http://127.0.0.1:%1/live.ts").arg(test::closedPort());
    // Status 0 in these cases means no HTTP status line came back at all: a refusal, a silence, a
    // non-HTTP answer or an address that is not HTTP.
    const Case cases[] = {
        {"a live TS", server.url("/live.ts"), Verdict::Media, FetchFailure::None, 200, BodyKind::Media},
        {"a stream labelled as a page", server.url("/mislabelled"), Verdict::Media, FetchFailure::None, 200,
         BodyKind::Media},
        {"a login page", server.url("/page"), Verdict::Dead, FetchFailure::None, 200, BodyKind::Text},
        {"an empty answer", server.url("/empty"), Verdict::Dead, FetchFailure::None, 200, BodyKind::Empty},
        {"404", server.url("/missing"), Verdict::Dead, FetchFailure::None, 404, BodyKind::Unknown},
        {"403", server.url("/forbidden"), Verdict::Dead, FetchFailure::None, 403, BodyKind::Unknown},
        {"503", server.url("/busy"), Verdict::Dead, FetchFailure::None, 503, BodyKind::Unknown},
        {"500", server.url("/broken"), Verdict::Dead, FetchFailure::None, 500, BodyKind::Unknown},
        {"refused", refused, Verdict::Dead, FetchFailure::Refused, 0, BodyKind::Unknown},
        {"accepts and never answers", server.url("/never"), Verdict::Dead, FetchFailure::TimedOut, 0,
         BodyKind::Unknown},
        {"garbage: left to the player", server.url("/garbage"), Verdict::Undecided, FetchFailure::None, 200,
         BodyKind::Unknown},
        {"an ICY answer: left to the player", server.url("/icy"), Verdict::Undecided, FetchFailure::NoHttpAnswer, 0,
         BodyKind::Unknown},
        {"a plain M3U: left to the player", server.url("/list.m3u"), Verdict::Undecided, FetchFailure::None, 200,
         BodyKind::Playlist},
        {"not an HTTP address", "rtsp://127.0.0.1/x", Verdict::Dead, FetchFailure::Other, 0, BodyKind::Unknown},
    };
    // The same quick bounds serve every case, so each probe's time can be checked against one
    // bound.
    const HttpProbeBounds bounds = quick();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const Probed p = probe(c.url, {}, bounds);
        // Without a result the remaining checks would dereference an empty optional, so the case
        // stops here.
        ASSERT_TRUE(p.result);
        // The probe's detail text is printed on a wrong verdict to show what the probe saw.
        EXPECT_STREQ(verdictName(p.result->verdict), verdictName(c.verdict)) << p.result->detail.toStdString();
        // Enums are compared as ints so a failure prints a number gtest can show.
        EXPECT_EQ(int(p.result->failure), int(c.failure));
        EXPECT_EQ(p.result->status, c.status);
        EXPECT_EQ(int(p.result->body), int(c.body));
        // Each within one network bound, with room for a loaded machine.
        EXPECT_LT(p.ms, bounds.networkTimeoutMs + 2000);
    }
    // A refusal and an error status come at once, not at the bound.
    EXPECT_LT(probe(refused, {}, HttpProbeBounds{}).ms, 3000);
    // With default bounds a silent server would take the whole network timeout; finishing under 3
    // s shows a refusal and a 404 end the probe without waiting for that bound.
    EXPECT_LT(probe(server.url("/missing"), {}, HttpProbeBounds{}).ms, 3000);
    // Every probe above has been destroyed by now, so the server must see each of its connections
    // closed.
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.openConnections() == 0; }, 5000));
}

TEST_F(HttpMediaProbeTest, HlsIsFollowedToTheSegmentAPlayerStartsWith)
{
    // A master with its variant one folder down, both behind a redirect;
    // the variant's segments relative to it.
    HttpAnswer moved;
    moved.status = 302;
    moved.location = "/cdn/chan/master.m3u8";
    // The first address only redirects; the master and variant addresses below resolve against the
    // redirect's target, not against the first address.
    server.serve("/chan.m3u8", moved);
    server.serve("/cdn/chan/master.m3u8",
                 playlist("#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=900000\nlow/index.m3u8?t=1\n"
                          "#EXT-X-STREAM-INF:BANDWIDTH=3000000\nhigh/index.m3u8\n"));
    server.serve("/cdn/chan/low/index.m3u8",
                 playlist("#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXT-X-MEDIA-SEQUENCE:7\n#EXTINF:1,\ns7.ts\n"
                          "#EXTINF:1,\ns8.ts\n#EXTINF:1,\ns9.ts\n#EXTINF:1,\ns10.ts\n"));
    // Only s8 is served. The request list below shows the low variant, listed first, is the one
    // followed with its query string kept, and s8, the second of the four segments listed, is the
    // only segment asked for.
    server.serve("/cdn/chan/low/s8.ts", stream(ts));

    // These headers must reach every request, the redirect and both playlists included, as the
    // loop over the request heads checks.
    RequestHeaders headers;
    headers.userAgent = "okhttp/3.12";
    headers.referrer = "http://portal.example/";
    // Quick bounds keep a failure here from waiting out the default timeout.
    const Probed p = probe(server.url("/chan.m3u8"), headers, quick());
    ASSERT_TRUE(p.result);
    EXPECT_STREQ(verdictName(p.result->verdict), "Media") << p.result->detail.toStdString();
    EXPECT_EQ(p.result->lastUrl, server.url("/cdn/chan/low/s8.ts"));
    const QStringList asked{"GET /chan.m3u8 HTTP/1.1", "GET /cdn/chan/master.m3u8 HTTP/1.1",
                            "GET /cdn/chan/low/index.m3u8?t=1 HTTP/1.1", "GET /cdn/chan/low/s8.ts HTTP/1.1"};
    EXPECT_EQ(server.requestLines(), asked);
    for (const QString &head : server.requestHeads()) {
        EXPECT_TRUE(head.contains("User-Agent: okhttp/3.12")) << head.toStdString();
        EXPECT_TRUE(head.contains("Referer: http://portal.example/")) << head.toStdString();
    }
}

TEST_F(HttpMediaProbeTest, HlsWhoseMediaIsNotThere)
{
    QByteArray longMaster = "#EXTM3U\n";
    for (int i = 0; i < 60; ++i)
        longMaster += "#EXT-X-MEDIA:TYPE=AUDIO,GROUP-ID=\"aac\",NAME=\"track " + QByteArray::number(i)
                      + "\",LANGUAGE=\"zh\",URI=\"audio/" + QByteArray::number(i) + ".m3u8\"\n";
    longMaster += "#EXT-X-STREAM-INF:BANDWIDTH=1\nv/index.m3u8\n";
    // The master must be longer than the default sniff so its variant line lies past the first
    // bytes read; the count at the end shows the probe then asks for it again to read it whole.
    ASSERT_GT(longMaster.size(), HttpProbeBounds{}.sniffBytes);
    server.serve("/long/master.m3u8", playlist(longMaster));
    server.serve("/long/v/index.m3u8", playlist("#EXTM3U\n#EXTINF:1,\na.ts\n#EXT-X-ENDLIST\n"));
    server.serve("/long/v/a.ts", stream(ts));

    // No a.ts is served under /gone, so the segment request gets 404 and the case expects Dead
    // with that status.
    server.serve("/gone/index.m3u8", playlist("#EXTM3U\n#EXTINF:1,\na.ts\n#EXT-X-ENDLIST\n"));
    server.serve("/page/index.m3u8", playlist("#EXTM3U\n#EXTINF:1,\na.ts\n#EXT-X-ENDLIST\n"));
    server.serve("/page/a.ts", HttpAnswer::text("<html>expired</html>", "text/html"));
    server.serve("/keyed/index.m3u8",
                 playlist("#EXTM3U\n#EXT-X-KEY:METHOD=AES-128,URI=\"k\"\n#EXTINF:1,\na.ts\n#EXT-X-ENDLIST\n"));
    // b.m3u8 names c.m3u8, which is never served; the counts at the end show the probe stops at
    // the second master without asking for the third.
    server.serve("/nested/a.m3u8", playlist("#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=1\nb.m3u8\n"));
    server.serve("/nested/b.m3u8", playlist("#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=1\nc.m3u8\n"));
    // A live playlist with a target duration but no segment listed yet.
    server.serve("/empty/index.m3u8", playlist("#EXTM3U\n#EXT-X-TARGETDURATION:2\n"));
    server.serve("/other/index.m3u8", playlist("#EXTM3U\n#EXTINF:1,\nrtmp://127.0.0.1/a\n#EXT-X-ENDLIST\n"));

    struct Case
    {
        const char *what;
        QString path;
        Verdict verdict;
        int status;
        BodyKind body;
    };
    // The expected status and body kind are those of the last answer the probe looked at: for the
    // gone segment the segment's 404, not the playlist's 200.
    const Case cases[] = {
        {"a master longer than the sniff is read whole", "/long/master.m3u8", Verdict::Media, 200, BodyKind::Media},
        {"a segment that is gone", "/gone/index.m3u8", Verdict::Dead, 404, BodyKind::Unknown},
        {"a segment that is a page", "/page/index.m3u8", Verdict::Dead, 200, BodyKind::Text},
        {"encrypted segments: left to the player", "/keyed/index.m3u8", Verdict::Undecided, 200,
         BodyKind::HlsPlaylist},
        {"masters nested in masters: left to the player", "/nested/a.m3u8", Verdict::Undecided, 200,
         BodyKind::HlsPlaylist},
        {"no segment yet: left to the player", "/empty/index.m3u8", Verdict::Undecided, 200,
         BodyKind::HlsPlaylist},
        {"a segment not on HTTP: left to the player", "/other/index.m3u8", Verdict::Undecided, 200,
         BodyKind::HlsPlaylist},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const Probed p = probe(server.url(c.path), {}, quick());
        ASSERT_TRUE(p.result);
        EXPECT_STREQ(verdictName(p.result->verdict), verdictName(c.verdict)) << p.result->detail.toStdString();
        EXPECT_EQ(p.result->status, c.status);
        EXPECT_EQ(int(p.result->body), int(c.body));
    }
    // The long master was asked for twice: sniffed, then read whole.
    EXPECT_EQ(server.requestsFor("/long/master.m3u8"), 2);
    EXPECT_EQ(server.requestsFor("/nested/b.m3u8"), 1);
    EXPECT_EQ(server.requestsFor("/nested/c.m3u8"), 0);
}

// A probe dropped while its server is silent hangs up at once and never
// reports.
TEST_F(HttpMediaProbeTest, ADroppedProbeClosesItsConnections)
{
    // A server that accepts and never answers, used both as a direct target and as the segment
    // behind a playlist.
    HttpAnswer never;
    never.kind = HttpAnswer::Kind::Never;
    server.serve("/never", never);
    server.serve("/hls/index.m3u8", playlist("#EXTM3U\n#EXTINF:1,\nseg.ts\n#EXT-X-ENDLIST\n"));
    server.serve("/hls/seg.ts", never);

    int reports = 0;
    {
        // The probes live only inside this block; leaving it destroys all three while each is
        // still waiting on its server.
        std::vector<std::unique_ptr<HttpMediaProbe>> probes;
        for (const QString path : {"/never", "/never", "/hls/index.m3u8"}) {
            probes.push_back(std::make_unique<HttpMediaProbe>(server.url(path), RequestHeaders{}));
            probes.back()->start([&](HttpProbeResult) { ++reports; });
        }
        // Waiting for the segment request makes sure the HLS probe is past its playlist, so
        // dropping it tests a connection opened part-way through a probe.
        ASSERT_TRUE(QTest::qWaitFor([&] { return server.requestsFor("/hls/seg.ts") == 1; }, 5000));
        // Three open connections, one per probe, so the HLS probe holds only its segment
        // connection when the block ends.
        ASSERT_TRUE(QTest::qWaitFor([&] { return server.openConnections() == 3; }, 5000));
    }
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.openConnections() == 0; }, 5000));
    // The connections must close right after the drop, in under two seconds, not when a network
    // bound runs out.
    EXPECT_LT(clock.elapsed(), 2000);
    // The extra wait gives any queued callback a chance to run; none may, since a dropped probe
    // never reports.
    QTest::qWait(200);
    EXPECT_EQ(reports, 0);
}

// A connection alone: taken and hung up at once, or refused.
TEST(ConnectionCheck, TakenOrRefused)
{
    LocalHttpServer server;
    ASSERT_TRUE(server.listening());
    struct Case
    {
        quint16 port;
        FetchFailure result;
    };
    for (const Case &c : {Case{server.port(), FetchFailure::None}, Case{test::closedPort(), FetchFailure::Refused}}) {
        SCOPED_TRACE(c.port);
        std::optional<FetchFailure> result;
        ConnectionCheck check(QStringLiteral("127.0.0.1"), c.port, 5000);
        check.start([&](FetchFailure r) { result = r; });
        // As with the probe, the result must not be given inside start().
        EXPECT_FALSE(result);
        ASSERT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 5000));
        EXPECT_EQ(int(*result), int(c.result));
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.openConnections() == 0; }, 5000));
    // The check only connects and hangs up, so the server never sees a request line.
    EXPECT_TRUE(server.requestLines().isEmpty()); // nothing was asked
}
