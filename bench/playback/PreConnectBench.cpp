// Click to picture for a channel whose button the pointer rested on before
// the click, with pre-connect on (its source asked for ahead and the answer
// held, the program's held connections) against the same click with it off
// (the anchor: the player asks the server at the click), through the real
// main window and players. The source is the media server's live MPEG-TS on
// 127.0.0.1, which starts an ffmpeg per connection (about 0.13 s to its
// first byte).
//
// Each round, for each contender in turn (interleaved): the player stopped
// and idle, the pointer off the buttons, then the pointer over the
// channel's button for 0.5, 0.75 or 1 s (the same rest for both
// contenders of a round), then a click in place. Timed from the click to the
// picture seen: under X its first frame drawn where it can be seen (the
// video widget's pictureDrawn) and the window's empty screen gone (playState
// 3), whichever comes last; offscreen, where nothing is drawn, libmpv's
// "first video frame after restart shown". Both moments are printed.
//
//   preconnect_bench [--rounds R] [--fail-over]      (9 rounds unless told)
//
// --fail-over: the channel has a second source that is down and fail-over
// is on, so each start races the two with the program's probes.

#include "BenchApplication.h"
#include "BenchProgram.h"
#include "MediaFixture.h"
#include "MpvCommandLine.h"
#include "PictureWatch.h"

#include "app/ChannelSourceProber.h"
#include "app/PreConnectHolds.h"
#include "engine/SourceProbe.h"
#include "support/PointerMove.h"
#include "mainwindow/TVscreenPreConnect.h"

#include <QApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <optional>
#include <vector>

using namespace kestova;

namespace {

constexpr int kTimeoutMs = 20000;
constexpr double kTargetSeconds = 0.150;

// The pointer there, once the window system has it there (its crossing
// events handled), and Qt's own move to it.
void pointerTo(bench::BenchProgram &program, QPoint p)
{
    test::movePointerTo(program.window.mapToGlobal(p));
    QTest::mouseMove(program.window.windowHandle(), p);
    QCoreApplication::processEvents();
}

// From an idle player and the pointer off the buttons: a rest of restMs on
// the channel's button, then a click there, timed to the picture.
std::optional<bench::FirstFrame> restThenClick(bench::BenchProgram &program, int channel, int restMs)
{
    WmpControl &wmp = program.wmp;
    program.window.commands().run(Commands::Id::Stop);
    wmp.stop();
    (void)QTest::qWaitFor([&] { return wmp.playState() != WmpControl::Playing && !wmp.hasVideo(); }, 5000);
    pointerTo(program, QPoint(1, 1));
    QTest::qWait(400); // the last round's connections end

    QWidget *button = program.window.ChangeChannel(channel);
    const QPoint p = button->mapTo(&program.window, button->rect().center());
    pointerTo(program, p);
    bench::runUntil([] { return false; }, restMs);

    bench::PictureWatch watch(program);
    QWindow *handle = program.window.windowHandle();
    watch.start();
    QTest::mousePress(handle, Qt::LeftButton, {}, p);
    QTest::mouseRelease(handle, Qt::LeftButton, {}, p);
    return watch.wait(kTimeoutMs);
}

struct Series
{
    std::vector<double> seen, shown, playing;
    void add(const bench::FirstFrame &f)
    {
        seen.push_back(f.seen);
        shown.push_back(f.shown);
        playing.push_back(f.playing);
    }
};

} // namespace

int main(int argc, char **argv)
{
    bench::BenchApplication app(argc, argv);
    int rounds = 9;
    const QStringList args = app.arguments();
    for (qsizetype i = 1; i + 1 < args.size(); ++i)
        if (args[i] == QLatin1String("--rounds"))
            rounds = std::max(1, args[i + 1].toInt());
    const bool failOver = args.contains(QLatin1String("--fail-over"));

    test::MediaFixture fixture;
    if (!fixture.ok()) {
        std::fprintf(stderr, "cannot set up the media: %s\n", qPrintable(fixture.error()));
        return 1;
    }
    // With --fail-over the channel has a backup that is down and its start
    // races the two (the program's probes), on both sides.
    const QString live = fixture.url(QStringLiteral("live.ts"));
    const QString backup = QStringLiteral("http://127.0.0.1:%1/live.ts").arg(test::MediaFixture::closedPort());
    bench::BenchProgram program(QStringLiteral("CCTV-1|%1|m").arg(failOver ? live + QStringLiteral("@@") + backup : live));
    SourceProbeConfig probes;
    probes.held = &program.held;
    SourceProbeService probeService(probes);
    ChannelSourceProber prober(probeService);
    QTemporaryDir data;
    if (failOver) {
        program.playback->playback().settings().failOver = true;
        program.playback->raceSources(prober, data.filePath(QStringLiteral("last-good-sources.json")));
    }
    auto *preConnect = new TVscreenPreConnect(program.window, *program.playback, program.catalogue,
                                              preConnectHolds(program.held));
    // The player's engine first, as in the program; one untimed play.
    program.wmp.playback().engine().ensureStarted();
    (void)restThenClick(program, 1, 100);

    const int rests[] = {500, 750, 1000};
    Series on, off;
    int heldRounds = 0;
    for (int round = 0; round < rounds; ++round) {
        const int rest = rests[round % 3];
        for (const bool preConnectOn : {round % 2 == 0, round % 2 != 0}) {
            program.window.commands().set(Commands::Toggle::PreConnect, preConnectOn);
            bool held = false;
            const auto watch = QObject::connect(&preConnect->preConnect(), &PreConnect::held,
                                                [&](int, const QString &) { held = true; });
            const std::optional<bench::FirstFrame> f = restThenClick(program, 1, rest);
            QObject::disconnect(watch);
            if (!f)
                continue;
            (preConnectOn ? on : off).add(*f);
            heldRounds += held ? 1 : 0;
            std::fprintf(stderr, "round %d, rest %d ms, pre-connect %s%s: %.3f s\n", round + 1, rest,
                         preConnectOn ? "on" : "off", held ? " (held)" : "", f->seen);
        }
    }
    if (on.seen.empty() || off.seen.empty()) {
        std::fprintf(stderr, "no figures: on %zu, off %zu runs\n", on.seen.size(), off.seen.size());
        return 1;
    }
    const double anchor = bench::median(off.seen);
    const double figure = bench::median(on.seen);
    std::printf("click to picture, live MPEG-TS, the button rested on 0.5 to 1 s before the click (%s%s); "
                "medians of %d rounds\n",
                qPrintable(QGuiApplication::platformName()),
                failOver ? ", fail-over on: the live source and a backup that is down raced" : "", rounds);
    std::printf("  pre-connect off (anchor): %6.3f s (libmpv's line %.3f s, playState 3 %.3f s; %zu runs)\n", anchor,
                bench::median(off.shown), bench::median(off.playing), off.seen.size());
    std::printf("  pre-connect on:           %6.3f s (libmpv's line %.3f s, playState 3 %.3f s; %zu runs, "
                "%d held ahead), ratio %.2f\n",
                figure, bench::median(on.shown), bench::median(on.playing), on.seen.size(), heldRounds,
                figure / anchor);
    std::printf("  target at most %.3f s: %s\n", kTargetSeconds, figure <= kTargetSeconds ? "met" : "not met");
    return 0;
}
