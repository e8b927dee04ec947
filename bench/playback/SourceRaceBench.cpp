// A channel of twenty sources whose only good one is the twentieth, started
// by a click in the real main window with fail-over on (the program's own
// race, its probes and its remembered sources), to the first frame of the
// winner, against a click on a channel of the good source alone (the limit:
// a player told the right source at once).
//
// The channel: nineteen dead sources of every kind, served on 127.0.0.1
// (refused HTTP, RTSP, RTMP and MMS ports; 404, 403, 500 and 503; a page, an
// empty answer, a plain-text refusal; garbage; an HLS list whose segment is
// gone; an answer that is no HTTP; five servers that take the connection
// and never answer, spread through the list), and the media server's live
// MPEG-TS twentieth.
//
// Contenders, in interleaved rounds, each a click on a channel button of the
// same window from a stopped player, until TVPlayer's engine logs "first
// video frame after restart shown" (video as the window has it: none
// offscreen, the real surface under X):
//   race:        the twenty, nothing remembered (a new file of remembered
//                sources each round)
//   remembered:  the twenty again, the twentieth remembered by the race
//                before (tried alone first)
//   alone:       a channel of the good source alone (the anchor)
// Printed: medians, and the ratios to the anchor.

#include "BenchApplication.h"
#include "MediaFixture.h"
#include "MpvCommandLine.h"

#include "BenchProgram.h"
#include "app/ChannelSourceProber.h"
#include "engine/MpvWmpControl.h"
#include "engine/SourceProbe.h"
#include "mainwindow/Commands.h"
#include "playback/ChannelRace.h"
#include "platform/PlaybackSettings.h"
#include "support/LocalHttpServer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <optional>
#include <vector>

using namespace kestova;
using kestova::test::HttpAnswer;

namespace {

constexpr int kRounds = 7;
constexpr int kTimeoutMs = 15000;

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

    QStringList channel(const QString &good) const
    {
        const QStringList addresses{
            server.url("/never/0"),   refused("http"),        server.url("/status/404"), rtspSilent(),
            server.url("/garbage"),   server.url("/status/403"), server.url("/never/1"), refused("rtsp"),
            server.url("/page"),      server.url("/status/503"), refused("rtmp"),       server.url("/never/2"),
            refused("mmsh"),          server.url("/hls/index.m3u8"), server.url("/status/500"),
            server.url("/empty"),     server.url("/never/3"),  server.url("/text"),     server.url("/not-http"),
            good};
        return addresses;
    }
};

// Seconds from the click on channel k, from a stopped player, to the
// engine's first-frame line.
std::optional<double> clickToFirstFrame(bench::BenchProgram &program, int k)
{
    program.window.commands().run(Commands::Id::Stop);
    (void)QTest::qWaitFor([&] { return program.wmp.playState() != WmpControl::Playing; }, kTimeoutMs);
    QTest::qWait(300); // the last round's connections and streams end
    std::optional<double> seen;
    QElapsedTimer clock;
    MpvEngine &engine = program.wmp.playback().engine();
    const auto marker = QObject::connect(&engine, &MpvEngine::logMessage,
                                         [&](const QString &, const QString &, const QString &text) {
                                             if (!seen && text.contains(QLatin1String(bench::FirstFrameLine)))
                                                 seen = clock.nsecsElapsed() / 1e9;
                                         });
    clock.start();
    program.click(program.window.ChangeChannel(k));
    bench::runUntil([&] { return seen.has_value(); }, kTimeoutMs);
    QObject::disconnect(marker);
    // Playing, so the source is remembered before the next click.
    (void)QTest::qWaitFor([&] { return program.session.playState() == PlayState::Playing; }, kTimeoutMs);
    return seen;
}

} // namespace

int main(int argc, char **argv)
{
    bench::BenchApplication app(argc, argv);

    test::MediaFixture fixture;
    if (!fixture.ok()) {
        std::fprintf(stderr, "cannot set up the media: %s\n", qPrintable(fixture.error()));
        return 1;
    }
    DeadServers dead;
    const QString good = fixture.url(QStringLiteral("live.ts"));
    const QStringList sources = dead.channel(good);
    bench::BenchProgram program(QStringLiteral("CCTV-1|%1|m##Good|%2|m").arg(sources.join(QStringLiteral("@@")), good));
    program.playback->playback().settings().failOver = true;
    // The player's engine first, as in the program, where it keeps FFmpeg's
    // log lines; the first-frame line is a verbose one.
    program.wmp.playback().engine().ensureStarted();
    program.wmp.playback().engine().setLogLevel("v");
    SourceProbeConfig probes;
    probes.held = &program.held; // the winner's answer goes to the player
    SourceProbeService service(probes);
    ChannelSourceProber prober(service);
    QTemporaryDir data;
    // --parallel N, --patience MS: the race's limits, to try others than
    // the program's.
    RaceLimits limits = channelStartLimits();
    const QStringList args = app.arguments();
    for (qsizetype i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--parallel"))
            limits.parallel = args[i + 1].toInt();
        else if (args[i] == QLatin1String("--patience"))
            limits.patienceMs = args[i + 1].toInt();
    }

    std::vector<double> raceFrame, rememberedFrame, alone;
    const auto keep = [&](std::vector<double> &into, std::optional<double> f, int expected) {
        if (f && program.session.currentSource() == expected)
            into.push_back(*f);
    };
    for (int round = 0; round < kRounds; ++round) {
        // Nothing remembered: a race and a file of its own.
        program.playback->raceSources(prober, data.filePath(QStringLiteral("last-good-%1.json").arg(round)),
                                      limits);
        keep(raceFrame, clickToFirstFrame(program, 1), 19);
        keep(rememberedFrame, clickToFirstFrame(program, 1), 19);
        keep(alone, clickToFirstFrame(program, 2), 0);
    }
    if (alone.empty() || raceFrame.empty()) {
        std::fprintf(stderr, "no figures: race %zu, alone %zu runs\n", raceFrame.size(), alone.size());
        return 1;
    }
    const double anchor = bench::median(alone);
    std::printf("twenty sources, the good one (live MPEG-TS) twentieth, click to first frame in the window (%s); "
                "%d probes at a time, %d ms of patience; medians of %d rounds\n",
                qPrintable(QGuiApplication::platformName()), limits.parallel, limits.patienceMs, kRounds);
    std::printf("  good source alone (anchor):  %6.3f s (%zu runs)\n", anchor, alone.size());
    std::printf("  race:                        %6.3f s (%zu runs), ratio %.2f\n", bench::median(raceFrame),
                raceFrame.size(), bench::median(raceFrame) / anchor);
    if (!rememberedFrame.empty())
        std::printf("  remembered:                  %6.3f s (%zu runs), ratio %.2f\n", bench::median(rememberedFrame),
                    rememberedFrame.size(), bench::median(rememberedFrame) / anchor);
    return 0;
}
