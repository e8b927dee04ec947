// Reading and indexing a programme guide of 50 MB (generated: 1000 channels,
// 7 days, centred on today), against libxml2's own streaming pass over the
// same file (`xmllint --stream --noout`, which builds nothing). Each
// contender runs as a new process, in interleaved rounds, and is measured
// alike from outside: wall time, processor time (the child's rusage) and
// peak resident memory (its VmHWM). Our process also reports its read
// alone, what it kept, how long freeing the index takes, and how long the
// window's part takes on the UI thread with a new guide: every channel of a
// catalogue of 1000 matched by its name, with its now and next.
//
//   guide_read_bench [--rounds R] [--megabytes M] [--keep DIR]
//
// The goals: under 1 s for 50 MB, and peak memory under 3 times the size of
// the kept window (the bytes of the channels and programmes it keeps, as the
// file holds them).
#include "online/ChannelGuide.h"
#include "online/GuideFile.h"

#include "support/XmltvSample.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
#include <zlib.h>

extern char **environ;

using namespace kestova;

namespace {

const QTimeZone Beijing(8 * 3600);

// One child process's run.
struct Run
{
    bool ok = false;
    double wallS = 0;
    double cpuS = 0;     // user + system
    double peakMiB = 0;  // VmHWM
    QByteArray output;   // its standard output
};

Run runChild(const std::vector<QByteArray> &arguments, const QString &outputFile)
{
    Run run;
    std::vector<char *> argv;
    for (const QByteArray &a : arguments)
        argv.push_back(const_cast<char *>(a.constData()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const QByteArray out = outputFile.toLocal8Bit();
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    QElapsedTimer clock;
    clock.start();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        std::fprintf(stderr, "cannot start %s: %s\n", argv[0], std::strerror(spawned));
        return run;
    }
    // The kernel's ru_maxrss of a child starts from the parent's size (an
    // exec keeps the high-water mark of the memory it replaces), so the
    // child's own VmHWM is sampled instead, every 2 ms until it ends; it
    // only grows, and the last sample is its peak.
    const QString status = QStringLiteral("/proc/%1/status").arg(pid);
    int exitStatus = 0;
    rusage usage{};
    for (;;) {
        QFile file(status);
        if (file.open(QIODevice::ReadOnly)) {
            for (const QByteArray &line : file.readAll().split('\n'))
                if (line.startsWith("VmHWM:"))
                    run.peakMiB = std::max(run.peakMiB, line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0);
        }
        if (wait4(pid, &exitStatus, WNOHANG, &usage) == pid)
            break;
        usleep(2000);
    }
    run.wallS = double(clock.nsecsElapsed()) / 1e9;
    run.cpuS = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    run.ok = WIFEXITED(exitStatus) && WEXITSTATUS(exitStatus) == 0;
    QFile file(outputFile);
    if (file.open(QIODevice::ReadOnly))
        run.output = file.readAll();
    return run;
}

// "key=value" of a child's output.
double valueOf(const QByteArray &output, const char *key)
{
    for (const QByteArray &line : output.split('\n'))
        if (line.startsWith(QByteArray(key) + '='))
            return line.mid(qsizetype(std::strlen(key)) + 1).toDouble();
    return -1;
}

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

bool gzipFile(const QString &from, const QString &to)
{
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    gzFile out = gzopen(to.toLocal8Bit().constData(), "wb6");
    if (!out)
        return false;
    for (;;) {
        const QByteArray piece = in.read(1 << 20);
        if (piece.isEmpty())
            break;
        gzwrite(out, piece.constData(), unsigned(piece.size()));
    }
    return gzclose(out) == Z_OK;
}

// The child: reads the guide as the program does and reports.
int readInChild(const QString &path, qint64 nowSecs)
{
    const GuideWindow window = GuideWindow::around(QDateTime::fromSecsSinceEpoch(nowSecs, Beijing), Beijing);
    QElapsedTimer clock;
    clock.start();
    auto read = std::make_unique<GuideRead>(readGuideFile(path, window));
    const double readS = double(clock.nsecsElapsed()) / 1e9;
    const qint64 indexBytes = read->index.memoryBytes();
    std::printf("read_s=%.4f\nprogrammes=%lld\nchannels=%d\nindex_bytes=%lld\ncomplete=%d\n", readS,
                qint64(read->index.programmeCount()), read->report.channels, indexBytes,
                read->report.complete() ? 1 : 0);
    // What the window does on the UI thread with a new guide: each
    // catalogue channel's guide channel found by its name (folded), and its
    // now and next.
    auto index = std::make_shared<const GuideIndex>(std::move(read->index));
    std::vector<GuideChannelQuery> catalogue;
    for (const GuideChannel &channel : index->channels())
        catalogue.push_back({channel.displayNames.value(channel.displayNames.size() - 1).toLower() + " ", {}, {}});
    clock.restart();
    ChannelGuide guide;
    guide.setGuide(index);
    int found = 0;
    for (const GuideChannelQuery &query : catalogue)
        found += guide.nowNext(query, nowSecs).now ? 1 : 0;
    std::printf("match_s=%.4f\nmatched=%d\n", double(clock.nsecsElapsed()) / 1e9, found);
    clock.restart();
    guide.setGuide(nullptr);
    index.reset();
    read.reset();
    std::printf("release_s=%.4f\n", double(clock.nsecsElapsed()) / 1e9);
    return 0;
}

struct Figures
{
    std::vector<double> wall, cpu, peak, read, release, match;
    double indexBytes = 0, programmes = 0, matched = 0;
};

void printRow(const char *what, const Figures &ours, const Figures &anchor, double keptMiB, double baseMiB)
{
    const double w = median(ours.wall), aw = median(anchor.wall);
    const double c = median(ours.cpu), ac = median(anchor.cpu);
    const double p = median(ours.peak), ap = median(anchor.peak);
    std::printf("\n%s\n", what);
    std::printf("  wall      kestova %.3f s (its read alone %.3f s)   xmllint --stream %.3f s   ratio %.2f   goal < 1 s: %s\n",
                w, median(ours.read), aw, aw > 0 ? w / aw : 0, w < 1.0 ? "met" : "not met");
    std::printf("  processor kestova %.3f s   xmllint --stream %.3f s   ratio %.2f\n", c, ac, ac > 0 ? c / ac : 0);
    std::printf("  peak RSS  kestova %.1f MiB   xmllint --stream %.1f MiB   ratio %.2f\n", p, ap, ap > 0 ? p / ap : 0);
    std::printf("  memory    kept window %.1f MiB of the file; peak %.1f MiB = %.2f x it (goal < 3: %s); "
                "index %.1f MiB (%.0f programmes); an idle process of ours %.1f MiB\n",
                keptMiB, p, p / keptMiB, p / keptMiB < 3 ? "met" : "not met", ours.indexBytes / 1048576.0,
                ours.programmes, baseMiB);
    std::printf("  freeing the index %.3f s\n", median(ours.release));
    std::printf("  the window's part on the UI thread, once per new guide: 1000 channels matched by name with "
                "now and next %.1f ms (%.0f found)   one frame at 60 Hz 16.7 ms   ratio %.2f\n",
                median(ours.match) * 1000, ours.matched, median(ours.match) * 1000 / 16.7);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() >= 4 && args.at(1) == "--read")
        return readInChild(args.at(2), args.at(3).toLongLong());
    if (args.size() >= 2 && args.at(1) == "--idle") {
        usleep(100 * 1000); // long enough to be sampled
        return 0;
    }

    int rounds = 5;
    double megabytes = 50;
    QString keep;
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args.at(i) == "--rounds")
            rounds = args.at(i + 1).toInt();
        else if (args.at(i) == "--megabytes")
            megabytes = args.at(i + 1).toDouble();
        else if (args.at(i) == "--keep")
            keep = args.at(i + 1);
    }
    const QString xmllint = QStandardPaths::findExecutable("xmllint");
    if (xmllint.isEmpty())
        std::printf("xmllint not found (Debian package libxml2-utils): no anchor\n");

    QTemporaryDir temp;
    const QString dir = keep.isEmpty() ? temp.path() : keep;
    QDir().mkpath(dir);
    const QString plain = dir + "/guide.xml";
    const QString packed = dir + "/guide.xml.gz";

    // Seven days, today in the middle: the kept window (yesterday to three
    // days after today) is five of them.
    const QDateTime now = QDateTime::currentDateTime().toTimeZone(Beijing);
    kestova::test::SampleGuideShape shape;
    shape.channels = 1000;
    shape.days = 7;
    shape.firstDay = QDateTime(now.date().addDays(-3), QTime(0, 0), Beijing);
    shape.targetBytes = qint64(megabytes * 1024 * 1024);
    shape.window = GuideWindow::around(now, Beijing);
    const kestova::test::SampleGuideFile sample = kestova::test::writeSampleGuide(plain, shape);
    if (!sample.written || !gzipFile(plain, packed)) {
        std::fprintf(stderr, "cannot write the sample guide in %s\n", qPrintable(dir));
        return 1;
    }
    const double keptMiB = double(sample.keptBytes) / 1048576.0;
    std::printf("guide: %.1f MiB, %d channels, %lld programmes over %d days; kept window %.1f MiB, %lld programmes; "
                "gzip %.1f MiB\n",
                double(sample.bytes) / 1048576.0, shape.channels, sample.programmes, shape.days, keptMiB,
                sample.keptProgrammes, double(QFileInfo(packed).size()) / 1048576.0);

    const QByteArray self = QCoreApplication::applicationFilePath().toLocal8Bit();
    const QByteArray nowText = QByteArray::number(now.toSecsSinceEpoch());
    const QString output = dir + "/child.out";
    std::vector<double> idle;
    Figures oursPlain, anchorPlain, oursPacked, anchorPacked;
    const auto measure = [&](const QString &file, Figures &ours, Figures &anchor) {
        const Run run = runChild({self, "--read", file.toLocal8Bit(), nowText}, output);
        if (!run.ok || valueOf(run.output, "complete") != 1) {
            std::fprintf(stderr, "our reading failed: %s\n", run.output.constData());
            return false;
        }
        ours.wall.push_back(run.wallS);
        ours.cpu.push_back(run.cpuS);
        ours.peak.push_back(run.peakMiB);
        ours.read.push_back(valueOf(run.output, "read_s"));
        ours.release.push_back(valueOf(run.output, "release_s"));
        ours.match.push_back(valueOf(run.output, "match_s"));
        ours.matched = valueOf(run.output, "matched");
        ours.indexBytes = valueOf(run.output, "index_bytes");
        ours.programmes = valueOf(run.output, "programmes");
        if (!xmllint.isEmpty()) {
            const Run lint = runChild({xmllint.toLocal8Bit(), "--stream", "--noout", file.toLocal8Bit()}, output);
            if (!lint.ok)
                std::fprintf(stderr, "xmllint failed on %s\n", qPrintable(file));
            anchor.wall.push_back(lint.wallS);
            anchor.cpu.push_back(lint.cpuS);
            anchor.peak.push_back(lint.peakMiB);
        }
        return true;
    };
    for (int round = 0; round < rounds; ++round) {
        idle.push_back(runChild({self, "--idle"}, output).peakMiB);
        if (!measure(plain, oursPlain, anchorPlain) || !measure(packed, oursPacked, anchorPacked))
            return 1;
        std::printf("round %d: plain %.3f s (xmllint %.3f s), gzip %.3f s (xmllint %.3f s)\n", round + 1,
                    oursPlain.wall.back(), anchorPlain.wall.empty() ? 0 : anchorPlain.wall.back(),
                    oursPacked.wall.back(), anchorPacked.wall.empty() ? 0 : anchorPacked.wall.back());
        std::fflush(stdout);
    }
    std::printf("\nmedians of %d rounds, each contender a new process:", rounds);
    printRow("plain XML", oursPlain, anchorPlain, keptMiB, median(idle));
    printRow("the same gzip-compressed", oursPacked, anchorPacked, keptMiB, median(idle));
    return 0;
}
