// A channel of twenty sources whose only good one is the twentieth: from the
// start of the race to the first frame of the winner in TVPlayer, against
// the first frame of the good source alone (the limit: a player told the
// right source at once).
//
// The channel: nineteen dead sources of every kind, served on 127.0.0.1
// (refused HTTP, RTSP, RTMP and MMS ports; 404, 403, 500 and 503; a page, an
// empty answer, a plain-text refusal; garbage; an HLS list whose segment is
// gone; an answer that is no HTTP; five servers that take the connection
// and never answer, spread through the list), and the media server's live
// MPEG-TS twentieth.
//
// Contenders, in interleaved rounds, each on the same warm TVPlayer
// (vo=null, ao=null: the player's engine started before the first probe, as
// in the program):
//   race:        the race over the twenty, then URL := the winner, until the
//                engine's "first video frame after restart shown"
//   remembered:  the same with the twentieth remembered (tried alone first)
//   alone:       URL := the good source, until the same line (the anchor)
// Printed: medians, the race's own share, and the ratios to the anchor.

#include "MediaFixture.h"
#include "MpvCommandLine.h"

#include "app/ChannelSourceProber.h"
#include "engine/MpvWmpControl.h"
#include "engine/SourceProbe.h"
#include "playback/SourceRace.h"
#include "support/LocalHttpServer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTest>

#include <clocale>
#include <cstdio>
#include <optional>
#include <vector>

using namespace kestova;
using kestova::test::HttpAnswer;

namespace {

constexpr int kRounds = 7;
constexpr int kTimeoutMs = 15000;

MpvEngineConfig playerConfig()
{
    MpvEngineConfig config;
    config.video = MpvEngineConfig::Video::None;
    config.audioOutput = QStringLiteral("null");
    return config;
}

struct DeadServers
{
    test::LocalHttpServer server;
    quint16 closed = test::closedPort();

    DeadServers()
    {
        HttpAnswer never;
        never.kind = HttpAnswer::Kind::Never;
        for (int i = 0; i < 4; ++i)
            server.serve(QStringLiteral("/never/%1").arg(i), never);
        server.serve(rtspSilent(), never);
        for (int code : {404, 403, 500, 503}) {
            HttpAnswer error = HttpAnswer::text("<html>error</html>", "text/html");
            error.status = code;
            server.serve(QStringLiteral("/status/%1").arg(code), error);
        }
        QRandomGenerator random(3);
        QByteArray garbage(60000, Qt::Uninitialized);
        for (char &b : garbage)
            b = char(random.bounded(256));
        server.serve("/garbage", HttpAnswer::text(garbage, "video/mp2t"));
        HttpAnswer noHttp;
        noHttp.kind = HttpAnswer::Kind::Raw;
        noHttp.body = garbage.left(3000);
        server.serve("/not-http", noHttp);
        server.serve("/page", HttpAnswer::text("<html><body>offline</body></html>", "text/html"));
        server.serve("/empty", HttpAnswer::text("", "video/mp2t"));
        server.serve("/text", HttpAnswer::text("Forbidden\n", "text/plain"));
        server.serve("/hls/index.m3u8", HttpAnswer::text("#EXTM3U\n#EXTINF:2,\ngone.ts\n#EXT-X-ENDLIST\n",
                                                         "application/vnd.apple.mpegurl"));
    }

    QString rtspSilent() const { return QStringLiteral("rtsp://127.0.0.1:%1/never").arg(server.port()); }
    QString refused(const char *scheme) const
    {
        return QStringLiteral("%1://127.0.0.1:%2/live").arg(QLatin1String(scheme)).arg(closed);
    }

    std::vector<ChannelSource> channel(const QString &good) const
    {
        const QStringList addresses{
            server.url("/never/0"),   refused("http"),        server.url("/status/404"), rtspSilent(),
            server.url("/garbage"),   server.url("/status/403"), server.url("/never/1"), refused("rtsp"),
            server.url("/page"),      server.url("/status/503"), refused("rtmp"),       server.url("/never/2"),
            refused("mmsh"),          server.url("/hls/index.m3u8"), server.url("/status/500"),
            server.url("/empty"),     server.url("/never/3"),  server.url("/text"),     server.url("/not-http"),
            good};
        std::vector<ChannelSource> sources;
        for (const QString &address : addresses)
            sources.push_back({address, {}});
        return sources;
    }
};

// Seconds from now to the engine's first-frame line after URL := url.
std::optional<double> firstFrame(MpvWmpControl &player, const QString &url, const QElapsedTimer &clock)
{
    std::optional<double> seen;
    MpvEngine &engine = player.playback().engine();
    const auto marker = QObject::connect(&engine, &MpvEngine::logMessage,
                                         [&](const QString &, const QString &, const QString &text) {
                                             if (!seen && text.contains(QLatin1String(bench::FirstFrameLine)))
                                                 seen = clock.nsecsElapsed() / 1e9;
                                         });
    player.setURL(url);
    bench::runUntil([&] { return seen.has_value(); }, kTimeoutMs);
    QObject::disconnect(marker);
    player.stop();
    (void)QTest::qWaitFor([&] { return player.playState() != 3; }, kTimeoutMs);
    return seen;
}

struct RaceFigures
{
    double won = -1;
    double frame = -1;
};

std::optional<RaceFigures> raceThenPlay(SourceRace &race, MpvWmpControl &player,
                                        const std::vector<ChannelSource> &sources, std::optional<int> first)
{
    std::optional<int> winner;
    RaceFigures figures;
    QElapsedTimer clock;
    const auto won = QObject::connect(&race, &SourceRace::won, [&](int s) {
        winner = s;
        figures.won = clock.nsecsElapsed() / 1e9;
    });
    clock.start();
    race.start(sources, first);
    bench::runUntil([&] { return winner.has_value(); }, kTimeoutMs);
    QObject::disconnect(won);
    if (!winner || *winner != int(sources.size()) - 1)
        return std::nullopt;
    const std::optional<double> frame = firstFrame(player, sources[std::size_t(*winner)].address, clock);
    if (!frame)
        return std::nullopt;
    figures.frame = *frame;
    return figures;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");

    test::MediaFixture fixture;
    if (!fixture.ok()) {
        std::fprintf(stderr, "cannot set up the media: %s\n", qPrintable(fixture.error()));
        return 1;
    }
    DeadServers dead;
    const QString good = fixture.url(QStringLiteral("live.ts"));
    const std::vector<ChannelSource> sources = dead.channel(good);

    // The player's engine first: it keeps FFmpeg's log lines.
    MpvWmpControl player(playerConfig());
    player.playback().engine().ensureStarted();
    player.playback().engine().setLogLevel("v"); // the first-frame line is a verbose one
    SourceProbeService service;
    ChannelSourceProber prober(service);
    SourceRace race(prober);

    std::vector<double> raceWon, raceFrame, rememberedWon, rememberedFrame, alone;
    for (int round = 0; round < kRounds; ++round) {
        if (const auto f = raceThenPlay(race, player, sources, std::nullopt)) {
            raceWon.push_back(f->won);
            raceFrame.push_back(f->frame);
        }
        if (const auto f = raceThenPlay(race, player, sources, int(sources.size()) - 1)) {
            rememberedWon.push_back(f->won);
            rememberedFrame.push_back(f->frame);
        }
        QElapsedTimer clock;
        clock.start();
        if (const auto f = firstFrame(player, good, clock))
            alone.push_back(*f);
        // The silent servers' connections of the last race are closed; let
        // the media server's streams of this round end before the next.
        QTest::qWait(300);
    }
    if (alone.empty() || raceFrame.empty()) {
        std::fprintf(stderr, "no figures: race %zu, alone %zu runs\n", raceFrame.size(), alone.size());
        return 1;
    }
    const double anchor = bench::median(alone);
    std::printf("twenty sources, the good one (live MPEG-TS) twentieth; medians of %d rounds\n", kRounds);
    std::printf("  good source alone (anchor):  first frame %6.3f s (%zu runs)\n", anchor, alone.size());
    std::printf("  race:        winner %6.3f s, first frame %6.3f s (%zu runs), ratio %.2f\n",
                bench::median(raceWon), bench::median(raceFrame), raceFrame.size(), bench::median(raceFrame) / anchor);
    if (!rememberedFrame.empty())
        std::printf("  remembered:  winner %6.3f s, first frame %6.3f s (%zu runs), ratio %.2f\n",
                    bench::median(rememberedWon), bench::median(rememberedFrame), rememberedFrame.size(),
                    bench::median(rememberedFrame) / anchor);
    return 0;
}
