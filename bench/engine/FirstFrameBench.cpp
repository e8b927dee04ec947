// First frame in TVPlayer against the mpv command line, with the engine's
// options (like for like) and with its defaults, on an HTTP clip and a live
// HTTP MPEG-TS stream served locally.
//
// TVPlayer: from writing URL until the engine logs the same "first video
// frame after restart shown" line as the command line, and until playState
// turns 3 (offscreen, vo=null: libmpv's playback restart, which waits for
// the sound as well). Cold: a new process of this program for every run,
// which makes the player and writes URL, timed from the moment this program
// started it (the monotonic clock, passed on); warm: a player in this
// process whose engine already runs.
// mpv: "--no-config --vo=null --ao=null --frames=1", timed from its start
// to its "first video frame after restart shown" line as it arrives
// (against cold: both sides from the exec, the dynamic loader's share
// included; mpv's own stamp, which begins after the loader, is printed
// beside it), and that stamp minus "Done loading scripts." ("load", the
// file alone: against warm); once with the engine's own options for a
// network source (software decoding, the short probe, the live cache
// bounds: bench/MpvCommandLine.h) and once with mpv's defaults, a new
// process each run.
// Figures are medians of several runs. Without an mpv program the comparison
// is skipped and only TVPlayer's figures are printed.

#include "BenchApplication.h"
#include "MediaFixture.h"
#include "EngineFirstFrameLog.h"
#include "MpvCommandLine.h"

#include "engine/MpvWmpControl.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

#include <algorithm>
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

// since: the clock to time from (running already), or none: from setURL.
std::optional<PlayerFigures> playerFirstFrame(MpvWmpControl &player, const QString &url,
                                              const QElapsedTimer *since = nullptr)
{
    PlayerFigures figures;
    QElapsedTimer clock = since ? *since : QElapsedTimer();
    MpvEngine &engine = player.playback().engine();
    bench::hearFirstFrameLine(engine);
    const QMetaObject::Connection marker = QObject::connect(
        &engine, &MpvEngine::logMessage, [&](const QString &, const QString &, const QString &text) {
            if (figures.firstFrame < 0 && text.contains(QLatin1String(bench::FirstFrameLine)))
                figures.firstFrame = clock.nsecsElapsed() / 1e9;
        });
    const QMetaObject::Connection state = QObject::connect(&player, &WmpControl::StatusChange, [&] {
        if (figures.playing < 0 && player.playState() == 3)
            figures.playing = clock.nsecsElapsed() / 1e9;
    });
    if (!since)
        clock.start();
    player.setURL(url);
    const bool playing = bench::runUntil(
        [&] { return figures.playing >= 0 && figures.firstFrame >= 0; }, kTimeoutMs);
    QObject::disconnect(state);
    QObject::disconnect(marker);
    bench::stopHearingFirstFrameLine(engine);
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

constexpr char kColdChild[] = "--cold";
// The parent's monotonic clock (seconds) as it started the child.
constexpr char kExecVariable[] = "KESTOVA_BENCH_EXEC_AT";
constexpr char kColdLine[] = "COLD ";

// A new process of this program: its player's figures since its main().
std::optional<PlayerFigures> coldFirstFrame(const QString &url)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kExecVariable), QString::number(bench::monotonicSeconds(), 'f', 6));
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kColdChild), url});
    if (!child.waitForFinished(kTimeoutMs * 2)) {
        child.kill();
        child.waitForFinished();
        return std::nullopt;
    }
    for (const QByteArray &line : child.readAllStandardOutput().split('\n')) {
        if (!line.startsWith(kColdLine))
            continue;
        const QList<QByteArray> v = line.mid(qstrlen(kColdLine)).split(' ');
        if (v.size() >= 2)
            return PlayerFigures{v[0].toDouble(), v[1].toDouble()};
    }
    return std::nullopt;
}

void measure(const char *name, const QString &url, const QString &mpv, double target)
{
    std::vector<double> coldFrame, coldPlaying, warmFrame, warmPlaying;
    CliRuns cliSame, cliDefaults;
    std::vector<double> cliSameExec, cliDefaultsExec; // since the process was started
    MpvWmpControl warmPlayer(benchConfig());
    warmPlayer.playback().engine().ensureStarted();
    for (int run = 0; run < kRuns; ++run) {
        if (const auto f = coldFirstFrame(url)) {
            coldFrame.push_back(f->firstFrame);
            coldPlaying.push_back(f->playing);
        }
        if (const auto f = playerFirstFrame(warmPlayer, url)) {
            warmFrame.push_back(f->firstFrame);
            warmPlaying.push_back(f->playing);
        }
        if (!mpv.isEmpty()) {
            cliSame.add(cliFirstFrame(mpv, url, kTimeoutMs, bench::engineOptions(true)));
            cliDefaults.add(cliFirstFrame(mpv, url, kTimeoutMs));
            if (const auto t = bench::cliFirstFrameSinceExec(mpv, url, kTimeoutMs, bench::engineOptions(true)))
                cliSameExec.push_back(*t);
            if (const auto t = bench::cliFirstFrameSinceExec(mpv, url, kTimeoutMs))
                cliDefaultsExec.push_back(*t);
        }
    }
    std::printf("%s (%s), median of %d runs\n", name, qPrintable(url), kRuns);
    std::printf("  TVPlayer cold (a new process, since it was started): first frame %7.3f s, playState 3 %7.3f s (%zu runs)\n",
                median(coldFrame), median(coldPlaying), coldFrame.size());
    std::printf("  TVPlayer warm (a running engine, since setURL): first frame %7.3f s, playState 3 %7.3f s (%zu runs)\n",
                median(warmFrame), median(warmPlaying), warmFrame.size());
    if (mpv.isEmpty()) {
        std::printf("  mpv command line not found: comparison skipped\n");
        return;
    }
    if (coldFrame.empty() || warmFrame.empty())
        return;
    // Like for like: a fresh control against a fresh mpv process (since its
    // start), a running engine against mpv's file loading alone.
    for (const auto &[anchorName, cli, exec] :
         {std::tuple{"mpv, same options", &cliSame, &cliSameExec},
          std::tuple{"mpv, defaults", &cliDefaults, &cliDefaultsExec}}) {
        if (cli->total.empty() || exec->empty()) {
            std::printf("  %-18s no figures\n", anchorName);
            continue;
        }
        std::printf("  %-18s first frame %7.3f s since it was started (its own stamps, which begin after "
                    "the dynamic loader: %.3f s), %7.3f s since loading (%zu runs); ratios: cold %.2f, "
                    "warm %.2f, cold to playState 3 %.2f\n",
                    anchorName, median(*exec), median(cli->total), median(cli->load), cli->total.size(),
                    median(coldFrame) / median(*exec), median(warmFrame) / median(cli->load),
                    median(coldPlaying) / median(*exec));
    }
    if (!cliDefaults.total.empty() && !cliDefaultsExec.empty()) {
        const double worst = std::max(median(coldFrame) / median(cliDefaultsExec),
                                      median(warmFrame) / median(cliDefaults.load));
        std::printf("  target: at most %.2f of mpv with its defaults, cold and warm: %s\n", target,
                    worst <= target ? "met" : "NOT met");
    }
}

} // namespace

int main(int argc, char **argv)
{
    QElapsedTimer sinceMain;
    sinceMain.start();
    bench::BenchApplication app(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], kColdChild) == 0) {
        // Times since main() plus the time from the parent's start of this
        // process to main() (the dynamic loader's share).
        const double beforeMain = bench::monotonicSeconds() - sinceMain.nsecsElapsed() / 1e9
                                  - qEnvironmentVariable(kExecVariable).toDouble();
        MpvWmpControl player(benchConfig());
        const auto f = playerFirstFrame(player, QString::fromLocal8Bit(argv[2]), &sinceMain);
        if (!f)
            return 1;
        std::printf("%s%.4f %.4f\n", kColdLine, f->firstFrame + beforeMain, f->playing + beforeMain);
        return 0;
    }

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
