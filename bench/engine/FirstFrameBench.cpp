// First frame in TVPlayer against the mpv command line, with the engine's
// options (like for like) and with its defaults, on an HTTP clip and a live
// HTTP MPEG-TS stream served locally.
//
// TVPlayer: from writing URL until the engine logs the same "first video
// frame after restart shown" line as the command line (and, for reference,
// until playState turns 3, which waits for the sound as well), on a freshly
// made control ("cold": the libmpv handle is created by that write) and on
// one whose engine already runs ("warm").
// mpv: "--no-config --vo=null --ao=null --frames=1 --msg-time", the time
// stamp of "first video frame after restart shown" ("total", since mpv
// started) and that minus "Done loading scripts." ("load", the file alone);
// once with the engine's own options for a network source (software
// decoding, the short probe, the live cache bounds: bench/MpvCommandLine.h)
// and once with mpv's defaults, a new process each run.
// Figures are medians of several runs. Without an mpv program the comparison
// is skipped and only TVPlayer's figures are printed.

#include "MediaFixture.h"
#include "MpvCommandLine.h"

#include "engine/MpvWmpControl.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <optional>
#include <utility>
#include <vector>

using namespace kestova;

namespace {

constexpr int kRuns = 7;
constexpr int kTimeoutMs = 15000;
using bench::cliFirstFrame;
using bench::median;

MpvEngineConfig benchConfig()
{
    MpvEngineConfig config;
    config.video = MpvEngineConfig::Video::None;
    config.audioOutput = QStringLiteral("null");
    return config;
}

// Seconds from setURL to the engine's line for the first frame shown, and
// to playState 3 (restart complete: audio has caught up too).
struct PlayerFigures
{
    double firstFrame = -1;
    double playing = -1;
};

std::optional<PlayerFigures> playerFirstFrame(MpvWmpControl &player, const QString &url)
{
    PlayerFigures figures;
    QElapsedTimer clock;
    MpvEngine &engine = player.playback().engine();
    engine.setLogLevel("v");
    const QMetaObject::Connection marker = QObject::connect(
        &engine, &MpvEngine::logMessage, [&](const QString &, const QString &, const QString &text) {
            if (figures.firstFrame < 0 && text.contains(QLatin1String(bench::FirstFrameLine)))
                figures.firstFrame = clock.nsecsElapsed() / 1e9;
        });
    const QMetaObject::Connection state = QObject::connect(&player, &WmpControl::StatusChange, [&] {
        if (figures.playing < 0 && player.playState() == 3)
            figures.playing = clock.nsecsElapsed() / 1e9;
    });
    clock.start();
    player.setURL(url);
    const bool playing = bench::runUntil(
        [&] { return figures.playing >= 0 && figures.firstFrame >= 0; }, kTimeoutMs);
    QObject::disconnect(state);
    QObject::disconnect(marker);
    player.stop();
    const bool stopped = QTest::qWaitFor([&] { return player.playState() != 3; }, kTimeoutMs);
    if (!playing || !stopped)
        return std::nullopt;
    return figures;
}

struct CliRuns
{
    std::vector<double> total, load;
    void add(const std::optional<bench::CliFigures> &f)
    {
        if (!f)
            return;
        total.push_back(f->total);
        load.push_back(f->load);
    }
};

void measure(const char *name, const QString &url, const QString &mpv, double target)
{
    std::vector<double> coldFrame, coldPlaying, warmFrame, warmPlaying;
    CliRuns cliSame, cliDefaults;
    MpvWmpControl warmPlayer(benchConfig());
    warmPlayer.playback().engine().ensureStarted();
    for (int run = 0; run < kRuns; ++run) {
        {
            MpvWmpControl coldPlayer(benchConfig());
            if (const auto f = playerFirstFrame(coldPlayer, url)) {
                coldFrame.push_back(f->firstFrame);
                coldPlaying.push_back(f->playing);
            }
        }
        if (const auto f = playerFirstFrame(warmPlayer, url)) {
            warmFrame.push_back(f->firstFrame);
            warmPlaying.push_back(f->playing);
        }
        if (!mpv.isEmpty()) {
            cliSame.add(cliFirstFrame(mpv, url, kTimeoutMs, bench::engineOptions(true)));
            cliDefaults.add(cliFirstFrame(mpv, url, kTimeoutMs));
        }
    }
    std::printf("%s (%s), median of %d runs\n", name, qPrintable(url), kRuns);
    std::printf("  TVPlayer cold:     first frame %7.3f s, playState 3 %7.3f s (%zu runs)\n",
                median(coldFrame), median(coldPlaying), coldFrame.size());
    std::printf("  TVPlayer warm:     first frame %7.3f s, playState 3 %7.3f s (%zu runs)\n",
                median(warmFrame), median(warmPlaying), warmFrame.size());
    if (mpv.isEmpty()) {
        std::printf("  mpv command line not found: comparison skipped\n");
        return;
    }
    if (coldFrame.empty() || warmFrame.empty())
        return;
    // Like for like: a fresh control against a fresh mpv process (since its
    // start), a running engine against mpv's file loading alone.
    for (const auto &[anchorName, cli] :
         {std::pair{"mpv, same options", &cliSame}, std::pair{"mpv, defaults", &cliDefaults}}) {
        if (cli->total.empty()) {
            std::printf("  %-18s no figures\n", anchorName);
            continue;
        }
        std::printf("  %-18s first frame %7.3f s since start, %7.3f s since loading (%zu runs); "
                    "ratios: cold %.2f, warm %.2f, cold to playState 3 %.2f\n",
                    anchorName, median(cli->total), median(cli->load), cli->total.size(),
                    median(coldFrame) / median(cli->total), median(warmFrame) / median(cli->load),
                    median(coldPlaying) / median(cli->total));
    }
    if (!cliDefaults.total.empty()) {
        const double worst = std::max(median(coldFrame) / median(cliDefaults.total),
                                      median(warmFrame) / median(cliDefaults.load));
        std::printf("  target: at most %.2f of mpv with its defaults, cold and warm: %s\n", target,
                    worst <= target ? "met" : "NOT met");
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");

    kestova::test::MediaFixture fixture;
    if (!fixture.ok()) {
        std::fprintf(stderr, "cannot set up the media: %s\n", qPrintable(fixture.error()));
        return 1;
    }
    const QString mpv = QStandardPaths::findExecutable(QStringLiteral("mpv"));
    measure("HTTP clip", fixture.url(QStringLiteral("clip.mp4")), mpv, 1.05);
    measure("live HTTP MPEG-TS", fixture.url(QStringLiteral("live.ts")), mpv, 0.5);
    return 0;
}
