// Sources probed as the players would open them: the HTTP answer's first
// bytes, the real libmpv's muted open for everything else, each failure in
// the players' classes, and every connection closed when a probe is dropped.
#include "engine/MpvHandleManager.h"
#include "engine/SourceProbe.h"

#include "support/LocalHttpServer.h"
#include "support/RandomBytes.h"
#include "support/TestClips.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <optional>

using namespace kestova;
using kestova::test::randomBytes;
using kestova::test::HttpAnswer;
using kestova::test::LocalHttpServer;

namespace {

// A live verdict becomes the name "alive", so an expected nullopt and a live result compare equal
// as strings, and a mismatch prints two readable names.
const char *failureName(std::optional<MediaFailure> failure)
{
    return failure ? mediaFailureName(*failure) : "alive";
}

QString headerIn(const QString &head, const QString &name)
{
    // Each line of the raw request head is split at its first colon; the name before it is
    // compared without case, and everything after it is trimmed and returned whole, so "Cookie:
    // a=b" gives "a=b". A missing header gives an empty string.
    for (const QString &line : head.split(QStringLiteral("\r\n"))) {
        if (line.section(u':', 0, 0).compare(name, Qt::CaseInsensitive) == 0)
            return line.section(u':', 1).trimmed();
    }
    return {};
}

// Short network bounds, so the silent servers end the tests quickly.
SourceProbeConfig quickConfig(const QString &baseDirectory = {})
{
    // Both bounds are the same 1.5 s, one in seconds and one in milliseconds; the silent-server
    // test expects TimedOut no earlier than 1400 ms.
    SourceProbeConfig config;
    config.engine.networkTimeoutSeconds = 1.5;
    config.http.networkTimeoutMs = 1500;
    config.baseDirectory = baseDirectory;
    return config;
}

struct Outcome
{
    std::optional<ProbeVerdict> verdict;
    // Milliseconds from the call to probe() until the verdict callback ran.
    qint64 ms = 0;
};

Outcome probeOnce(SourceProbeService &service, const ProbeRequest &request)
{
    Outcome outcome;
    QElapsedTimer clock;
    clock.start();
    // The probe stays in a local until the wait ends; the dropped-probe test shows that destroying
    // it ends the probe with no report.
    auto probe = service.probe(request, [&](ProbeVerdict verdict) {
        outcome.verdict = std::move(verdict);
        outcome.ms = clock.elapsed();
    });
    // The verdict must come later, from the event loop, never from within probe() itself.
    EXPECT_FALSE(outcome.verdict) << "reported inside probe()";
    // qWaitFor keeps the event loop running for up to 20 s, so the callback can be delivered while
    // the test waits.
    EXPECT_TRUE(QTest::qWaitFor([&] { return outcome.verdict.has_value(); }, 20000))
        << "no verdict for " << request.address.toStdString();
    return outcome;
}

class SourceProbeTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.listening());
        ASSERT_TRUE(dir.isValid());
        QString error;
        const auto clip = test::makeClip(dir.filePath("clip.ts"), {"-c:v", "mpeg2video", "-c:a", "mp2", "-f", "mpegts"},
                                         2, &error);
        ASSERT_TRUE(clip) << error.toStdString();
        // The TS bytes are kept to serve them again over HTTP, as /live.ts and behind the ICY
        // status line.
        ts = *clip;
        const auto mp4 = test::makeClip(dir.filePath("clip.mp4"),
                                        {"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-c:a", "aac"},
                                        1, &error);
        ASSERT_TRUE(mp4) << error.toStdString();
        QFile garbage(dir.filePath("garbage.ts"));
        ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
        garbage.write(randomBytes(5, 100000));
        garbage.close();

        HttpAnswer live = HttpAnswer::text(ts, "video/mp2t");
        // Without a Content-Length the answer looks like an endless live stream.
        live.sendLength = false;
        server.serve("/live.ts", live);
        server.serve("/clip.mp4", HttpAnswer::text(*mp4, "video/mp4"));
        server.serve("/page", HttpAnswer::text("<html><body>no such channel</body></html>", "text/html"));
        HttpAnswer missing = HttpAnswer::text("not here", "text/plain");
        missing.status = 404;
        server.serve("/missing", missing);
        // The busy answer copies the 404's body and type and changes only the status.
        HttpAnswer busy = missing;
        busy.status = 503;
        server.serve("/busy", busy);
        HttpAnswer never;
        // The server accepts the connection but never answers; this is the silent server the
        // timeouts are measured against.
        never.kind = HttpAnswer::Kind::Never;
        server.serve("/never", never);
        server.serve("/garbage", HttpAnswer::text(randomBytes(9, 100000), "video/mp2t"));
        HttpAnswer icy;
        // A raw answer is sent byte for byte, so the status line is "ICY 200 OK" instead of an
        // HTTP/1.x one.
        icy.kind = HttpAnswer::Kind::Raw;
        icy.body = "ICY 200 OK\r\nicy-name: test radio\r\ncontent-type: video/mp2t\r\n\r\n" + ts;
        server.serve("/icy", icy);
        // The list names /live.ts on the same server, so the engine has to follow one playlist
        // entry.
        server.serve("/list.m3u", HttpAnswer::text("#EXTM3U\n#EXTINF:-1,live\n" + server.url("/live.ts").toUtf8() + "\n",
                                                   "audio/x-mpegurl"));
    }

    LocalHttpServer server;
    QTemporaryDir dir;
    QByteArray ts;
};

} // namespace

TEST(HttpProbeFailure, AnAnswersVerdictInThePlayersClasses)
{
    // Each case pairs an HTTP probe result with the failure class the players would report; 403,
    // 410 and 500 all count as NotFound, and a 302 that is still left counts as Other.
    struct Case
    {
        const char *what;
        HttpProbeResult result;
        MediaFailure failure;
    };
    auto net = [](FetchFailure f) {
        HttpProbeResult r;
        r.failure = f;
        return r;
    };
    auto status = [](int s) {
        HttpProbeResult r;
        r.status = s;
        return r;
    };
    // The status is set to 200 so that only the body's kind decides the verdict.
    auto body = [](BodyKind b) {
        HttpProbeResult r;
        r.status = 200;
        r.body = b;
        return r;
    };
    const Case cases[] = {
        {"host unknown", net(FetchFailure::HostNotFound), MediaFailure::HostUnknown},
        {"refused", net(FetchFailure::Refused), MediaFailure::Refused},
        {"silent", net(FetchFailure::TimedOut), MediaFailure::TimedOut},
        {"closed without an answer", net(FetchFailure::NoHttpAnswer), MediaFailure::Other},
        {"TLS and the like", net(FetchFailure::Other), MediaFailure::Other},
        {"busy", status(503), MediaFailure::ServerBusy},
        {"not found", status(404), MediaFailure::NotFound},
        {"forbidden", status(403), MediaFailure::NotFound},
        {"gone", status(410), MediaFailure::NotFound},
        {"server error", status(500), MediaFailure::NotFound},
        {"too many redirects", status(302), MediaFailure::Other},
        {"a page", body(BodyKind::Text), MediaFailure::UnrecognisedFormat},
        {"nothing", body(BodyKind::Empty), MediaFailure::UnrecognisedFormat},
    };
    for (const Case &c : cases)
        EXPECT_STREQ(mediaFailureName(httpProbeFailure(c.result)), mediaFailureName(c.failure)) << c.what;
}

TEST_F(SourceProbeTest, EachSourceAsThePlayersWouldOpenIt)
{
    // Nothing listens on this port, so every scheme's connection is refused; all the refusal cases
    // share it.
    const quint16 closed = test::closedPort();
    const auto closedUrl = [&](const char *scheme) {
        return QStringLiteral("%1://127.0.0.1:%2/live").arg(QLatin1String(scheme)).arg(closed);
    };
    struct Case
    {
        const char *what;
        QString address;
        std::optional<MediaFailure> failure; // none: alive
        // The refused and local cases never reach the server; the ICY case is not counted either.
        int requests;                        // to the test server for the path; -1: not counted
    };
    const Case cases[] = {
        // Decided by the HTTP answer alone: one request.
        {"a live TS", server.url("/live.ts"), std::nullopt, 1},
        {"an MP4 file", server.url("/clip.mp4"), std::nullopt, 1},
        {"a page", server.url("/page"), MediaFailure::UnrecognisedFormat, 1},
        {"404", server.url("/missing"), MediaFailure::NotFound, 1},
        {"503", server.url("/busy"), MediaFailure::ServerBusy, 1},
        {"HTTP refused", closedUrl("http"), MediaFailure::Refused, -1},
        {"HTTP silent", server.url("/never"), MediaFailure::TimedOut, 1},
        // Left to the engine's open: the engine asks again.
        {"garbage", server.url("/garbage"), MediaFailure::UnrecognisedFormat, 2},
        {"an ICY server", server.url("/icy"), std::nullopt, -1},
        {"a plain M3U list of a live TS", server.url("/list.m3u"), std::nullopt, 2},
        // Other schemes: the engine's open alone.
        {"RTSP refused", closedUrl("rtsp"), MediaFailure::Refused, -1},
        {"RTMP refused", closedUrl("rtmp"), MediaFailure::Refused, -1},
        {"MMS over HTTP refused", closedUrl("mmsh"), MediaFailure::Refused, -1},
        // Local files, as the players read them.
        {"a local clip", dir.filePath("clip.ts"), std::nullopt, -1},
        {"a local clip by a relative path", "clip.mp4", std::nullopt, -1},
        {"a local file of no format", dir.filePath("garbage.ts"), MediaFailure::UnrecognisedFormat, -1},
        {"a local file that is not there", dir.filePath("gone.ts"), MediaFailure::NotFound, -1},
        {"a pseudo-protocol the players refuse", "av://lavfi:testsrc", MediaFailure::UnrecognisedFormat, -1},
    };
    // The base directory is the temporary one, so the relative "clip.mp4" resolves to the clip
    // made in SetUp.
    SourceProbeService service(quickConfig(dir.path()));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = QUrl(c.address).path();
        // Requests add up on the shared server across the cases, so the count is taken as a
        // difference over each probe.
        const int before = server.requestsFor(path);
        const Outcome outcome = probeOnce(service, {c.address, {}});
        ASSERT_TRUE(outcome.verdict);
        const std::optional<MediaFailure> found =
            outcome.verdict->alive ? std::nullopt : std::optional(outcome.verdict->failure);
        EXPECT_STREQ(failureName(found), failureName(c.failure)) << outcome.verdict->detail.toStdString();
        if (c.requests >= 0) {
            EXPECT_EQ(server.requestsFor(path) - before, c.requests);
        }
    }
    // After all the verdicts, no connection may stay open on the server.
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.openConnections() == 0; }, 5000));
}

// A refusal is known at once; a silent server at the network bound, not
// before and not long after.
TEST_F(SourceProbeTest, DeadSourcesWithinTheirBounds)
{
    SourceProbeService service(quickConfig());
    const QString refused = QStringLiteral("http://127.0.0.1:%1/x").arg(test::closedPort());
    const QString rtspRefused = QStringLiteral("rtsp://127.0.0.1:%1/x").arg(test::closedPort());
    for (const QString &address : {refused, rtspRefused, server.url("/missing")}) {
        SCOPED_TRACE(address.toStdString());
        // Refusals and a 404 are known without waiting for the 1.5 s bound to run out.
        EXPECT_LT(probeOnce(service, {address, {}}).ms, 3000);
    }
    // The silent server answers neither HTTP nor RTSP.
    const QString silentRtsp = QStringLiteral("rtsp://127.0.0.1:%1/never").arg(server.port());
    // The silent answer is registered under the full rtsp URL on the HTTP server's port, so an
    // RTSP client also gets no reply.
    server.serve(silentRtsp, [] {
        HttpAnswer never;
        never.kind = HttpAnswer::Kind::Never;
        return never;
    }());
    for (const QString &address : {server.url("/never"), silentRtsp}) {
        SCOPED_TRACE(address.toStdString());
        const Outcome outcome = probeOnce(service, {address, {}});
        ASSERT_TRUE(outcome.verdict);
        EXPECT_FALSE(outcome.verdict->alive);
        EXPECT_STREQ(mediaFailureName(outcome.verdict->failure), mediaFailureName(MediaFailure::TimedOut))
            << outcome.verdict->detail.toStdString();
        // The lower limit sits just under the 1.5 s bound to allow for timer slack; the upper
        // limit gives 8 s of margin for a loaded machine.
        EXPECT_GE(outcome.ms, 1400);
        EXPECT_LT(outcome.ms, 1500 + 8000);
    }
}

// The source's own user agent, referrer and headers go with the HTTP probe
// and with the engine's open after it.
TEST_F(SourceProbeTest, TheSourcesOwnHeadersGoWithBothOpens)
{
    SourceProbeService service(quickConfig());
    ProbeRequest request{server.url("/garbage"), {}};
    // The user agent and the token hold commas; the checks require each to arrive whole, not split
    // at the comma.
    request.headers.userAgent = "Mozilla/5.0 (Linux; Android 9) box,1";
    request.headers.referrer = "http://portal.example/live/";
    request.headers.others = {{"X-Token", "t,1"}, {"Cookie", "a=b"}};
    const Outcome outcome = probeOnce(service, request);
    ASSERT_TRUE(outcome.verdict);
    // /garbage is asked for twice, once by the HTTP probe and once by the engine's open, and both
    // heads must carry the source's headers.
    ASSERT_EQ(server.requestHeads().size(), 2);
    for (const QString &head : server.requestHeads()) {
        SCOPED_TRACE(head.toStdString());
        EXPECT_EQ(headerIn(head, "User-Agent"), request.headers.userAgent);
        EXPECT_EQ(headerIn(head, "Referer"), request.headers.referrer);
        EXPECT_EQ(headerIn(head, "X-Token"), "t,1");
        EXPECT_EQ(headerIn(head, "Cookie"), "a=b");
    }
}

// Dropping probes hangs up on every server at once, while the window's
// thread never waits for them.
TEST_F(SourceProbeTest, DroppedProbesCloseEveryConnectionWithoutHoldingTheThread)
{
    const QString silentRtsp = QStringLiteral("rtsp://127.0.0.1:%1/never").arg(server.port());
    HttpAnswer never;
    never.kind = HttpAnswer::Kind::Never;
    server.serve(silentRtsp, never);
    SourceProbeConfig config;
    // With a 10 s engine bound, none of the probes ends by itself during the test, so any report
    // would have to come from the drop.
    config.engine.networkTimeoutSeconds = 10;
    SourceProbeService service(config);

    qint64 longestGap = 0;
    QElapsedTimer sinceTick;
    sinceTick.start();
    QTimer ticks;
    ticks.setInterval(10);
    // A 10 ms timer on this thread records the longest gap between its ticks; a long gap means
    // this thread was held up.
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        longestGap = std::max(longestGap, sinceTick.restart());
    });
    ticks.start();

    int reports = 0;
    {
        // The probes live only in this block; leaving it destroys all four together.
        std::vector<std::unique_ptr<SourceProbe>> probes;
        for (const QString &address : {server.url("/never"), server.url("/never"), silentRtsp, silentRtsp})
            probes.push_back(service.probe({address, {}}, [&](ProbeVerdict) { ++reports; }));
        // The drop happens only after all four connections are open, plus 300 ms more, so each
        // probe is mid-open when it is destroyed.
        ASSERT_TRUE(QTest::qWaitFor([&] { return server.openConnections() == 4; }, 10000));
        QTest::qWait(300);
    }
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.openConnections() == 0; }, 5000));
    // Every connection must be closed within 2 s of the drop.
    EXPECT_LT(clock.elapsed(), 2000);
    // The extra 200 ms gives a late callback time to arrive; none may.
    QTest::qWait(200);
    EXPECT_EQ(reports, 0);
    // Opening, waiting and tearing down happened on other threads; a loaded
    // machine may still hold this one back for a moment.
    EXPECT_LT(longestGap, 1000);
}

// libmpv hands FFmpeg's log lines (which name a refusal) to the first
// libmpv player of the process alone. With a player started before the
// probes, as in the program, a refused stream server is still known as one.
TEST_F(SourceProbeTest, RefusalsAreKnownWhileAPlayerTakesFfmpegsLines)
{
    MpvEngineConfig playerConfig;
    // The player has no video and a null audio output, so it can start without a window or a sound
    // device.
    playerConfig.video = MpvEngineConfig::Video::None;
    playerConfig.audioOutput = QStringLiteral("null");
    MpvHandleManager player(playerConfig);
    // The player starts before the probes, so it is the first libmpv player of the process.
    ASSERT_TRUE(player.ensureStarted());

    SourceProbeService service(quickConfig());
    const quint16 closed = test::closedPort();
    // Plain mms is checked here along with the three schemes from the earlier table.
    for (const char *scheme : {"rtsp", "rtmp", "mmsh", "mms"}) {
        SCOPED_TRACE(scheme);
        const Outcome outcome = probeOnce(service, {QStringLiteral("%1://127.0.0.1:%2/live").arg(scheme).arg(closed), {}});
        ASSERT_TRUE(outcome.verdict);
        EXPECT_STREQ(failureName(outcome.verdict->failure), mediaFailureName(MediaFailure::Refused))
            << outcome.verdict->detail.toStdString();
        EXPECT_LT(outcome.ms, 3000);
    }
}
