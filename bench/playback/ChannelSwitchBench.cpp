// Playback benchmark through the real main window and players, run by hand
// (QT_QPA_PLATFORM=offscreen by default; under xvfb-run with
// QT_QPA_PLATFORM=xcb for the OpenGL video path):
//  1. time from a click on a channel button to the first video frame, for
//     a local HTTP clip and a live HTTP MPEG-TS stream. The clock stops at
//     the first frame drawn where it can be seen (the video widget's
//     pictureDrawn; offscreen, where nothing is drawn, at libmpv's "first
//     video frame after restart shown", which is printed beside it too:
//     the window's empty screen lies over the picture until playState 3,
//     so a frame is seen only from then on). Cold: a new process of this
//     program for every round, its window up, timed from the click; warm:
//     clicks in this process, on players that have played. The anchor is
//     the mpv command line on the same source with the same video output
//     (--vo=gpu in a window under an X server, --vo=null offscreen), with
//     the engine's options and with its defaults, a new process each run,
//     stopped at its own "first video frame after restart shown": since its
//     start against cold, since its loading against warm;
//  2. 200 channel switches, 50 ms apart: how long they take, the longest
//     time the UI thread could not run its event loop, and resident memory
//     before and after. Under an X server the same clicks and switches are
//     run once more offscreen, in a process of its own, as the anchor.
// Prints one line per figure with its anchor and the ratio.
//
//   playback_bench [--rounds R]      (7 rounds unless told)

#include "BenchProgram.h"
#include "MediaFixture.h"
#include "MpvCommandLine.h"

#include "engine/MpvVideoWidget.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>
#include <clocale>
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

// Seconds from the click to the first frame: drawn where it can be seen,
// libmpv's line for the first frame shown, and playState 3.
struct FirstFrame
{
    double drawn = -1;
    double shown = -1;
    double playing = -1;
};

// Back to idle (the stop image, then the player's own stop, so no picture
// is left shown), then a click on the channel, timed to its first frame.
std::optional<FirstFrame> clickToFirstFrame(bench::BenchProgram &program, int channel, bool stopFirst)
{
    WmpControl &wmp = program.wmp;
    if (stopFirst) {
        program.click(program.window.controls().tv_stop);
        wmp.stop();
        (void)QTest::qWaitFor([&] { return wmp.playState() != WmpControl::Playing && !wmp.hasVideo(); },
                              5000);
        QTest::qWait(200);
    }
    MpvEngine &engine = program.wmp.playback().engine();
    engine.setLogLevel("v");
    auto *video = qobject_cast<MpvVideoWidget *>(program.window.controls().TVPlayerVideo);
    FirstFrame f;
    QElapsedTimer clock;
    const auto elapsed = [&] { return clock.nsecsElapsed() / 1e9; };
    QList<QMetaObject::Connection> connections;
    connections << QObject::connect(&engine, &MpvEngine::logMessage,
                                    [&](const QString &, const QString &, const QString &text) {
                                        if (f.shown < 0 && text.contains(QLatin1String(bench::FirstFrameLine)))
                                            f.shown = elapsed();
                                    });
    connections << QObject::connect(&wmp, &WmpControl::StatusChange, [&] {
        if (f.playing < 0 && wmp.playState() == WmpControl::Playing)
            f.playing = elapsed();
    });
    if (video)
        connections << QObject::connect(video, &MpvVideoWidget::pictureDrawn, [&] {
            if (f.drawn < 0)
                f.drawn = elapsed();
        });
    clock.start();
    program.click(program.window.ChangeChannel(channel));
    const bool done = bench::runUntil(
        [&] { return (f.drawn >= 0 || !video) && f.shown >= 0 && f.playing >= 0; }, 20000);
    for (const auto &c : connections)
        QObject::disconnect(c);
    engine.setLogLevel("info"); // back to the engine's own level
    if (!done)
        return std::nullopt;
    if (!video)
        f.drawn = f.shown; // nothing is drawn offscreen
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

QString records(const QString &clip, const QString &live)
{
    return QStringLiteral("Clip|%1|m##Live|%2|m").arg(clip, live);
}

// The child for a cold first frame: a new process, its window up, one click.
int runFirstFrameChild(const QString &records, int channel)
{
    bench::BenchProgram program(records);
    QTest::qWait(1000); // the window settles, as a user would look at it before clicking
    const auto f = clickToFirstFrame(program, channel, false);
    if (!f)
        return 1;
    std::printf("%s%.4f %.4f %.4f\n", kFirstFrameLine, f->drawn, f->shown, f->playing);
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
        if (v.size() >= 3)
            return FirstFrame{v[0].toDouble(), v[1].toDouble(), v[2].toDouble()};
    }
    return std::nullopt;
}

struct Runs
{
    std::vector<double> drawn, shown, playing;
    void add(const std::optional<FirstFrame> &f)
    {
        if (!f)
            return;
        drawn.push_back(f->drawn);
        shown.push_back(f->shown);
        playing.push_back(f->playing);
    }
};

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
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
    bench::BenchProgram program(records(clip, live));
    const char *video = program.window.controls().TVPlayerVideo->inherits("kestova::MpvVideoWidget")
                            ? "OpenGL video"
                            : "no video output";

    if (switchesOnly) {
        // The same clicks to the first frame as the full run makes before
        // its switches, so both start from players in the same state.
        for (int channel : {1, 2})
            for (int i = 0; i < rounds; ++i)
                clickToFirstFrame(program, channel, true);
        const SwitchFigures f = switchChannels(program);
        std::printf("%s%.3f %ld %.1f %d\n", kSwitchesLine, f.seconds, f.residentDeltaKiB,
                    f.longestStallMs, f.stallsOver50);
        return 0;
    }

    const QString mpv = QStandardPaths::findExecutable(QStringLiteral("mpv"));
    const QString vo = x11 ? QStringLiteral("gpu") : QStringLiteral("null");
    std::printf("First frame after a click, %s, medians of %d interleaved rounds; Kestova stops at the "
                "first frame drawn where it can be seen%s, mpv --vo=%s at its \"%s\"\n",
                video, rounds, x11 ? "" : " (offscreen: libmpv's line for it)", qPrintable(vo),
                bench::FirstFrameLine);
    for (const auto &[name, channel, url] :
         {std::tuple{"http clip", 1, clip}, std::tuple{"live http ts", 2, live}}) {
        Runs cold, warm;
        std::vector<double> cliSameTotal, cliSameLoad, cliDefaultsTotal, cliDefaultsLoad;
        for (int i = 0; i < rounds; ++i) {
            cold.add(coldFirstFrame(records(clip, live), channel));
            warm.add(clickToFirstFrame(program, channel, true));
            if (mpv.isEmpty())
                continue;
            if (const auto f = bench::cliFirstFrame(mpv, url, 30000, bench::engineOptions(true), vo)) {
                cliSameTotal.push_back(f->total);
                cliSameLoad.push_back(f->load);
            }
            if (const auto f = bench::cliFirstFrame(mpv, url, 30000, {}, vo)) {
                cliDefaultsTotal.push_back(f->total);
                cliDefaultsLoad.push_back(f->load);
            }
        }
        using bench::median;
        std::printf("  %s\n", name);
        std::printf("    cold, a new process each round, from the click: drawn %.3f s (%zu runs); mpv cold since "
                    "its start, same options %.3f s, ratio %.2f (target at most 1.2); defaults %.3f s, "
                    "ratio %.2f\n",
                    median(cold.drawn), cold.drawn.size(), median(cliSameTotal),
                    median(cold.drawn) / median(cliSameTotal), median(cliDefaultsTotal),
                    median(cold.drawn) / median(cliDefaultsTotal));
        std::printf("      libmpv's line %.3f s, ratio to mpv with the same options %.2f; playState 3 %.3f s "
                    "(the empty screen lies over the picture until then)\n",
                    median(cold.shown), median(cold.shown) / median(cliSameTotal), median(cold.playing));
        std::printf("    warm, players that have played, from the click: drawn %.3f s (%zu runs); mpv since "
                    "its loading, same options %.3f s, ratio %.2f; defaults %.3f s, ratio %.2f\n",
                    median(warm.drawn), warm.drawn.size(), median(cliSameLoad),
                    median(warm.drawn) / median(cliSameLoad), median(cliDefaultsLoad),
                    median(warm.drawn) / median(cliDefaultsLoad));
        std::printf("      libmpv's line %.3f s, ratio to mpv with the same options %.2f; playState 3 %.3f s\n",
                    median(warm.shown), median(warm.shown) / median(cliSameLoad), median(warm.playing));
    }

    const SwitchFigures ours = switchChannels(program);
    std::printf("%d switches 50 ms apart, %s: %.1f s, longest UI stall %.1f ms (%d over 50 ms), "
                "resident %+ld KiB\n",
                kSwitches, video, ours.seconds, ours.longestStallMs, ours.stallsOver50,
                ours.residentDeltaKiB);
    if (x11) {
        if (const auto anchor = offscreenSwitches(rounds))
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
