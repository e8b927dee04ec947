// Held connections against a local server, without a player: which answers
// are kept for a player and which are not, and which load takes one (the
// same address after the source checks, the same HTTP options); a probe
// that finds media hands its own answer over, one that is dropped lets it
// go.
#include "engine/HeldConnections.h"
#include "engine/SourceProbe.h"

#include "support/LocalHttpServer.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <QTest>

using namespace kestova;
using kestova::test::HttpAnswer;
using kestova::test::LocalHttpServer;

namespace {

// MPEG-TS packets: a sync byte every 188 bytes.
QByteArray tsBytes(qsizetype n)
{
    QByteArray bytes(n, '\0');
    for (qsizetype i = 0; i < n; i += 188)
        bytes[i] = 0x47;
    return bytes;
}

HttpAnswer endlessTs()
{
    HttpAnswer a = HttpAnswer::text(tsBytes(2 * 1024 * 1024), "video/mp2t");
    a.kind = HttpAnswer::Kind::Stall;
    a.breakAfter = 64 * 1024;
    return a;
}

class HeldConnectionsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.listening());
        server.serve("/live.ts", endlessTs());
        server.serve("/other.ts", endlessTs());
        server.serve("/index.m3u8", HttpAnswer::text("#EXTM3U\n#EXT-X-TARGETDURATION:2\n#EXTINF:2,\nseg0.ts\n"
                                                     + QByteArray(3000, '\n'),
                                                     "application/vnd.apple.mpegurl"));
        server.serve("/seg0.ts", endlessTs());
        server.serve("/missing.ts", HttpAnswer::error(404));
        server.serve("/page", HttpAnswer::text("<!DOCTYPE html><html><body>" + QByteArray(4000, 'x') + "</body></html>",
                                               "text/html"));
    }

    // Waits until the answer for handle is known: held, or not kept.
    bool settled(HeldConnection &handle, const QString &path)
    {
        return QTest::qWaitFor([&] { return handle.isAvailable() || server.requestsFor(path) > 0; }, 5000)
               && (QTest::qWait(300), true);
    }

    LocalHttpServer server;
};

} // namespace

// Only the same address with the same HTTP options takes a held answer, and
// only once.
TEST_F(HeldConnectionsTest, ALoadTakesTheAnswerHeldForItsAddressAndOptions)
{
    HeldConnections held;
    HttpRequestOptions options{QStringLiteral("Box/1.0"), QStringLiteral("http://portal.example/"),
                               {QStringLiteral("X-Token: abc")}};
    auto handle = held.hold(server.url("/live.ts"), requestHeadersOf(options));
    ASSERT_TRUE(handle);
    ASSERT_TRUE(QTest::qWaitFor([&] { return handle->isAvailable(); }, 5000));

    struct Case
    {
        const char *name;
        QString target;
        HttpRequestOptions options;
    } others[] = {
        {"another address", server.url("/other.ts"), options},
        {"no options", server.url("/live.ts"), {}},
        {"another agent", server.url("/live.ts"), {QStringLiteral("Box/2.0"), options.referrer, options.headerLines}},
        {"another referrer", server.url("/live.ts"), {options.userAgent, {}, options.headerLines}},
        {"another header value", server.url("/live.ts"),
         {options.userAgent, options.referrer, {QStringLiteral("X-Token: abd")}}},
        {"a header more", server.url("/live.ts"),
         {options.userAgent, options.referrer, {QStringLiteral("X-Token: abc"), QStringLiteral("X-More: 1")}}},
    };
    for (const Case &c : others)
        EXPECT_TRUE(held.take(c.target, c.options).isEmpty()) << c.name;

    // The header line as a player writes it, spaced differently.
    HttpRequestOptions same = options;
    same.headerLines = {QStringLiteral("X-Token:abc")};
    const QString address = held.take(server.url("/live.ts"), same);
    EXPECT_TRUE(address.startsWith(QStringLiteral("kestova-held://"))) << address.toStdString();
    EXPECT_TRUE(handle->wasTaken());
    EXPECT_TRUE(held.take(server.url("/live.ts"), options).isEmpty()) << "taken once";
    // The owner letting go of a taken answer changes nothing.
    handle.reset();
    EXPECT_EQ(held.count(), 1);
    EXPECT_EQ(server.openConnections(), 1);
}

// A playlist, an error status, a page or an address that is not HTTP is
// never handed to a player; what is not held closes its connection.
TEST_F(HeldConnectionsTest, OnlyMediaIsHeld)
{
    HeldConnections held;
    EXPECT_FALSE(held.hold(QStringLiteral("rtsp://127.0.0.1:1/x"), {}));
    EXPECT_FALSE(held.hold(QStringLiteral("file:///etc/passwd"), {}));
    for (const char *path : {"/index.m3u8", "/missing.ts", "/page"}) {
        auto handle = held.hold(server.url(path), {});
        ASSERT_TRUE(handle) << path;
        ASSERT_TRUE(settled(*handle, path)) << path;
        EXPECT_FALSE(handle->isAvailable()) << path;
        EXPECT_TRUE(held.take(server.url(path), {}).isEmpty()) << path;
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.openConnections() == 0; }, 3000));
}

// A probe that finds media hands its answer over (the player then asks the
// server nothing); one that goes before a player took it lets it go, and
// its connection closes. A playlist's probe holds nothing.
TEST_F(HeldConnectionsTest, AProbeHandsItsAnswerOver)
{
    HeldConnections held;
    SourceProbeConfig config;
    config.held = &held;
    SourceProbeService service(config);
    for (const bool taken : {true, false}) {
        std::optional<ProbeVerdict> verdict;
        auto probe = service.probe({server.url("/live.ts"), {}}, [&](ProbeVerdict v) { verdict = std::move(v); });
        ASSERT_TRUE(QTest::qWaitFor([&] { return verdict.has_value(); }, 5000));
        EXPECT_TRUE(verdict->alive);
        if (taken) {
            EXPECT_FALSE(held.take(server.url("/live.ts"), {}).isEmpty());
            probe.reset();
            EXPECT_EQ(held.count(), 1);
        } else {
            probe.reset();
            EXPECT_TRUE(held.take(server.url("/live.ts"), {}).isEmpty());
        }
    }
    EXPECT_EQ(server.requestsFor("/live.ts"), 2);
    // The one not taken closed; the one taken stays for its reader.
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.openConnections() == 1; }, 3000));

    std::optional<ProbeVerdict> verdict;
    auto probe = service.probe({server.url("/index.m3u8"), {}}, [&](ProbeVerdict v) { verdict = std::move(v); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return verdict.has_value(); }, 5000));
    EXPECT_TRUE(verdict->alive) << "its segment is media";
    EXPECT_TRUE(held.take(server.url("/index.m3u8"), {}).isEmpty());
    EXPECT_TRUE(held.take(server.url("/seg0.ts"), {}).isEmpty());
}

// When the held connections go (the program's end), every connection they
// kept closes: held, taken, and one still awaiting its first bytes.
TEST_F(HeldConnectionsTest, EveryConnectionClosesWithThem)
{
    server.serve("/late.ts", HttpAnswer::silent());
    auto held = std::make_unique<HeldConnections>();
    auto kept = held->hold(server.url("/live.ts"), {});
    auto taken = held->hold(server.url("/other.ts"), {});
    auto late = held->hold(server.url("/late.ts"), {});
    ASSERT_TRUE(QTest::qWaitFor([&] { return kept->isAvailable() && taken->isAvailable(); }, 5000));
    ASSERT_FALSE(held->take(server.url("/other.ts"), {}).isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.openConnections() == 3; }, 5000));
    held.reset();
    EXPECT_FALSE(kept->isAvailable());
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.openConnections() == 0; }, 3000));
}
