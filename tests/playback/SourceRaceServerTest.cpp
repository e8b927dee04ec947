// The race with the program's real probes against local servers: dead
// sources of every kind (refused, error statuses, pages, garbage, servers
// that take the connection and never answer, over HTTP, HLS, RTSP, RTMP and
// MMS) and a good live MPEG-TS made by ffmpeg in real time.
#include "app/ChannelSourceProber.h"
#include "engine/SourceProbe.h"
#include "playback/LastGoodSources.h"
#include "playback/SourceRace.h"

#include "MediaFixture.h"
#include "support/LocalHttpServer.h"
#include "support/RandomBytes.h"
#include "support/TestClips.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace kestova;
using kestova::test::randomBytes;
using kestova::test::HttpAnswer;
using kestova::test::LocalHttpServer;

namespace {

// A source and the finding its probe must give when it ends (none: alive).
struct Planned
{
    ChannelSource source;
    std::optional<MediaFailure> failure;
    bool silent = false; // takes the connection and never answers
};

class SourceRaceServerTest : public testing::Test
{
protected:
    static void SetUpTestSuite() { media = new test::MediaFixture; }
    static void TearDownTestSuite()
    {
        delete media;
        media = nullptr;
    }

    void SetUp() override
    {
        ASSERT_TRUE(media->ok()) << media->error().toStdString();
        ASSERT_TRUE(server.listening());
        ASSERT_TRUE(home.isValid());
        closed = test::closedPort();
        for (int i = 0; i < 4; ++i)
            server.serve(QStringLiteral("/never/%1").arg(i), HttpAnswer::silent());
        server.serve(silentRtsp(), HttpAnswer::silent());
        server.serve("/missing", HttpAnswer::error(404));
        server.serve("/forbidden", HttpAnswer::error(403));
        server.serve("/busy", HttpAnswer::error(503));
        server.serve("/broken", HttpAnswer::error(500));
        server.serve("/garbage", HttpAnswer::text(randomBytes(3, 60000), "video/mp2t"));
        HttpAnswer noHttp;
        noHttp.kind = HttpAnswer::Kind::Raw;
        noHttp.body = randomBytes(4, 3000);
        server.serve("/not-http", noHttp);
        server.serve("/page", HttpAnswer::text("<!DOCTYPE html><html><body>频道已下线</body></html>", "text/html"));
        server.serve("/empty", HttpAnswer::text("", "video/mp2t"));
        server.serve("/text", HttpAnswer::text("Forbidden: token expired\n", "text/plain"));
        server.serve("/hls/index.m3u8",
                     HttpAnswer::text("#EXTM3U\n#EXT-X-TARGETDURATION:2\n#EXTINF:2,\ngone.ts\n#EXT-X-ENDLIST\n",
                                      "application/vnd.apple.mpegurl"));
    }

    QString silentRtsp() const { return QStringLiteral("rtsp://127.0.0.1:%1/never").arg(server.port()); }
    QString refused(const char *scheme) const
    {
        return QStringLiteral("%1://127.0.0.1:%2/live").arg(QLatin1String(scheme)).arg(closed);
    }
    QString liveTs() const { return media->url("live.ts"); }

    // Nineteen dead sources of mixed kinds and the good one twentieth; the
    // silent ones spread through the list.
    std::vector<Planned> twentySources() const
    {
        using F = MediaFailure;
        return {
            {{server.url("/never/0"), {}}, F::TimedOut, true},
            {{refused("http"), {}}, F::Refused},
            {{server.url("/missing"), {}}, F::NotFound},
            {{silentRtsp(), {}}, F::TimedOut, true},
            {{server.url("/garbage"), {}}, F::UnrecognisedFormat},
            {{server.url("/forbidden"), {}}, F::NotFound},
            {{server.url("/never/1"), {}}, F::TimedOut, true},
            {{refused("rtsp"), {}}, F::Refused},
            {{server.url("/page"), {}}, F::UnrecognisedFormat},
            {{server.url("/busy"), {}}, F::ServerBusy},
            {{refused("rtmp"), {}}, F::Refused},
            {{server.url("/never/2"), {}}, F::TimedOut, true},
            {{refused("mmsh"), {}}, F::Refused},
            {{server.url("/hls/index.m3u8"), {}}, F::NotFound},
            {{server.url("/broken"), {}}, F::NotFound},
            {{server.url("/not-http"), {}}, F::Other},
            {{server.url("/empty"), {}}, F::UnrecognisedFormat},
            {{server.url("/never/3"), {}}, F::TimedOut, true},
            {{server.url("/text"), {}}, F::UnrecognisedFormat},
            {{liveTs(), {}}, std::nullopt},
        };
    }

    static std::vector<ChannelSource> sourcesOf(const std::vector<Planned> &planned)
    {
        std::vector<ChannelSource> sources;
        for (const Planned &p : planned)
            sources.push_back(p.source);
        return sources;
    }

    struct Run
    {
        std::optional<int> winner;
        std::optional<MediaFailure> lost;
        qint64 ms = 0;
    };

    // Races the sources until one wins or all are dead, at most timeoutMs.
    Run race(SourceRace &race, const std::vector<ChannelSource> &sources, std::optional<int> first = {},
             int timeoutMs = 30000)
    {
        Run run;
        QElapsedTimer clock;
        const auto a = QObject::connect(&race, &SourceRace::won, [&](int s) {
            run.winner = s;
            run.ms = clock.elapsed();
        });
        const auto b = QObject::connect(&race, &SourceRace::lost, [&](MediaFailure f) {
            run.lost = f;
            run.ms = clock.elapsed();
        });
        clock.start();
        race.start(sources, first);
        EXPECT_TRUE(QTest::qWaitFor([&] { return run.winner || run.lost; }, timeoutMs));
        QObject::disconnect(a);
        QObject::disconnect(b);
        return run;
    }

    static test::MediaFixture *media;
    LocalHttpServer server;
    QTemporaryDir home;
    quint16 closed = 0;
    // The program's probes with the players' own network bound (10 s).
    SourceProbeService service;
    ChannelSourceProber prober{service};
};

test::MediaFixture *SourceRaceServerTest::media = nullptr;

} // namespace

// The good source twentieth is found within a few seconds, long before the
// silent servers' bound, and is remembered for the next start; every
// connection closes once it won.
TEST_F(SourceRaceServerTest, TwentySourcesTheGoodOneLast)
{
    const std::vector<Planned> planned = twentySources();
    SourceRace sourceRace(prober);
    const Run run = race(sourceRace, sourcesOf(planned));
    ASSERT_EQ(run.winner, 19) << (run.lost ? mediaFailureName(*run.lost) : "no outcome");
    std::cout << "[ figures  ] the 20th of 20 sources won after " << run.ms << " ms\n";
    // A couple of seconds on a quiet machine; the silent servers' bound
    // (10 s) did not hold it up, whatever the load.
    EXPECT_LT(run.ms, 7000);

    // What the buttons will show: a dead source as its probe found it; one
    // whose probe had not ended (the silent ones) not known.
    for (int s = 0; s < 19; ++s) {
        SCOPED_TRACE(planned[std::size_t(s)].source.address.toStdString());
        const SourceFinding &finding = sourceRace.findings()[std::size_t(s)];
        if (planned[std::size_t(s)].silent) {
            EXPECT_EQ(finding.state, SourceState::Unknown);
            continue;
        }
        if (finding.state == SourceState::Unknown)
            continue; // a muted open still under way when the good one won
        EXPECT_EQ(finding.state, SourceState::Dead);
        EXPECT_STREQ(mediaFailureName(finding.failure), mediaFailureName(*planned[std::size_t(s)].failure));
    }
    // Those an HTTP answer decides at once were found before the winner.
    for (int s : {1, 2, 5, 8, 9, 14, 16, 18})
        EXPECT_EQ(sourceRace.findings()[std::size_t(s)].state, SourceState::Dead) << s;
    EXPECT_EQ(sourceRace.findings()[19].state, SourceState::Alive);

    // Every probe ended with the win: the servers see their connections
    // closed.
    EXPECT_EQ(sourceRace.probesRunning(), 0);
    QElapsedTimer closing;
    closing.start();
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.openConnections() == 0; }, 5000))
        << server.openConnections() << " still open";
    EXPECT_LT(closing.elapsed(), 3000);
}

// The source that played is remembered by the channel's identity and
// started first, alone, the next time; one that died since is raced past.
TEST_F(SourceRaceServerTest, TheRememberedSourceFirstAndOneThatDiedSinceRacedPast)
{
    const QString file = home.filePath("data/last-good-sources.json");
    std::vector<ChannelSource> sources = sourcesOf(twentySources());
    const ChannelIdentity channel{"", "CCTV-1 综合", sources.front().address};
    {
        LastGoodSources kept(file);
        ASSERT_TRUE(kept.remember(channel, sources[19].address));
    }
    // The next run: the twentieth alone, and at once.
    LastGoodSources kept(file);
    const std::optional<int> first = kept.find(channel, sources);
    ASSERT_EQ(first, 19);
    const int requestsBefore = server.requestLines().size();
    SourceRace sourceRace(prober);
    const Run run = race(sourceRace, sources, first);
    ASSERT_EQ(run.winner, 19);
    std::cout << "[ figures  ] the remembered 20th won after " << run.ms << " ms\n";
    EXPECT_EQ(server.requestLines().size(), requestsBefore); // nobody else was asked
    for (int s = 0; s < 19; ++s)
        EXPECT_EQ(sourceRace.findings()[std::size_t(s)].state, SourceState::Unknown) << s;

    // The remembered source died since: refused, or silent; the race runs
    // past it to the good one, which moved to the third place.
    for (const QString &gone : {refused("http"), server.url("/never/0")}) {
        SCOPED_TRACE(gone.toStdString());
        std::vector<ChannelSource> now{{server.url("/missing"), {}}, {gone, {}}, {liveTs(), {}}, {refused("rtsp"), {}}};
        ASSERT_TRUE(kept.remember(channel, gone));
        const Run again = race(sourceRace, now, kept.find(channel, now));
        ASSERT_EQ(again.winner, 2);
        std::cout << "[ figures  ] past a remembered source now " << (gone.contains("never") ? "silent" : "refused")
                  << ": won after " << again.ms << " ms\n";
        EXPECT_LT(again.ms, 7000);
    }
}

TEST_F(SourceRaceServerTest, NoneAliveReportsTheFailureFoundLast)
{
    // A shorter network bound, so the silent server is the last found.
    SourceProbeConfig config;
    config.engine.networkTimeoutSeconds = 1.5;
    config.http.networkTimeoutMs = 1500;
    SourceProbeService quick(config);
    ChannelSourceProber quickProber(quick);
    SourceRace sourceRace(quickProber);
    const Run run = race(sourceRace, {{server.url("/missing"), {}},
                                      {server.url("/never/0"), {}},
                                      {refused("rtsp"), {}},
                                      {server.url("/page"), {}}});
    ASSERT_FALSE(run.winner);
    ASSERT_TRUE(run.lost);
    EXPECT_STREQ(mediaFailureName(*run.lost), mediaFailureName(MediaFailure::TimedOut));
    EXPECT_GE(run.ms, 1400);
    const std::vector<SourceFinding> expected{{SourceState::Dead, MediaFailure::NotFound},
                                              {SourceState::Dead, MediaFailure::TimedOut},
                                              {SourceState::Dead, MediaFailure::Refused},
                                              {SourceState::Dead, MediaFailure::UnrecognisedFormat}};
    EXPECT_EQ(sourceRace.findings(), expected);
}

// Another channel started, or the race cancelled, while every server is
// silent: each connection is closed at once.
TEST_F(SourceRaceServerTest, AnotherChannelEndsEveryProbe)
{
    const std::vector<ChannelSource> silent{{server.url("/never/0"), {}}, {server.url("/never/1"), {}},
                                            {silentRtsp(), {}},           {server.url("/never/2"), {}},
                                            {server.url("/never/3"), {}}, {silentRtsp(), {}}};
    SourceRace sourceRace(prober);
    QSignalSpy won(&sourceRace, &SourceRace::won);
    QSignalSpy lost(&sourceRace, &SourceRace::lost);
    sourceRace.start(silent);
    // Five distinct silent servers are probed side by side (the repeated one
    // is one probe).
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.openConnections() == 5; }, 8000))
        << server.openConnections() << " open";

    // Another channel: the same prober and race, a good source.
    const Run next = race(sourceRace, {{liveTs(), {}}});
    ASSERT_EQ(next.winner, 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.openConnections() == 0; }, 3000))
        << server.openConnections() << " still open";

    // A cancel does the same.
    sourceRace.start(silent);
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.openConnections() == 5; }, 8000));
    sourceRace.cancel();
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.openConnections() == 0; }, 3000))
        << server.openConnections() << " still open";
    EXPECT_EQ(won.count(), 1);
    EXPECT_EQ(lost.count(), 0);
}

// A channel whose good source is HLS: a master playlist, its variant and
// segments made by ffmpeg's HLS muxer.
TEST_F(SourceRaceServerTest, AnHlsSourceWins)
{
    const QString folder = home.filePath("hls");
    ASSERT_TRUE(QDir().mkpath(folder));
    QString error;
    const auto playlist = test::makeClip(QDir(folder).filePath("index.m3u8"),
                                         {"-c:v", "mpeg2video", "-c:a", "mp2", "-f", "hls", "-hls_time", "1",
                                          "-hls_list_size", "0", "-hls_segment_filename",
                                          QDir(folder).filePath("seg%d.ts")},
                                         3, &error);
    ASSERT_TRUE(playlist) << error.toStdString();
    server.serve("/tv/index.m3u8", HttpAnswer::text(*playlist, "application/vnd.apple.mpegurl"));
    for (const QString &segment : QDir(folder).entryList({"seg*.ts"})) {
        QFile file(QDir(folder).filePath(segment));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        server.serve("/tv/" + segment, HttpAnswer::text(file.readAll(), "video/mp2t"));
    }
    server.serve("/tv/master.m3u8",
                 HttpAnswer::text("#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=1000000\nindex.m3u8\n",
                                  "application/vnd.apple.mpegurl"));

    SourceRace sourceRace(prober);
    const Run run = race(sourceRace, {{server.url("/missing"), {}},
                                      {refused("http"), {}},
                                      {server.url("/hls/index.m3u8"), {}},
                                      {server.url("/tv/master.m3u8"), {}}});
    ASSERT_EQ(run.winner, 3);
    EXPECT_EQ(sourceRace.findings()[2], (SourceFinding{SourceState::Dead, MediaFailure::NotFound}));
    // The variant's first segment (the list ends: a finished stream) was
    // what showed it alive.
    EXPECT_EQ(server.requestsFor("/tv/seg0.ts"), 1);
}
