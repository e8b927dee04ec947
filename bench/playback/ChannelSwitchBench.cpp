// Playback benchmark through the real main window and players, run by hand
// (QT_QPA_PLATFORM=offscreen by default; under xvfb-run with
// QT_QPA_PLATFORM=xcb for the OpenGL video path):
//  1. time from a click on a channel button to the first video frame, for
//     a local HTTP clip and a live HTTP MPEG-TS stream, next to the mpv
//     command line on the same source: with its defaults, and with the
//     engine's options, both with the same video output (--vo=gpu in a
//     window under an X server, --vo=null offscreen); a cold process is
//     started for every mpv run, so the first click's figure is printed
//     apart as the cold one;
//  2. 200 channel switches, 50 ms apart: how long they take, the longest
//     time the UI thread could not run its event loop, and resident memory
//     before and after. Under an X server the same clicks and switches are
//     run once more offscreen, in a process of its own, as the anchor.
// Prints one line per figure with its anchor and the ratio.

#include "BenchProgram.h"
#include "MediaFixture.h"
#include "MpvCommandLine.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <vector>

using namespace kestova;

namespace {

constexpr char kSwitchesOnly[] = "--switches-only";
constexpr char kSwitchesLine[] = "SWITCHES ";
constexpr int kSwitches = 200;

// Seconds from the click to playState 3 (the first frame is out).
double clickToFirstFrame(bench::BenchProgram &program, int channel)
{
    WmpControl &wmp = program.wmp;
    // Back to idle first, through the stop image.
    program.click(program.window.controls().tv_stop);
    (void)QTest::qWaitFor([&] { return wmp.playState() != WmpControl::Playing; }, 5000);
    QTest::qWait(200);
    QElapsedTimer clock;
    bool playing = false;
    const auto connection = QObject::connect(&wmp, &WmpControl::StatusChange, [&] {
        if (!playing && wmp.playState() == WmpControl::Playing)
            playing = true;
    });
    clock.start();
    program.click(program.window.ChangeChannel(channel));
    (void)QTest::qWaitFor([&] { return playing || wmp.playState() == WmpControl::Playing; }, 20000);
    const double seconds = clock.nsecsElapsed() / 1e9;
    QObject::disconnect(connection);
    return playing || wmp.playState() == WmpControl::Playing ? seconds : -1;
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
            QTest::qWait(50);
        }
        f.seconds = clock.nsecsElapsed() / 1e9;
        f.longestStallMs = probe.longestMs();
        f.stallsOver50 = probe.over50();
    }
    QTest::qWait(2000);
    f.residentDeltaKiB = bench::residentKiB() - before;
    return f;
}

// The same switches offscreen, in a process of its own.
std::optional<SwitchFigures> offscreenSwitches()
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {kSwitchesOnly});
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

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    const bool switchesOnly = app.arguments().contains(QLatin1String(kSwitchesOnly));
    const bool x11 = QGuiApplication::platformName() != QLatin1String("offscreen");

    test::MediaFixture media;
    if (!media.ok()) {
        std::fprintf(stderr, "media: %s\n", qPrintable(media.error()));
        return 1;
    }
    const QString clip = media.url(QStringLiteral("clip.mp4"));
    const QString live = media.url(QStringLiteral("live.ts"));
    bench::BenchProgram program(QStringLiteral("Clip|%1|m##Live|%2|m").arg(clip, live));
    const char *video = program.window.controls().TVPlayerVideo->inherits("QOpenGLWidget")
                            ? "OpenGL video"
                            : "no video output";

    constexpr int runs = 7;
    if (switchesOnly) {
        // The same clicks to the first frame as the full run makes before
        // its switches, so both start from a player in the same state.
        for (int channel : {1, 2})
            for (int i = 0; i < runs; ++i)
                clickToFirstFrame(program, channel);
        const SwitchFigures f = switchChannels(program);
        std::printf("%s%.3f %ld %.1f %d\n", kSwitchesLine, f.seconds, f.residentDeltaKiB,
                    f.longestStallMs, f.stallsOver50);
        return 0;
    }

    const QString mpv = QStandardPaths::findExecutable(QStringLiteral("mpv"));
    const QString vo = x11 ? QStringLiteral("gpu") : QStringLiteral("null");
    std::printf("First frame after a click, %s, median of %d interleaved runs; mpv --vo=%s\n",
                video, runs, qPrintable(vo));
    for (const auto &[name, channel, url] :
         {std::tuple{"http clip", 1, clip}, std::tuple{"live http ts", 2, live}}) {
        std::vector<double> ours, cliDefaults, cliSame;
        for (int i = 0; i < runs; ++i) {
            ours.push_back(clickToFirstFrame(program, channel));
            if (mpv.isEmpty())
                continue;
            cliDefaults.push_back(
                bench::cliFirstFrame(mpv, url, 30000, {}, vo).value_or(bench::CliFigures{}).total);
            cliSame.push_back(bench::cliFirstFrame(mpv, url, 30000, bench::engineOptions(true), vo)
                                  .value_or(bench::CliFigures{})
                                  .total);
        }
        const double first = ours.front();
        const double warm = bench::median({ours.begin() + 1, ours.end()});
        std::printf("  %-12s: click %.3f s (the first, cold %.3f s); mpv same options %.3f s, "
                    "ratio %.2f (target at most 1.2); mpv defaults %.3f s, ratio %.2f\n",
                    name, warm, first, bench::median(cliSame), warm / bench::median(cliSame),
                    bench::median(cliDefaults), warm / bench::median(cliDefaults));
    }

    const SwitchFigures ours = switchChannels(program);
    std::printf("%d switches 50 ms apart, %s: %.1f s, longest UI stall %.1f ms (%d over 50 ms), "
                "resident %+ld KiB\n",
                kSwitches, video, ours.seconds, ours.longestStallMs, ours.stallsOver50,
                ours.residentDeltaKiB);
    if (x11) {
        if (const auto anchor = offscreenSwitches())
            std::printf("  anchor, the same offscreen: %.1f s, longest UI stall %.1f ms, resident "
                        "%+ld KiB; ratio of times %.2f (target at most 1.3), memory %+.1f MiB "
                        "(target at most +5 MiB)\n",
                        anchor->seconds, anchor->longestStallMs, anchor->residentDeltaKiB,
                        ours.seconds / anchor->seconds, ours.residentDeltaKiB / 1024.0);
        else
            std::printf("  anchor, the same offscreen: no figures\n");
    }
    return 0;
}
