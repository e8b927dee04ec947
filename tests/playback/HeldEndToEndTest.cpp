// Held answers played by the real players, end to end: the race's winner
// and an answer held ahead of a load play over the one connection the
// server saw (the media server counts them), with the picture; an HLS
// playlist, an error status or a page is never handed over, and plays or
// fails as it always did; a stop
// or another source while libmpv waits on a held answer's bytes does not
// hang; a held answer that breaks off is a break like any other.

#include "MediaSuite.h"
#include "PlayerWindow.h"

#include "platform/PlaybackSettings.h"
#include "support/LocalHttpServer.h"
#include "support/TestClips.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace kestova;
using namespace kestova::test;

namespace {

// What the media server counted for a path: connections that asked for
// it, and those still being answered.
struct Connections
{
    int asked = -1;
    int open = -1;
};

class HeldEndToEnd : public MediaSuite
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(media->ok()) << media->error().toStdString();
        ASSERT_TRUE(server.listening());
    }

    // The counts once the connections of earlier players have closed.
    Connections connectionsWhenClosed(const QString &path) const
    {
        (void)QTest::qWaitFor([&] { return connections(path).open == 0; }, 5000);
        return connections(path);
    }

    Connections connections(const QString &path) const
    {
        HttpUrlFetcher fetcher;
        const UrlBody body = fetcher.fetch(media->url(QStringLiteral("connections/") + path),
                                           WhileFetching::ProcessAllEvents);
        const QList<QByteArray> fields = body.bytes.split(' ');
        if (!body.ok() || fields.size() != 2)
            return {};
        return {fields[0].toInt(), fields[1].toInt()};
    }

    // A new fault stream's path ("drop/h<n>.ts"): each asked the first time
    // by one test only.
    static QString faultPath(const char *kind)
    {
        static int serial = 0;
        return QStringLiteral("%1/h%2.ts").arg(QLatin1String(kind)).arg(++serial);
    }

    static bool playing(PlayerWindow &w) { return w.wmp.playState() == WmpControl::Playing; }

    static std::map<QString, QVariant> failOverOn() { return {{FailOverKey, QStringLiteral("1")}}; }

    // Holds address for a load, and waits until its first bytes are in.
    static std::unique_ptr<HeldConnection> holdAhead(PlayerWindow &w, const QString &address)
    {
        auto handle = w.held.hold(address, {});
        EXPECT_TRUE(handle);
        if (handle)
            EXPECT_TRUE(QTest::qWaitFor([&] { return handle->isAvailable(); }, 10000));
        return handle;
    }

    LocalHttpServer server;
};

} // namespace

// With fail-over on, the race's winner plays over its probe's own
// connection: the server saw one for probe and play, and the picture came.
// The next click tries the remembered source alone: one connection again,
// and the first one closed. The window shows the source as for any open.
TEST_F(HeldEndToEnd, TheRaceWinnerPlaysOverItsProbesConnection)
{
    const QString live = media->url("live.ts");
    const QString dead = QStringLiteral("http://127.0.0.1:%1/live.ts").arg(MediaFixture::closedPort());
    PlayerWindow w(QStringLiteral("Two|%1@@%2|m##Other|%1|m").arg(dead, live), failOverOn());
    const Connections before = connectionsWhenClosed("live.ts");
    ASSERT_GE(before.asked, 0);

    w.click(w.window.ChangeChannel(1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return playing(w); }, kPlayTimeoutMs)) << w.info().toStdString();
    EXPECT_EQ(w.session.currentSource(), 1);
    EXPECT_EQ(w.wmp.URL(), live);
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.session.playState() == PlayState::Playing; }, 5000));
    // It goes on playing from that connection, its rate on the status line.
    ASSERT_TRUE(QTest::qWaitFor([&] { return RateText.match(w.info()).hasMatch(); }, kPlayTimeoutMs))
        << w.info().toStdString();
    Connections now = connections("live.ts");
    EXPECT_EQ(now.asked - before.asked, 1) << "one connection for the probe and the play";
    EXPECT_EQ(now.open - before.open, 1);

    // Another channel and back: the remembered source, tried alone, plays
    // over its probe's connection too.
    w.click(w.window.ChangeChannel(2));
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.wmp.playState() != WmpControl::Playing; }, 5000));
    w.click(w.window.ChangeChannel(1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return playing(w); }, kPlayTimeoutMs)) << w.info().toStdString();
    EXPECT_EQ(w.session.currentSource(), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return RateText.match(w.info()).hasMatch(); }, kPlayTimeoutMs));
    now = connections("live.ts");
    EXPECT_EQ(now.asked - before.asked, 2);
    EXPECT_TRUE(QTest::qWaitFor([&] { return connections("live.ts").open - before.open == 1; }, 5000))
        << "the first connection closed";
}

// Either player loading an address held for it reads the held answer: one
// connection, the picture, and the address the player was given.
TEST_F(HeldEndToEnd, ALoadTakesTheAnswerHeldForIt)
{
    for (const char *player : {"first", "second"}) {
        const QString live = media->url("live.ts");
        PlayerWindow w(QStringLiteral("One|%1|m").arg(live));
        const Connections before = connectionsWhenClosed("live.ts");
        auto handle = holdAhead(w, live);
        ASSERT_TRUE(handle) << player;
        if (qstrcmp(player, "first") == 0) {
            w.wmp.setURL(live);
            ASSERT_TRUE(QTest::qWaitFor([&] { return playing(w); }, kPlayTimeoutMs)) << player;
            EXPECT_EQ(w.wmp.URL(), live);
        } else {
            w.real.SetSource(live);
            ASSERT_TRUE(QTest::qWaitFor([&] { return w.real.GetPlayState() == RealControl::Playing; },
                                        kPlayTimeoutMs))
                << player;
            EXPECT_EQ(w.real.GetSource(), live);
        }
        EXPECT_TRUE(handle->wasTaken()) << player;
        // The owner letting go of a taken answer changes nothing.
        handle.reset();
        QTest::qWait(1000);
        const Connections now = connections("live.ts");
        EXPECT_EQ(now.asked - before.asked, 1) << player;
        EXPECT_EQ(now.open - before.open, 1) << player;
    }
}

// An HLS playlist, an error status or a page held ahead of a load is not
// handed over: the player asks the server itself, and the playlist plays
// and the others fail as they do without it.
TEST_F(HeldEndToEnd, APlaylistAnErrorOrAPageIsNotHandedOver)
{
    // An HLS list of one-second segments, made by ffmpeg and served whole.
    QTemporaryDir dir;
    ASSERT_TRUE(makeClip(dir.filePath("index.m3u8"),
                         {"-c:v", "mpeg2video", "-c:a", "mp2", "-f", "hls", "-hls_time", "1", "-hls_list_size", "0"}, 4));
    for (const QString &name : QDir(dir.path()).entryList(QDir::Files)) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const bool list = name.endsWith(QLatin1String(".m3u8"));
        // Long enough that its first bytes are all a probe reads.
        const QByteArray bytes = list ? file.readAll() + QByteArray(3000, '\n') : file.readAll();
        server.serve("/hls/" + name, HttpAnswer::text(bytes, list ? "application/vnd.apple.mpegurl" : "video/mp2t"));
    }
    HttpAnswer missing = HttpAnswer::text("<html><body>" + QByteArray(4000, 'x') + "</body></html>", "text/html");
    missing.status = 404;
    server.serve("/missing.ts", missing);
    server.serve("/page.ts", HttpAnswer::text("<html><body>" + QByteArray(4000, 'y') + "</body></html>", "text/html"));

    for (const char *path : {"/hls/index.m3u8", "/missing.ts", "/page.ts"}) {
        const bool plays = QByteArray(path).endsWith(".m3u8");
        const QString address = server.url(path);
        std::optional<MediaFailure> plain, afterHold;
        int askedPlain = 0, askedAfterHold = 0; // by the player
        for (const bool hold : {false, true}) {
            PlayerWindow w(QStringLiteral("One|%1|m").arg(address));
            std::unique_ptr<HeldConnection> handle;
            if (hold) {
                const int asked = server.requestsFor(path);
                handle = w.held.hold(address, {});
                ASSERT_TRUE(handle);
                ASSERT_TRUE(QTest::qWaitFor([&] { return server.requestsFor(path) > asked; }, 5000));
                QTest::qWait(300);
                EXPECT_FALSE(handle->isAvailable()) << path;
            }
            const int asked = server.requestsFor(path);
            w.wmp.setURL(address);
            if (plays) {
                EXPECT_TRUE(QTest::qWaitFor([&] { return playing(w); }, kPlayTimeoutMs)) << path << " " << hold;
            } else {
                ASSERT_TRUE(QTest::qWaitFor([&] { return w.wmp.lastFailure().has_value(); }, kPlayTimeoutMs))
                    << path;
                (hold ? afterHold : plain) = w.wmp.lastFailure()->kind;
            }
            (hold ? askedAfterHold : askedPlain) = server.requestsFor(path) - asked;
        }
        EXPECT_GE(askedPlain, 1) << path;
        EXPECT_EQ(askedAfterHold, askedPlain) << path << ": the player asked as it does without a held answer";
        if (!plays) {
            ASSERT_TRUE(plain && afterHold);
            EXPECT_EQ(*afterHold, *plain) << path << ": " << mediaFailureName(*plain);
        }
    }
}

// libmpv waiting on a held answer's bytes (the server sent the start of a
// stream and then nothing) is woken by a stop and by another source: the
// window's thread never waits, and the next source plays.
TEST_F(HeldEndToEnd, AStopOrAnotherSourceWhileLibmpvWaitsDoesNotHang)
{
    QTemporaryDir dir;
    const auto clip = makeClip(dir.filePath("clip.ts"), {"-c:v", "mpeg2video", "-c:a", "mp2", "-f", "mpegts"}, 4);
    ASSERT_TRUE(clip);
    HttpAnswer stalls = HttpAnswer::text(*clip, "video/mp2t");
    stalls.kind = HttpAnswer::Kind::Stall;
    stalls.breakAfter = clip->size() / 2;
    server.serve("/stalls.ts", stalls);
    const QString address = server.url("/stalls.ts");
    const QString live = media->url("live.ts");
    for (const bool stop : {true, false}) {
        PlayerWindow w(QStringLiteral("One|%1|m").arg(address));
        const int asked = server.requestsFor("/stalls.ts");
        auto handle = holdAhead(w, address);
        ASSERT_TRUE(handle);
        w.wmp.setURL(address);
        // It plays what came, then waits for more.
        ASSERT_TRUE(QTest::qWaitFor([&] { return playing(w); }, kPlayTimeoutMs));
        QTest::qWait(3000);
        EXPECT_EQ(server.requestsFor("/stalls.ts") - asked, 1);

        // The window's thread keeps turning while libmpv is told to stop.
        QElapsedTimer clock;
        qint64 last = 0, longestGap = 0;
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, [&] {
            longestGap = std::max(longestGap, clock.elapsed() - last);
            last = clock.elapsed();
        });
        clock.start();
        tick.start(10);
        if (stop) {
            w.wmp.stop();
            EXPECT_TRUE(QTest::qWaitFor([&] { return w.wmp.playState() == WmpControl::Stopped; }, 4000))
                << w.wmp.playState();
        } else {
            w.wmp.setURL(live);
            // Well within the held answer's stall bound (10 s).
            EXPECT_TRUE(QTest::qWaitFor([&] { return playing(w) && w.wmp.URL() == live; }, 8000));
        }
        EXPECT_LT(longestGap, 1000) << "the window's thread waited";
        // The held connection closed with the reader.
        EXPECT_TRUE(QTest::qWaitFor([&] { return server.openConnections() == 0; }, 5000));
    }
}

// A held answer that breaks off while it plays is a break as for a normal
// open: the player reports the same failure.
TEST_F(HeldEndToEnd, AHeldAnswerThatBreaksIsANormalBreak)
{
    std::optional<MediaFailure> plain, held;
    for (const bool hold : {false, true}) {
        const QString path = faultPath("drop");
        const QString address = media->url(path);
        PlayerWindow w(QStringLiteral("One|%1|m").arg(address));
        std::unique_ptr<HeldConnection> handle;
        if (hold)
            handle = holdAhead(w, address);
        w.wmp.setURL(address);
        ASSERT_TRUE(QTest::qWaitFor([&] { return playing(w); }, kPlayTimeoutMs));
        if (hold)
            EXPECT_TRUE(handle->wasTaken());
        QTest::qWait(1000);
        ASSERT_TRUE(media->startFault(path));
        ASSERT_TRUE(QTest::qWaitFor([&] { return w.wmp.lastFailure().has_value(); }, kPlayTimeoutMs))
            << w.wmp.playState();
        (hold ? held : plain) = w.wmp.lastFailure()->kind;
        EXPECT_EQ(connections(path).asked, 1);
    }
    ASSERT_TRUE(plain && held);
    EXPECT_EQ(*plain, MediaFailure::BrokenOff);
    EXPECT_EQ(*held, *plain) << mediaFailureName(*held);
}
