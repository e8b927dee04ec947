// How long the UI thread is held while TVPlayer switches between channels
// and shows their video, with the clock and rate timers reading the player
// as the main window's do. A 1 ms timer on the UI thread records the gaps
// between its ticks: a gap is time the thread could not run the event loop
// (a paint waiting for a frame's display time, a getter waiting for
// libmpv's core). Run under xvfb-run with QT_QPA_PLATFORM=xcb for the video
// path; offscreen it measures the engine without video.

#include "BenchApplication.h"
#include "MediaFixture.h"
#include "MpvCommandLine.h"

#include "engine/MpvWmpControl.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace kestova;

namespace {

constexpr int kSwitches = 12;
constexpr int kPlayMs = 1500;

// Gaps between ticks of a 1 ms timer, in milliseconds.
class StallProbe
{
public:
    StallProbe()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            if (m_last >= 0)
                m_gaps.push_back((now - m_last) / 1e6);
            m_last = now;
        });
        m_clock.start();
        m_timer.start();
    }
    std::vector<double> take()
    {
        m_last = -1;
        return std::exchange(m_gaps, {});
    }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = -1;
    std::vector<double> m_gaps;
};

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(p * values.size()))];
}

} // namespace

int main(int argc, char **argv)
{
    bench::BenchApplication app(argc, argv);

    test::MediaFixture media;
    if (!media.ok()) {
        std::fprintf(stderr, "media: %s\n", qPrintable(media.error()));
        return 1;
    }
    MpvEngineConfig config;
    config.audioOutput = QStringLiteral("null");
    MpvWmpControl player(config);
    QWidget window;
    window.resize(660, 500);
    QWidget *video = player.videoWidget();
    video->setParent(&window);
    video->setGeometry(10, 10, 640, 480);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        std::fprintf(stderr, "window not exposed\n");

    // What Timer1 (500 ms) and Timer5 (1000 ms) of the main window read.
    QTimer rate, clock;
    rate.setInterval(500);
    clock.setInterval(1000);
    QObject::connect(&rate, &QTimer::timeout, [&] {
        (void)(player.bufferingProgress() + player.bitRate());
    });
    QObject::connect(&clock, &QTimer::timeout, [&] {
        if (player.playState() != WmpControl::Playing)
            return;
        (void)(player.currentPositionString().size() + player.currentPosition()
               + player.duration());
    });
    rate.start();
    clock.start();

    const QString sources[] = {media.url(QStringLiteral("live.ts")),
                               media.url(QStringLiteral("clip.mp4"))};
    StallProbe probe;
    std::vector<double> all, worstPerSwitch, toPlaying;
    for (int i = 0; i < kSwitches; ++i) {
        probe.take();
        QElapsedTimer since;
        since.start();
        player.setURL(sources[i % 2]);
        if (bench::runUntil([&] { return player.playState() == WmpControl::Playing; }, 15000))
            toPlaying.push_back(since.nsecsElapsed() / 1e9);
        bench::runFor(kPlayMs);
        const std::vector<double> gaps = probe.take();
        all.insert(all.end(), gaps.begin(), gaps.end());
        worstPerSwitch.push_back(gaps.empty() ? -1 : *std::max_element(gaps.begin(), gaps.end()));
    }
    player.stop();

    const bool rendered = video->inherits("kestova::MpvVideoWidget");
    std::printf("UI thread during %d channel switches (%s), %zu timer ticks\n", kSwitches,
                rendered ? "video rendered through OpenGL" : "no video output", all.size());
    std::printf("  longest gap per switch: median %.1f ms, worst %.1f ms\n",
                bench::median(worstPerSwitch),
                *std::max_element(worstPerSwitch.begin(), worstPerSwitch.end()));
    std::printf("  gaps: 99th percentile %.1f ms, 99.9th %.1f ms, over 50 ms: %zd\n",
                percentile(all, 0.99), percentile(all, 0.999),
                std::count_if(all.begin(), all.end(), [](double g) { return g > 50; }));
    std::printf("  setURL to playState 3: median %.3f s (%zu of %d)\n", bench::median(toPlaying),
                toPlaying.size(), kSwitches);
    return 0;
}
