// The mpv command line as the reference for the first-frame benchmarks, the
// median the benchmarks report, and how they wait for an event.
#pragma once

#include <QEventLoop>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <algorithm>
#include <ctime>
#include <functional>
#include <optional>
#include <vector>

namespace kestova::bench {

// The line both libmpv and the command line log when the first frame shows.
inline constexpr char FirstFrameLine[] = "first video frame after restart shown";

inline double median(std::vector<double> values)
{
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Runs the event loop until done() holds (checked every millisecond) or the
// time is up. Unlike QTest::qWaitFor it never sleeps between its checks, so
// a signal being timed is handled the moment it arrives.
inline bool runUntil(const std::function<bool()> &done, int timeoutMs)
{
    if (done())
        return true;
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(1);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    poll.start();
    loop.exec();
    return done();
}

// Runs the event loop for that long without sleeping in between (as
// QTest::qWait does in 10 ms passes, which a probe of the UI thread's
// stalls would count as stalls of its own).
inline void runFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

struct CliFigures
{
    double total = -1; // seconds from the program's start
    double load = -1;  // seconds from "Done loading scripts.", the file alone
};

// The engine's own options that bear on the first frame and the cost of
// playing, for the command line to run like for like ("same options").
inline QStringList engineOptions(bool network)
{
    QStringList options{"--hwdec=no", "--gpu-hwdec-interop=no", "--osd-level=0"};
    if (network)
        options << "--demuxer-lavf-probe-info=nostreams" << "--demuxer-max-back-bytes=0"
                << "--demuxer-donate-buffer=no" << "--demuxer-max-bytes=16777216";
    return options;
}

// The command line's video output: "gpu" in a window (an X server), with
// software rendering allowed (llvmpipe, as the engine's render context
// uses under Xvfb; mpv refuses it otherwise), or "null".
inline QStringList cliVideoOutput(const QString &vo)
{
    QStringList args{"--vo=" + vo};
    if (vo == QLatin1String("gpu"))
        args << "--gpu-sw=yes";
    return args;
}

// The monotonic clock in seconds, the same in every process of the machine:
// a parent reads it as it starts a child, the child against it.
inline double monotonicSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec + now.tv_nsec / 1e9;
}

// The same command line, timed from starting the process to its first
// frame line as it arrives: the time a user waits from the launch, the
// dynamic loader's included (mpv's own stamps start after it).
inline std::optional<double> cliFirstFrameSinceExec(const QString &mpv, const QString &url, int timeoutMs = 15000,
                                                    const QStringList &extra = {},
                                                    const QString &vo = QStringLiteral("null"))
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    QByteArray output;
    double seen = -1;
    double started = 0;
    QObject::connect(&process, &QProcess::readyRead, [&] {
        output += process.readAll();
        if (seen < 0 && output.contains(FirstFrameLine))
            seen = monotonicSeconds() - started;
    });
    started = monotonicSeconds();
    process.start(mpv, QStringList{"--no-config"} + cliVideoOutput(vo)
                           + QStringList{"--ao=null", "--frames=1", "--msg-level=all=warn,cplayer=v"} + extra
                           + QStringList{url});
    runUntil([&] { return seen >= 0 || process.state() == QProcess::NotRunning; }, timeoutMs);
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
    }
    if (seen < 0)
        return std::nullopt;
    return seen;
}

// "mpv --no-config --vo=<vo> --ao=null --frames=1 [extra]" on the URL, timed
// by its own log stamps. vo is "null", or "gpu" (a window, under an X
// server) to compare with video that is drawn.
inline std::optional<CliFigures> cliFirstFrame(const QString &mpv, const QString &url, int timeoutMs = 15000,
                                               const QStringList &extra = {},
                                               const QString &vo = QStringLiteral("null"))
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(mpv, QStringList{"--no-config"} + cliVideoOutput(vo)
                           + QStringList{"--ao=null", "--frames=1", "--msg-time",
                                         "--msg-level=all=warn,cplayer=v"}
                           + extra + QStringList{url});
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        return std::nullopt;
    }
    static const QRegularExpression stamp(QStringLiteral("^\\[\\s*([0-9.]+)\\]"));
    double scriptsDone = -1;
    const QStringList lines = QString::fromUtf8(process.readAll()).split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        const QRegularExpressionMatch m = stamp.match(line);
        if (!m.hasMatch())
            continue;
        const double t = m.captured(1).toDouble();
        if (line.contains(QLatin1String("Done loading scripts.")))
            scriptsDone = t;
        if (line.contains(QLatin1String(FirstFrameLine)))
            return CliFigures{t, scriptsDone >= 0 ? t - scriptsDone : t};
    }
    return std::nullopt;
}

} // namespace kestova::bench
