// What playing one live channel costs, next to the mpv command line on the
// same stream: CPU (share of one core) and resident memory.
//
// The stream: 720p30 H.264 with AAC sound at about 3 Mbit/s, an MPEG-TS made
// once by ffmpeg and sent over and over in real time by the media server
// (copied, not encoded, so the server costs next to nothing), on 127.0.0.1.
//
// Contenders, each a cold process of its own, started in turn in every round
// (rounds interleaved, medians taken):
//   Kestova  the real main window over the real players (this program run
//            with --child), the channel started by a click; video through
//            OpenGL under an X server (xvfb-run, QT_QPA_PLATFORM=xcb), none
//            offscreen;
//   mpv, same options  the command line with the engine's options (software
//            decoding, the short probe, the live cache bounds, null sound) in
//            a window of the size of Kestova's picture: the anchor;
//   mpv, defaults  the command line with its defaults (null sound only).
// Under an X server the command line uses --vo=gpu, offscreen --vo=null.
// CPU is the process's user and system time over the measured seconds,
// after a warm-up; the X server's own time over the same seconds is printed
// beside it when it can be found. Memory: resident size once a second; the
// figures are the size at the end, the growth after the first minute (after
// the first third of a shorter run) and its rate.
//
//   playback_cost_bench [--seconds N] [--rounds R] [--warmup S]
// Defaults: 30 s measured, 4 rounds, 5 s warm-up. For the memory over a long
// live play: --seconds 540 --rounds 1.

#include "BenchProgram.h"
#include "MediaFixture.h"
#include "MpvCommandLine.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <map>
#include <vector>

using namespace kestova;

namespace {

constexpr char kChildFlag[] = "--child";
constexpr char kVideoLine[] = "VIDEO ";

// User and system time of a process, in seconds.
double cpuSeconds(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = stat.readAll();
    // Fields after the command's closing bracket: state is field 3, utime 14.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return -1;
    return (fields[11].toDouble() + fields[12].toDouble()) / double(sysconf(_SC_CLK_TCK));
}

// The X server showing this program's windows, where it runs here.
qint64 xServerPid()
{
    const QString display = qEnvironmentVariable("DISPLAY");
    if (display.isEmpty())
        return -1;
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString &pid : pids) {
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
        if (!cmdline.open(QIODevice::ReadOnly))
            continue;
        const QList<QByteArray> args = cmdline.readAll().split('\0');
        if (args.size() > 1 && args[0].endsWith("Xvfb") && args.contains(display.toUtf8()))
            return pid.toLongLong();
    }
    return -1;
}

// The child: the program's window plays the channel for the given seconds.
int runChild(const QString &url, int seconds)
{
    bench::BenchProgram program(QStringLiteral("HD|%1|m").arg(url));
    program.click(program.window.ChangeChannel(1));
    if (!QTest::qWaitFor([&] { return program.wmp.playState() == WmpControl::Playing; }, 20000)) {
        std::fprintf(stderr, "the channel did not play\n");
        return 1;
    }
    QWidget *video = program.window.controls().TVPlayerVideo;
    const qreal ratio = video->devicePixelRatioF();
    std::printf("%s%dx%d %dx%d %s\n", kVideoLine, int(video->width() * ratio),
                int(video->height() * ratio), program.window.width(), program.window.height(),
                video->inherits("kestova::MpvVideoWidget") ? "opengl" : "none");
    std::fflush(stdout);
    QTest::qWait(seconds * 1000);
    return 0;
}

struct Sample
{
    double cpuShare = -1;   // of one core
    double xShare = -1;     // the X server's, over the same time
    double residentEnd = -1; // MiB
    double growth = -1;     // MiB after the first minute (or third)
    double growthRate = -1; // MiB/s over that time
};

struct Contender
{
    const char *name;
    QString program;
    QStringList args;
    bool waitsForVideoLine;
};

std::optional<Sample> measure(const Contender &c, int warmup, int seconds, qint64 xPid,
                              QString *videoLine)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(c.program, c.args);
    if (!process.waitForStarted(5000))
        return std::nullopt;
    QElapsedTimer since;
    since.start();
    if (c.waitsForVideoLine) {
        QByteArray out;
        const bool seen = QTest::qWaitFor([&] {
            out += process.readAllStandardOutput();
            return out.contains(kVideoLine) && out.endsWith('\n');
        }, 30000);
        if (!seen) {
            process.kill();
            process.waitForFinished();
            return std::nullopt;
        }
        if (videoLine)
            *videoLine = QString::fromUtf8(out.mid(out.indexOf(kVideoLine) + 6)).trimmed();
    }
    QTest::qWait(warmup * 1000);
    const qint64 pid = process.processId();
    const double cpu0 = cpuSeconds(pid);
    const double x0 = xPid > 0 ? cpuSeconds(xPid) : -1;
    QElapsedTimer clock;
    clock.start();
    std::vector<std::pair<double, double>> resident; // seconds, MiB
    const int firstPart = seconds >= 90 ? 60 : seconds / 3;
    for (int s = 1; s <= seconds; ++s) {
        QTest::qWait(int(s * 1000 - clock.elapsed()));
        resident.emplace_back(clock.elapsed() / 1000.0,
                              bench::residentKiB(QString::number(pid)) / 1024.0);
    }
    const double wall = clock.nsecsElapsed() / 1e9;
    const double cpu1 = cpuSeconds(pid);
    const double x1 = xPid > 0 ? cpuSeconds(xPid) : -1;
    const bool alive = process.state() == QProcess::Running;
    process.kill();
    process.waitForFinished();
    if (!alive || cpu0 < 0 || cpu1 < 0)
        return std::nullopt;
    Sample sample;
    sample.cpuShare = (cpu1 - cpu0) / wall;
    if (x0 >= 0 && x1 >= 0)
        sample.xShare = (x1 - x0) / wall;
    sample.residentEnd = resident.back().second;
    const auto &mark = resident[std::max(0, firstPart - 1)];
    sample.growth = resident.back().second - mark.second;
    sample.growthRate = sample.growth / std::max(1.0, resident.back().first - mark.first);
    return sample;
}

bool makeStream(const QString &path)
{
    QProcess ffmpeg;
    ffmpeg.setProcessChannelMode(QProcess::MergedChannels);
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {"-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                  "testsrc2=size=1280x720:rate=30:duration=20", "-f", "lavfi", "-i",
                  "sine=frequency=440:sample_rate=48000:duration=20", "-c:v", "libx264",
                  "-preset", "veryfast", "-b:v", "2900k", "-maxrate", "3000k", "-bufsize",
                  "3000k", "-g", "30", "-pix_fmt", "yuv420p", "-c:a", "aac", "-b:a", "128k",
                  "-f", "mpegts", path});
    if (!ffmpeg.waitForFinished(300000) || ffmpeg.exitCode() != 0) {
        std::fprintf(stderr, "ffmpeg: %s\n", ffmpeg.readAll().constData());
        return false;
    }
    return true;
}

int intOption(const QStringList &args, const QString &name, int fallback)
{
    const qsizetype i = args.indexOf(name);
    return i >= 0 && i + 1 < args.size() ? args[i + 1].toInt() : fallback;
}

struct Figures
{
    std::vector<double> cpu, x, resident, growth, rate;
    void add(const Sample &s)
    {
        cpu.push_back(s.cpuShare * 100);
        if (s.xShare >= 0)
            x.push_back(s.xShare * 100);
        resident.push_back(s.residentEnd);
        growth.push_back(s.growth);
        rate.push_back(s.growthRate);
    }
};

} // namespace

int main(int argc, char **argv)
{
    if (argc >= 4 && qstrcmp(argv[1], kChildFlag) == 0) {
        QApplication app(argc, argv);
        std::setlocale(LC_NUMERIC, "C");
        return runChild(QString::fromUtf8(argv[2]), QString::fromUtf8(argv[3]).toInt());
    }
    QApplication app(argc, argv); // the same platform as the child's, for the X server
    std::setlocale(LC_NUMERIC, "C");
    const QStringList args = app.arguments();
    const int seconds = intOption(args, QStringLiteral("--seconds"), 30);
    const int rounds = intOption(args, QStringLiteral("--rounds"), 4);
    const int warmup = intOption(args, QStringLiteral("--warmup"), 5);
    const bool x11 = QGuiApplication::platformName() != QLatin1String("offscreen");

    test::MediaFixture media;
    if (!media.ok() || !makeStream(media.folder() + QStringLiteral("/hd.ts"))) {
        std::fprintf(stderr, "media: %s\n", qPrintable(media.error()));
        return 1;
    }
    const QString url =
        media.url(QStringLiteral("loop/hd.ts?seconds=%1").arg(seconds + warmup + 60));
    const QString mpv = QStandardPaths::findExecutable(QStringLiteral("mpv"));
    const qint64 xPid = x11 ? xServerPid() : -1;

    // Kestova first in the first round: its picture's size sets the
    // command line's window.
    QString videoLine;
    std::map<QString, Figures> figures;
    const Contender kestova{"Kestova", QCoreApplication::applicationFilePath(),
                            {kChildFlag, url, QString::number(seconds + warmup + 30)}, true};
    QString videoSize = QStringLiteral("640x480");
    for (int round = 0; round < rounds; ++round) {
        QString line;
        if (const auto s = measure(kestova, warmup, seconds, xPid, &line)) {
            figures["Kestova"].add(*s);
            videoLine = line;
            videoSize = line.section(QLatin1Char(' '), 0, 0);
        }
        if (mpv.isEmpty())
            continue;
        const QStringList common =
            QStringList{"--no-config"}
            + bench::cliVideoOutput(x11 ? QStringLiteral("gpu") : QStringLiteral("null"))
            + QStringList{"--ao=null", "--geometry=" + videoSize, "--really-quiet"};
        const Contender same{"mpv, same options", mpv,
                             common + bench::engineOptions(true) + QStringList{url}, false};
        const Contender defaults{"mpv, defaults", mpv, common + QStringList{url}, false};
        for (const Contender *c : {&same, &defaults})
            if (const auto s = measure(*c, warmup, seconds, xPid, nullptr))
                figures[c->name].add(*s);
    }

    std::printf("Playing one live channel: 720p30 H.264 + AAC at about 3 Mbit/s over HTTP on "
                "127.0.0.1, %d s after %d s of warm-up, medians of %d interleaved rounds\n",
                seconds, warmup, rounds);
    std::printf("  Kestova's picture, window and video path: %s\n", qPrintable(videoLine));
    std::printf("  mpv command line: %s, window %s\n", x11 ? "--vo=gpu --gpu-sw=yes" : "--vo=null",
                qPrintable(videoSize));
    const auto med = [](const std::vector<double> &v) { return bench::median(v); };
    const Figures &anchor = figures["mpv, same options"];
    for (const char *name : {"Kestova", "mpv, same options", "mpv, defaults"}) {
        const Figures &f = figures[name];
        if (f.cpu.empty()) {
            std::printf("  %-18s no figures\n", name);
            continue;
        }
        std::printf("  %-18s CPU %5.1f %% of a core", name, med(f.cpu));
        if (!f.x.empty())
            std::printf(" (X server %4.1f %%)", med(f.x));
        if (!anchor.cpu.empty())
            std::printf(", ratio to mpv with the same options %.2f (target at most 1.2)",
                        med(f.cpu) / med(anchor.cpu));
        std::printf("\n  %-18s resident %6.1f MiB at the end, %+5.1f MiB after the %s (%+.3f "
                    "MiB/s; target: flat within 10 MiB)",
                    "", med(f.resident), med(f.growth),
                    seconds >= 90 ? "first minute" : "first third", med(f.rate));
        if (!anchor.resident.empty())
            std::printf(", ratio to mpv with the same options %.2f",
                        med(f.resident) / med(anchor.resident));
        std::printf(" (%zu rounds)\n", f.cpu.size());
    }
    return 0;
}
