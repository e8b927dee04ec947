// Playback benchmark through the real main window and players, run by hand
// (QT_QPA_PLATFORM=offscreen by default; under xvfb-run with
// QT_QPA_PLATFORM=xcb for the OpenGL video path):
//  1. time from a click on a channel button to the picture seen, for a
//     local HTTP clip, a live HTTP MPEG-TS stream and a live HLS stream (2 s
//     segments, made on the spot by ffmpeg). Under X the picture is seen
//     once its first frame is drawn where it can be seen (the video widget's
//     pictureDrawn) and the window's empty screen over the video has gone
//     (at playState 3), whichever comes last; offscreen, where nothing is
//     drawn, at libmpv's "first video frame after restart shown". Both
//     moments are printed beside it, with playState 3. Cold: a new process
//     of this program for every round, its window up (libmpv loaded in the
//     background meanwhile, as the program does it), timed from the click;
//     warm: clicks in this process, on players that have played. The anchor
//     is the mpv command line on the same source with the same video output
//     (--vo=gpu in a window under an X server, --vo=null offscreen) and the
//     same sound output (null), with the engine's options and with its
//     defaults, stopped at its own "first video frame after restart
//     shown", timed from its loadfile command: against cold, a new mpv
//     process each run, its window up, and its first load (a new process
//     on both sides, each timed from the load); against warm, a running
//     mpv with its window up, told over its IPC socket to stop and then to
//     load the source, from that command to the same line as it arrives;
//  2. 200 channel switches, 50 ms apart: how long they take, the longest
//     time the UI thread could not run its event loop (a 1 ms timer, the
//     waits run the event loop without sleeping), and resident memory
//     before and after. Under an X server the same clicks and switches are
//     run once more offscreen, in a process of its own, as the anchor.
// Prints one line per figure with its anchor, the ratio, the target and
// whether it is met.
//
//   playback_bench [--rounds R]      (7 rounds unless told)

#include "BenchApplication.h"
#include "BenchProgram.h"
#include "LiveHls.h"
#include "MediaFixture.h"
#include "MpvCommandLine.h"
#include "MpvRunning.h"
#include "PictureWatch.h"

#include "engine/MpvLibraryPreload.h"
#include "engine/MpvVideoWidget.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScreen>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <tuple>
#include <vector>

using namespace kestova;

namespace {

constexpr char kSwitchesOnly[] = "--switches-only";
constexpr char kSwitchesLine[] = "SWITCHES ";
constexpr char kFirstFrameChild[] = "--first-frame";
constexpr char kFirstFrameLine[] = "FIRSTFRAME ";
constexpr int kSwitches = 200;

using bench::FirstFrame;

// The target of every click-to-picture ratio against mpv with the same options.
constexpr double kClickTarget = 1.0;

// Back to idle: the stop image, then the player's own stop, so no picture
// is left shown.
void stopPlaying(bench::BenchProgram &program)
{
    WmpControl &wmp = program.wmp;
    program.click(program.window.controls().tv_stop);
    wmp.stop();
    (void)QTest::qWaitFor([&] { return wmp.playState() != WmpControl::Playing && !wmp.hasVideo(); }, 5000);
}

// From idle (stopFirst: back to it first), a click on the channel, timed
// from the press to its first frame, and the player stopped again, so that
// nothing of it plays on while the other contenders are timed (the running
// mpv anchors stop after their picture too).
std::optional<FirstFrame> clickToFirstFrame(bench::BenchProgram &program, int channel, bool stopFirst)
{
    if (stopFirst) {
        stopPlaying(program);
        QTest::qWait(200);
    }
    QWidget *button = program.window.ChangeChannel(channel);
    program.pointAt(button);
    bench::PictureWatch watch(program);
    watch.start();
    program.press(button);
    const std::optional<FirstFrame> f = watch.wait(20000);
    stopPlaying(program);
    return f;
}

// The longest gap between ticks of a 1 ms timer, and how many exceeded
// 50 ms: time the UI thread could not run its event loop.
class StallProbe
{
public:
    StallProbe()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            if (m_last >= 0) {
                const double gap = (now - m_last) / 1e6;
                m_longest = std::max(m_longest, gap);
                m_over50 += gap > 50;
            }
            m_last = now;
        });
        m_clock.start();
        m_timer.start();
    }
    double longestMs() const { return m_longest; }
    int over50() const { return m_over50; }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = -1;
    double m_longest = 0;
    int m_over50 = 0;
};

struct SwitchFigures
{
    double seconds = -1;
    long residentDeltaKiB = 0;
    double longestStallMs = -1;
    int stallsOver50 = 0;
};

SwitchFigures switchChannels(bench::BenchProgram &program)
{
    QTest::qWait(1000);
    SwitchFigures f;
    const long before = bench::residentKiB();
    QElapsedTimer clock;
    clock.start();
    {
        StallProbe probe;
        for (int i = 0; i < kSwitches; ++i) {
            program.click(program.window.ChangeChannel(1 + i % 2));
            bench::runFor(50);
        }
        f.seconds = clock.nsecsElapsed() / 1e9;
        f.longestStallMs = probe.longestMs();
        f.stallsOver50 = probe.over50();
    }
    bench::runFor(2000);
    f.residentDeltaKiB = bench::residentKiB() - before;
    return f;
}

// The same switches offscreen, in a process of its own.
std::optional<SwitchFigures> offscreenSwitches(int rounds)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {kSwitchesOnly, QStringLiteral("--rounds"), QString::number(rounds)});
    if (!child.waitForFinished(600000))
        return std::nullopt;
    for (const QByteArray &line : child.readAllStandardOutput().split('\n')) {
        if (!line.startsWith(kSwitchesLine))
            continue;
        const QList<QByteArray> v = line.mid(qstrlen(kSwitchesLine)).split(' ');
        if (v.size() < 4)
            return std::nullopt;
        return SwitchFigures{v[0].toDouble(), v[1].toLong(), v[2].toDouble(), v[3].toInt()};
    }
    return std::nullopt;
}

QString records(const QString &clip, const QString &live, const QString &hls)
{
    return QStringLiteral("Clip|%1|m##Live|%2|m##Hls|%3|m").arg(clip, live, hls);
}

// The child for a cold first frame: a new process, its window up, one click.
int runFirstFrameChild(const QString &records, int channel)
{
    bench::BenchProgram program(records);
    // libmpv is loaded in the background once the window shows, as the
    // program loads it after its first paint.
    MpvLibraryPreload preload;
    preload.start();
    QTest::qWait(1000); // the window settles, as a user would look at it before clicking
    const auto f = clickToFirstFrame(program, channel, false);
    if (!f)
        return 1;
    std::printf("%s%.4f %.4f %.4f %.4f %.4f\n", kFirstFrameLine, f->drawn, f->shown, f->playing, f->seen,
                f->onScreen);
    return 0;
}

std::optional<FirstFrame> coldFirstFrame(const QString &records, int channel)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {kFirstFrameChild, records, QString::number(channel)});
    if (!child.waitForFinished(60000)) {
        child.kill();
        child.waitForFinished();
        return std::nullopt;
    }
    for (const QByteArray &line : child.readAllStandardOutput().split('\n')) {
        if (!line.startsWith(kFirstFrameLine))
            continue;
        const QList<QByteArray> v = line.mid(qstrlen(kFirstFrameLine)).split(' ');
        if (v.size() >= 5)
            return FirstFrame{v[0].toDouble(), v[1].toDouble(), v[2].toDouble(), v[3].toDouble(), v[4].toDouble()};
    }
    return std::nullopt;
}

// The cold anchor: a new mpv process, its window up and settled, told to
// load the source, from that command to its first frame line (logged once
// its frame is drawn). The same steps as a cold Kestova's from the press,
// whose window is up and whose libmpv is loaded before it.
std::optional<double> newMpvFirstLoad(const QString &mpv, const QString &url, const QStringList &options,
                                      const QString &vo)
{
    bench::MpvRunning fresh(mpv, options, vo);
    const auto t = fresh.firstFrame(url);
    return t ? std::optional<double>(t->line) : std::nullopt;
}

struct Runs
{
    std::vector<double> drawn, shown, playing, seen, onScreen;
    void add(const std::optional<FirstFrame> &f)
    {
        if (!f)
            return;
        drawn.push_back(f->drawn);
        shown.push_back(f->shown);
        playing.push_back(f->playing);
        seen.push_back(f->seen);
        if (f->onScreen >= 0)
            onScreen.push_back(f->onScreen);
    }
};

const char *met(double ratio, double target)
{
    return ratio > 0 && ratio <= target ? "met" : "NOT met";
}

// One click-to-picture row: Kestova's picture seen against mpv with the same
// options (the target) and with its defaults, and the moments beside it.
void printClickRow(const char *kind, const char *anchor, const Runs &ours, const std::vector<double> &same,
                   const std::vector<double> &defaults)
{
    using bench::median;
    const double ratio = median(ours.seen) / median(same);
    std::printf("    %s: Kestova from the click %.3f s (%zu runs); %s, same options %.3f s: ratio %.2f, target "
                "at most %.1f: %s; defaults %.3f s, ratio %.2f\n",
                kind, median(ours.seen), ours.seen.size(), anchor, median(same), ratio, kClickTarget,
                met(ratio, kClickTarget), median(defaults), median(ours.seen) / median(defaults));
    std::printf("      first frame drawn %.3f s, libmpv's line %.3f s (ratio %.2f), playState 3 %.3f s\n",
                median(ours.drawn), median(ours.shown), median(ours.shown) / median(same), median(ours.playing));
}

// The warm row as a watcher of the screen sees both sides: from the click
// (Kestova) and from the loadfile command (a running mpv) to the picture
// on the screen. mpv logs its first frame line when it hands the frame to
// its video output, before that output has drawn it; Kestova's picture
// seen is stamped after its drawing and its uncovering: only the screen
// times the same moment on both sides.
void printScreenRow(const Runs &ours, const std::vector<double> &same, const std::vector<double> &defaults)
{
    using bench::median;
    if (ours.onScreen.empty() || same.empty()) {
        std::printf("      on the screen: no figures\n");
        return;
    }
    const double ratio = median(ours.onScreen) / median(same);
    std::printf("      on the screen (the same watcher of the X server on both sides): Kestova %.3f s (%zu runs); "
                "a running mpv, same options %.3f s (%zu runs): ratio %.2f, target at most %.1f: %s; defaults %.3f s, "
                "ratio %.2f\n",
                median(ours.onScreen), ours.onScreen.size(), median(same), same.size(), ratio, kClickTarget,
                met(ratio, kClickTarget), median(defaults), median(ours.onScreen) / median(defaults));
}

} // namespace

int main(int argc, char **argv)
{
    bench::BenchApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() >= 4 && args[1] == QLatin1String(kFirstFrameChild))
        return runFirstFrameChild(args[2], args[3].toInt());
    const bool switchesOnly = args.contains(QLatin1String(kSwitchesOnly));
    const bool x11 = QGuiApplication::platformName() != QLatin1String("offscreen");
    const qsizetype roundsAt = args.indexOf(QLatin1String("--rounds"));
    const int rounds = roundsAt > 0 && roundsAt + 1 < args.size() ? args[roundsAt + 1].toInt() : 7;

    test::MediaFixture media;
    if (!media.ok()) {
        std::fprintf(stderr, "media: %s\n", qPrintable(media.error()));
        return 1;
    }
    const QString clip = media.url(QStringLiteral("clip.mp4"));
    const QString live = media.url(QStringLiteral("live.ts"));
    bench::LiveHls liveHls(media.folder());
    const QString hls = media.url(bench::LiveHls::path());
    if (!liveHls.waitForSegments(3)) {
        std::fprintf(stderr, "the live HLS stream did not start\n");
        return 1;
    }
    bench::BenchProgram program(records(clip, live, hls));
    const char *video = program.window.controls().TVPlayerVideo->inherits("kestova::MpvVideoWidget")
                            ? "OpenGL video"
                            : "no video output";

    if (switchesOnly) {
        // The same clicks to the first frame as the full run makes before
        // its switches, so both start from players in the same state.
        for (int channel : {1, 2, 3})
            for (int i = 0; i < rounds; ++i)
                clickToFirstFrame(program, channel, true);
        const SwitchFigures f = switchChannels(program);
        std::printf("%s%.3f %ld %.1f %d\n", kSwitchesLine, f.seconds, f.residentDeltaKiB,
                    f.longestStallMs, f.stallsOver50);
        return 0;
    }

    const QString mpv = QStandardPaths::findExecutable(QStringLiteral("mpv"));
    const QString vo = x11 ? QStringLiteral("gpu") : QStringLiteral("null");
    std::printf("Picture after a click, %s, medians of %d interleaved rounds; Kestova stops at the "
                "picture seen (%s), mpv --vo=%s --ao=null at its \"%s\"; target: at most %.1f of mpv with "
                "the same options\n",
                video, rounds, x11 ? "drawn where it can be seen and uncovered" : "offscreen: libmpv's line",
                qPrintable(vo), bench::FirstFrameLine, kClickTarget);
    // The warm anchors: mpv processes that stay, with their windows up,
    // each told to load the source (and to stop before), as the program's
    // players are.
    // Under X their windows are as large as Kestova's picture, at the
    // screen's bottom corners, clear of Kestova's window, so that a watcher
    // of the screen times each side's picture alike.
    std::optional<bench::MpvRunning> runningSame, runningDefaults;
    if (!mpv.isEmpty()) {
        QRect placeSame, placeDefaults;
        if (x11) {
            const QSize size = program.window.controls().TVPlayerVideo->size();
            const QRect screen = QGuiApplication::primaryScreen()->geometry();
            placeSame = QRect(QPoint(screen.right() - size.width() + 1, screen.bottom() - size.height() + 1), size);
            placeDefaults = QRect(QPoint(screen.left(), screen.bottom() - size.height() + 1), size);
            const QRect ours = program.window.frameGeometry();
            if (ours.intersects(placeSame) || ours.intersects(placeDefaults) || placeSame.intersects(placeDefaults))
                std::printf("  (the screen is too small to keep the windows apart: the on-screen figures are void)\n");
        }
        runningSame.emplace(mpv, bench::engineOptions(true), vo, placeSame);
        runningDefaults.emplace(mpv, QStringList{}, vo, placeDefaults);
    }
    // Warm means players that have played: each channel once, untimed.
    for (int channel : {1, 2, 3})
        clickToFirstFrame(program, channel, true);
    for (const auto &[name, channel, url] : {std::tuple{"http clip", 1, clip}, std::tuple{"live http ts", 2, live},
                                             std::tuple{"live hls, 2 s segments", 3, hls}}) {
        Runs cold, warm;
        std::vector<double> cliSameTotal, cliSameLoad, cliDefaultsTotal, cliDefaultsLoad;
        std::vector<double> cliSameScreen, cliDefaultsScreen;
        for (int i = 0; i < rounds; ++i) {
            cold.add(coldFirstFrame(records(clip, live, hls), channel));
            warm.add(clickToFirstFrame(program, channel, true));
            if (mpv.isEmpty())
                continue;
            if (const auto t = newMpvFirstLoad(mpv, url, bench::engineOptions(true), vo))
                cliSameTotal.push_back(*t);
            if (const auto t = newMpvFirstLoad(mpv, url, {}, vo))
                cliDefaultsTotal.push_back(*t);
            if (const auto t = runningSame->firstFrame(url)) {
                cliSameLoad.push_back(t->line);
                if (t->onScreen >= 0)
                    cliSameScreen.push_back(t->onScreen);
            }
            if (const auto t = runningDefaults->firstFrame(url)) {
                cliDefaultsLoad.push_back(t->line);
                if (t->onScreen >= 0)
                    cliDefaultsScreen.push_back(t->onScreen);
            }
        }
        std::printf("  %s\n", name);
        printClickRow("cold, a new process on both sides", "a new mpv with its window up, from its first loadfile",
                      cold, cliSameTotal, cliDefaultsTotal);
        printClickRow("warm, players that have played", "a running mpv that has played, from its loadfile", warm,
                      cliSameLoad, cliDefaultsLoad);
        if (x11)
            printScreenRow(warm, cliSameScreen, cliDefaultsScreen);
        std::fflush(stdout);
    }

    const SwitchFigures ours = switchChannels(program);
    std::printf("%d switches 50 ms apart, %s: %.1f s, longest UI stall %.1f ms (%d over 50 ms), "
                "resident %+ld KiB\n",
                kSwitches, video, ours.seconds, ours.longestStallMs, ours.stallsOver50,
                ours.residentDeltaKiB);
    if (x11) {
        if (const auto anchor = offscreenSwitches(rounds))
            std::printf("  anchor, the same offscreen: %.1f s, longest UI stall %.1f ms, resident "
                        "%+ld KiB; ratio of times %.2f (target at most 1.3: %s), memory %+.1f MiB "
                        "(target at most +5 MiB: %s), stalls over 50 ms (target none: %s)\n",
                        anchor->seconds, anchor->longestStallMs, anchor->residentDeltaKiB,
                        ours.seconds / anchor->seconds, met(ours.seconds / anchor->seconds, 1.3),
                        ours.residentDeltaKiB / 1024.0, ours.residentDeltaKiB <= 5 * 1024 ? "met" : "NOT met",
                        ours.stallsOver50 == 0 ? "met" : "NOT met");
        else
            std::printf("  anchor, the same offscreen: no figures\n");
    }
    return 0;
}
