// A channel's HTTP options end to end: channels of the catalogue whose
// sources carry a user agent, a referrer and further headers are started in
// the real main window over the real libmpv players, and a local server
// logs the request each source arrived with. A source without options
// arrives as libmpv's own, whatever the source before it carried.

#include "MediaSuite.h"
#include "PlayerWindow.h"

#include "support/LocalHttpServer.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTest>

using namespace kestova;
using namespace kestova::test;

namespace {

// Each pair goes through SourceOptions::set in the order given; the check on kSecond below expects
// its three pairs to leave two entries in headers, so User-Agent is held apart from them.
SourceOptions options(std::initializer_list<std::pair<const char *, const char *>> headers)
{
    SourceOptions o;
    for (const auto &[name, value] : headers)
        o.set(QString::fromUtf8(name), QString::fromUtf8(value));
    return o;
}

// Commas, '=' and quotes in values stay inside their option.
SourceOptions firstOptions()
{
    return options({{"User-Agent", "KestovaTest/1.0 (X11, Linux), like=\"none\""},
                    {"Referer", "http://one.example/p?a=1,b=2"}});
}

SourceOptions secondOptions()
{
    return options({{"User-Agent", "SecondAgent/2"}, {"Origin", "http://two.example"}, {"X-Token", "a,b=c"}});
}

// Each test gets its own local server; sources point at paths on it, and its log of request heads
// is what the tests read back.
class RequestOptionsEndToEnd : public MediaSuite
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(media->ok()) << media->error().toStdString();
        // The clip is read once in SetUp so that serveClip can answer any path with the same
        // bytes; if it cannot be opened, the test stops before a window is built.
        QFile clip(QDir(media->folder()).filePath(QStringLiteral("short.mp4")));
        ASSERT_TRUE(clip.open(QIODevice::ReadOnly));
        clipBytes = clip.readAll();
        ASSERT_TRUE(server.listening());
    }

    void serveClip(const QString &path) { server.serve(path, HttpAnswer::text(clipBytes, "video/mp4")); }
    void serveMissing(const QString &path)
    {
        // A 404 makes the first player give up on that source and move on to the next in its
        // queue.
        HttpAnswer missing = HttpAnswer::text("no such stream");
        missing.status = 404;
        server.serve(path, missing);
    }

    // The first request for path: its header lines by lower-case name.
    QHash<QString, QString> headersOf(const QString &path) const
    {
        // Heads are scanned in arrival order and the first match is returned, so a later request
        // for the same path, such as one from a sub-channel click, is never seen here.
        for (const QString &head : server.requestHeads()) {
            const QStringList lines = head.split(QStringLiteral("\r\n"));
            // The space after the path keeps "/a.mp4" from matching "GET /a.mp4x HTTP/1.1"; only
            // the exact path matches, as in "GET /a.mp4 HTTP/1.1".
            if (!lines.first().startsWith(QStringLiteral("GET ") + path + QLatin1Char(' ')))
                continue;
            QHash<QString, QString> headers;
            for (const QString &line : lines.mid(1)) {
                const qsizetype colon = line.indexOf(QLatin1Char(':'));
                if (colon > 0)
                    headers.insert(line.left(colon).toLower(), line.mid(colon + 1).trimmed());
            }
            return headers;
        }
        // A path never requested gives an empty hash, whose value() is an empty string for every
        // name.
        return {};
    }

    bool requested(const QString &path) const
    {
        return QTest::qWaitFor([&] { return server.requestsFor(path) > 0; }, kPlayTimeoutMs);
    }

    // Channels with their sources' options, as a subscription's view hands
    // them to the catalogue service.
    static void showChannels(PlayerWindow &w, std::vector<Channel> channels)
    {
        w.catalogue.setCatalogue(ChannelCatalogue(std::move(channels)));
    }

    LocalHttpServer server;
    QByteArray clipBytes;
};

TEST_F(RequestOptionsEndToEnd, FirstPlayersQueuedSourcesEachArriveWithTheirOwnOptions)
{
    const SourceOptions kFirst = firstOptions(), kSecond = secondOptions();
    ASSERT_EQ(kSecond.headers.size(), 2u);
    serveMissing(QStringLiteral("/a.mp4"));
    serveMissing(QStringLiteral("/b.mp4"));
    serveClip(QStringLiteral("/c.mp4"));
    // The window starts with a single channel that is never clicked; showChannels then replaces
    // its catalogue with the channels under test.
    PlayerWindow w(QStringLiteral("Placeholder|http://127.0.0.1:1/x.mp4|m"));
    // Three sources but only two option sets: the third source has none, so it must arrive with
    // libmpv's own user agent.
    Channel channel{1, QStringLiteral("Three"),
                    {server.url("/a.mp4"), server.url("/b.mp4"), server.url("/c.mp4")}, QStringLiteral("m"),
                    ChannelOrigin::OwnList, {kFirst, kSecond}};
    showChannels(w, {channel});

    // Fail-over is off: the player moves on through the queued sources.
    w.click(w.window.ChangeChannel(1));
    // The sources are requested in turn, so once /c.mp4 has been requested, /a.mp4 and /b.mp4
    // already have been.
    ASSERT_TRUE(requested(QStringLiteral("/c.mp4"))) << server.requestLines().join(" | ").toStdString();

    const auto a = headersOf(QStringLiteral("/a.mp4"));
    EXPECT_EQ(a.value("user-agent"), kFirst.userAgent);
    EXPECT_EQ(a.value("referer"), kFirst.referrer);
    EXPECT_FALSE(a.contains("x-token"));

    const auto b = headersOf(QStringLiteral("/b.mp4"));
    EXPECT_EQ(b.value("user-agent"), "SecondAgent/2");
    EXPECT_EQ(b.value("origin"), "http://two.example");
    EXPECT_EQ(b.value("x-token"), "a,b=c");
    EXPECT_FALSE(b.contains("referer")) << "the first source's referrer carried over";

    const auto c = headersOf(QStringLiteral("/c.mp4"));
    EXPECT_EQ(c.value("user-agent"), "libmpv");
    EXPECT_FALSE(c.contains("referer"));
    EXPECT_FALSE(c.contains("x-token"));
    EXPECT_FALSE(c.contains("origin"));

    // A sub-channel button opens its source with that source's options.
    const int before = server.requestsFor(QStringLiteral("/b.mp4"));
    w.click(w.window.controls().subchannel[std::size_t(1)]);
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.requestsFor(QStringLiteral("/b.mp4")) > before; },
                                kPlayTimeoutMs));
    // The last head for /b.mp4 is the one from the sub-channel click; headersOf would return the
    // queue's earlier request.
    QString last;
    for (const QString &head : server.requestHeads())
        if (head.startsWith(QStringLiteral("GET /b.mp4 ")))
            last = head;
    // Raw text is matched here, so the header names keep their case, and the leading "\r\n" makes
    // each match start a header line.
    EXPECT_TRUE(last.contains(QStringLiteral("\r\nUser-Agent: SecondAgent/2"))) << last.toStdString();
    EXPECT_TRUE(last.contains(QStringLiteral("\r\nX-Token: a,b=c"))) << last.toStdString();
}

TEST_F(RequestOptionsEndToEnd, EachChannelOfEitherPlayerGetsItsOwnOptionsAndNoneCarryOver)
{
    const SourceOptions kFirst = firstOptions(), kSecond = secondOptions();
    serveClip(QStringLiteral("/one.mp4"));
    serveClip(QStringLiteral("/two.mp4"));
    serveClip(QStringLiteral("/three.mp4"));
    serveClip(QStringLiteral("/four.mp4"));
    PlayerWindow w(QStringLiteral("Placeholder|http://127.0.0.1:1/x.mp4|m"));
    showChannels(w, {
                        {1, "One", {server.url("/one.mp4")}, "m", ChannelOrigin::OwnList, {kFirst}},
                        {2, "Two", {server.url("/two.mp4")}, "r", ChannelOrigin::OwnList, {kSecond}},
                        {3, "Three", {server.url("/three.mp4")}, "r", ChannelOrigin::OwnList, {}},
                        {4, "Four", {server.url("/four.mp4")}, "m", ChannelOrigin::OwnList, {}},
                    });

    // The cases switch players between channels and alternate sources with and without options, so
    // channels 3 and 4 check that the options of the channel before do not carry over.
    const struct
    {
        int channel;
        const char *path;
        QString userAgent;
        QString referrer;
    } cases[] = {
        {1, "/one.mp4", kFirst.userAgent, kFirst.referrer},
        {2, "/two.mp4", QStringLiteral("SecondAgent/2"), {}},
        {3, "/three.mp4", QStringLiteral("libmpv"), {}},
        {4, "/four.mp4", QStringLiteral("libmpv"), {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        w.click(w.window.ChangeChannel(c.channel));
        ASSERT_TRUE(requested(QString::fromLatin1(c.path)));
        const auto headers = headersOf(QString::fromLatin1(c.path));
        EXPECT_EQ(headers.value("user-agent"), c.userAgent);
        // An expected empty referrer passes when the header is absent, since value() then returns
        // an empty string.
        EXPECT_EQ(headers.value("referer"), c.referrer);
    }
}

} // namespace
