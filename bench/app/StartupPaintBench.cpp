// The program's start as a user sees it, next to bare Qt windows, each a
// cold process of its own, in interleaved rounds (medians):
//   launch to splash painted: from starting the program to its splash's
//     first paint, against a bare Qt window of the splash's size;
//   start-up sequence to main window painted: from the splash timer's tick
//     (the start-up sequence) to the main window's first paint, with 1000
//     channels in the lists, against a window holding 1000 QPushButtons
//     and a native OpenGL surface of the video's size (as the player's video
//     widget is made), from its construction to its first paint; OpenGL is
//     set up before that span, as the program sets it up while its splash
//     waits, before the sequence.
// The program runs from a copy in a temporary folder beside its lists, with
// its settings in a temporary home; its own trace lines
// (kestova.startup.info) give the moments, and the medians of its steps say
// where the time goes, also after the paint (libmpv loaded in the
// background). The shared libraries are counted when each first paint is
// seen, and in the program once libmpv is loaded too (at its main window's
// paint the count would race with that loading). Under an X server (xvfb-run, QT_QPA_PLATFORM=xcb) as a user's;
// offscreen the OpenGL parts are absent.
//
//   startup_paint_bench [--rounds R] [--channels N]     (defaults 8, 1000)
//   startup_paint_bench --folder DIR [--channels N]
// The second form only sets up DIR as the runs' program folder (the
// program, its button library and its lists), for profiling one run by hand.

#include "BenchLists.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMetaObject>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QWindow>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <clocale>
#include <cstdio>
#include <algorithm>
#include <map>
#include <vector>

namespace {

constexpr char kBare[] = "--bare";
constexpr char kButtons[] = "--buttons";

double median(std::vector<double> v)
{
    if (v.empty())
        return -1;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Prints "<what> painted <ms>" after the widget's first paint, as the
// program's trace does; the benchmark then ends the process.
class FirstPaint : public QObject
{
public:
    FirstPaint(QWidget *widget, const char *what, QElapsedTimer &clock)
        : m_what(what), m_clock(clock)
    {
        widget->installEventFilter(this);
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            QMetaObject::invokeMethod(
                this,
                [this] {
                    std::printf("%s painted %.1f\n", m_what, m_clock.nsecsElapsed() / 1e6);
                    std::fflush(stdout);
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    const char *m_what;
    QElapsedTimer &m_clock;
};

int runAnchor(int argc, char **argv, bool bare, int channels)
{
    QApplication app(argc, argv);
    // OpenGL is set up (a context made current, which loads the graphics
    // driver) before the timed span, as the program does it while its
    // splash waits: both spans then time the same steps.
    QOpenGLContext gl;
    QOffscreenSurface offscreen;
    if (!bare && gl.create()) {
        offscreen.setFormat(gl.format());
        offscreen.create();
        if (gl.makeCurrent(&offscreen))
            gl.doneCurrent();
    }
    QElapsedTimer clock;
    clock.start();
    std::printf("start %.1f\n", 0.0);
    QWidget window;
    window.resize(680, 477);
    if (!bare) {
        // Two columns of channel buttons and the video's area, as the main
        // window holds them.
        auto *list = new QWidget(&window);
        list->setGeometry(440, 0, 240, 477);
        for (int k = 0; k < channels; ++k) {
            auto *button = new QPushButton(QString::fromUtf8("电视频道%1").arg(k + 1), list);
            button->setGeometry(k % 2 ? 120 : 4, 4 + (k / 2) * 22, 112, 20);
        }
        // The video's own native OpenGL surface in a window container, as
        // the player's video widget is made.
        auto *surface = new QWindow;
        surface->setSurfaceType(QSurface::OpenGLSurface);
        QWidget *video = QWidget::createWindowContainer(surface, &window);
        video->setGeometry(0, 0, 440, 357);
    }
    FirstPaint paint(&window, bare ? "bare" : "buttons", clock);
    window.show();
    return app.exec();
}

struct Run
{
    std::map<QString, double> marks; // the child's own, ms
    std::map<QString, double> seen;  // the parent's, ms since the start
    std::map<QString, int> libraries; // at each "<what> painted"
    std::vector<QString> order;       // the marks as they came
};

int sharedLibraries(qint64 pid)
{
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    if (!maps.open(QIODevice::ReadOnly))
        return -1;
    QSet<QByteArray> names;
    for (const QByteArray &line : maps.readAll().split('\n')) {
        const int slash = line.indexOf('/');
        if (slash >= 0 && line.contains(".so"))
            names.insert(line.mid(slash));
    }
    return int(names.size());
}

// Runs a child until the line "<last> <ms>" arrives.
std::optional<Run> runChild(const QString &program, const QStringList &args,
                            const QProcessEnvironment &env, const QString &last)
{
    static const QRegularExpression line(QStringLiteral("^(?:kestova\\.startup: )?(.+) ([0-9.]+)$"));
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    Run run;
    QByteArray buffer;
    QElapsedTimer clock;
    bool done = false;
    QObject::connect(&child, &QProcess::readyRead, [&] {
        buffer += child.readAll();
        const double now = clock.nsecsElapsed() / 1e6;
        while (buffer.contains('\n')) {
            const int end = buffer.indexOf('\n');
            const QString text = QString::fromUtf8(buffer.left(end)).trimmed();
            buffer.remove(0, end + 1);
            const QRegularExpressionMatch m = line.match(text);
            if (!m.hasMatch())
                continue;
            const QString what = m.captured(1);
            run.marks[what] = m.captured(2).toDouble();
            run.seen[what] = now;
            run.order.push_back(what);
            if (what.endsWith(QLatin1String(" painted")) || what == last)
                run.libraries[what] = sharedLibraries(child.processId());
            done = done || what == last;
        }
    });
    clock.start();
    child.start(program, args);
    const bool ok = QTest::qWaitFor([&] { return done; }, 30000);
    child.kill();
    child.waitForFinished();
    if (!ok)
        return std::nullopt;
    return run;
}

int intOption(const QStringList &args, const QString &name, int fallback)
{
    const qsizetype i = args.indexOf(name);
    return i >= 0 && i + 1 < args.size() ? args[i + 1].toInt() : fallback;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc >= 2 && (qstrcmp(argv[1], kBare) == 0 || qstrcmp(argv[1], kButtons) == 0))
        return runAnchor(argc, argv, qstrcmp(argv[1], kBare) == 0, argc >= 3 ? atoi(argv[2]) : 1000);

    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    const QStringList args = app.arguments();
    const int rounds = intOption(args, QStringLiteral("--rounds"), 8);
    const int channels = intOption(args, QStringLiteral("--channels"), 1000);

    // The program beside its lists in a folder of its own.
    QTemporaryDir temporary, home;
    const qsizetype folderOption = args.indexOf(QStringLiteral("--folder"));
    const QString folder = folderOption >= 0 && folderOption + 1 < args.size() ? args[folderOption + 1]
                                                                                : temporary.path();
    const QString built = QCoreApplication::applicationDirPath() + QStringLiteral("/kestova");
    const QString program = folder + QStringLiteral("/kestova");
    QDir().mkpath(folder);
    // The button library beside it, where the program looks for it by name.
    for (const QString &library :
         QDir(QCoreApplication::applicationDirPath()).entryList({QStringLiteral("libquorvel.so*")}))
        QFile::link(QCoreApplication::applicationDirPath() + QLatin1Char('/') + library,
                    folder + QLatin1Char('/') + library);
    QFile::remove(program);
    if (!QFile::copy(built, program) || !kestova::bench::writeLists(folder, channels)) {
        std::fprintf(stderr, "cannot set up the program folder from %s\n", qPrintable(built));
        return 1;
    }
    if (folderOption >= 0)
        return 0;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + QStringLiteral("/data"));
    env.insert(QStringLiteral("LANG"), QStringLiteral("zh_CN.UTF-8"));
    QProcessEnvironment traced = env;
    traced.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("kestova.startup.info=true"));

    std::vector<double> splash, bare, sequence, buttons;
    // Each step of the program's trace: the time since the mark before it.
    std::vector<QString> steps;
    std::map<QString, std::vector<double>> stepTimes;
    int splashLibraries = -1, allLibraries = -1, bareLibraries = -1, buttonsLibraries = -1;
    const QString self = QCoreApplication::applicationFilePath();
    for (int round = 0; round < rounds; ++round) {
        // Until libmpv, loaded in the background once the window is painted,
        // is there.
        if (const auto r = runChild(program, {}, traced, QStringLiteral("libmpv loaded"))) {
            splash.push_back(r->seen.at(QStringLiteral("splash painted")));
            sequence.push_back(r->marks.at(QStringLiteral("main window painted"))
                               - r->marks.at(QStringLiteral("start-up sequence")));
            splashLibraries = r->libraries.at(QStringLiteral("splash painted"));
            allLibraries = r->libraries.at(QStringLiteral("libmpv loaded"));
            for (std::size_t i = 1; i < r->order.size(); ++i) {
                if (std::find(steps.begin(), steps.end(), r->order[i]) == steps.end())
                    steps.push_back(r->order[i]);
                stepTimes[r->order[i]].push_back(r->marks.at(r->order[i]) - r->marks.at(r->order[i - 1]));
            }
        }
        if (const auto r = runChild(self, {kBare}, env, QStringLiteral("bare painted"))) {
            bare.push_back(r->seen.at(QStringLiteral("bare painted")));
            bareLibraries = r->libraries.at(QStringLiteral("bare painted"));
        }
        if (const auto r = runChild(self, {kButtons, QString::number(channels)}, env,
                                    QStringLiteral("buttons painted"))) {
            buttons.push_back(r->marks.at(QStringLiteral("buttons painted")));
            buttonsLibraries = r->libraries.at(QStringLiteral("buttons painted"));
        }
    }
    std::printf("Start-up, %d channels, medians of %d interleaved rounds (%zu, %zu, %zu runs)\n",
                channels, rounds, splash.size(), bare.size(), buttons.size());
    const auto met = [](double ratio, double target) { return ratio > 0 && ratio <= target ? "met" : "NOT met"; };
    const double splashRatio = median(splash) / median(bare);
    const double sequenceRatio = median(sequence) / median(buttons);
    std::printf("  launch to splash painted: %.3f s (%d shared libraries); anchor, a bare Qt "
                "window: %.3f s (%d); ratio %.2f (target at most 2: %s)\n",
                median(splash) / 1000, splashLibraries, median(bare) / 1000, bareLibraries, splashRatio,
                met(splashRatio, 2));
    std::printf("  start-up sequence to main window painted: %.3f s; anchor, %d QPushButtons and a "
                "native OpenGL surface, OpenGL set up before the span as the program does it while its "
                "splash waits: %.3f s (%d shared libraries); ratio %.2f (target at most 1.2: %s)\n",
                median(sequence) / 1000, channels, median(buttons) / 1000, buttonsLibraries, sequenceRatio,
                met(sequenceRatio, 1.2));
    std::printf("  shared libraries in the program once libmpv is loaded in the background: %d\n",
                allLibraries);
    std::printf("  the program's steps, each since the one before (medians, ms):\n");
    for (const QString &step : steps)
        std::printf("    %-22s %7.1f\n", qPrintable(step), median(stepTimes[step]));
    return 0;
}
