// A malformed 200 MB guide is read to its break while the UI thread stays
// responsive: the event loop's lateness is sampled with a 1 ms timer the
// whole time. A check of the probe itself shows that it does see a reading
// done on the UI thread.
#include "guide/GuideFile.h"
#include "guide/GuideService.h"

#include "GuideTestSupport.h"

#include "platform/SettingsStore.h"
#include "support/LocalHttpServer.h"
#include "support/XmltvSample.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTest>
#include <QTimer>

using namespace kestova;
using namespace kestova::test;

namespace {

// The longest the UI thread may be kept from its events.
constexpr qint64 StallBoundMs = 50;

// How late the event loop runs a precise 1 ms timer: the longest gap
// between two of its ticks, and how many gaps were over the bound.
class LoopLatencyProbe
{
public:
    LoopLatencyProbe()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
    }
    void start()
    {
        m_clock.start();
        m_last = 0;
        m_timer.start();
    }
    // The time since the last tick counts too: the loop may be left
    // before the timer has run again after a stall.
    void stop()
    {
        tick();
        m_timer.stop();
    }

    double longestMs() const { return double(m_longest) / 1e6; }
    int ticks() const { return m_ticks; }
    int gapsOver(qint64 ms) const
    {
        return int(std::count_if(m_gaps.begin(), m_gaps.end(), [ms](qint64 g) { return g > ms * 1000000; }));
    }

private:
    void tick()
    {
        const qint64 t = m_clock.nsecsElapsed();
        const qint64 gap = t - m_last;
        m_last = t;
        ++m_ticks;
        m_longest = std::max(m_longest, gap);
        if (gap > 10 * 1000000)
            m_gaps.push_back(gap);
    }

    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
    int m_ticks = 0;
    std::vector<qint64> m_gaps; // those over 10 ms
};

// Runs the event loop (without the pauses of QTest::qWaitFor, which would
// count as lateness) until done() holds or the time is up.
bool runUntil(const std::function<bool()> &done, int timeoutMs)
{
    QEventLoop loop;
    QTimer check;
    check.setInterval(5);
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    check.start();
    loop.exec();
    return done();
}

// Midnight three days ago, Beijing time: the sample's 28 days run from
// there, so the kept window lies inside it.
QDateTime sampleStart()
{
    const QDateTime now = QDateTime::currentDateTime().toTimeZone(beijing());
    return QDateTime(now.date().addDays(-3), QTime(0, 0), beijing());
}

} // namespace

TEST(GuideResponsiveness, AMalformed200MbGuideEndsInAClearWordWhileTheWindowStaysResponsive)
{
    const OwnUserFolders folders;
    const QString address = QStringLiteral("http://127.0.0.1:%1/big.xml").arg(closedPort());

    GuideServiceOptions options;
    options.zone = beijing();
    MemorySettingsStore settings;
    GuideService service(settings, options);

    // The guide as if fetched a moment ago: 28 days of 1000 channels, one
    // programme with mismatched tags at 190 MB.
    SampleGuideShape shape;
    shape.firstDay = sampleStart();
    shape.days = 28;
    shape.targetBytes = 200LL * 1024 * 1024;
    shape.breakAtBytes = 190LL * 1024 * 1024;
    shape.window = service.currentWindow();
    const SampleGuideFile sample = writeSampleGuide(GuideCache().fileFor(address), shape);
    ASSERT_TRUE(sample.written);
    ASSERT_GE(sample.bytes, 200LL * 1000 * 1000);

    LoopLatencyProbe probe;
    probe.start();
    QElapsedTimer clock;
    clock.start();
    service.setSubscriptionAddresses({address});
    service.start();
    ASSERT_TRUE(runUntil([&] { return !service.busy(); }, 280000));
    const qint64 readMs = clock.elapsed();
    QElapsedTimer after;
    after.start();
    runUntil([&] { return after.elapsed() > 100; }, 1000); // the hand-over and the old guide's release
    probe.stop();

    // The clear word: where it stopped and what was kept before it.
    const QList<GuideSourceState> states = service.sources();
    ASSERT_EQ(states.size(), 1);
    const GuideReadReport &report = states.first().report;
    const QString word = describeGuideRead(report);
    std::printf("%s\nread in %lld ms; %d ticks, longest UI gap %.1f ms, %d over %lld ms\n", qPrintable(word), readMs,
                probe.ticks(), probe.longestMs(), probe.gapsOver(StallBoundMs), StallBoundMs);
    EXPECT_TRUE(states.first().read);
    EXPECT_EQ(report.error.kind, GuideReadError::Kind::NotXml) << word;
    EXPECT_EQ(report.error.line, sample.breakLine) << word;
    EXPECT_TRUE(word.contains(QStringLiteral("line %1").arg(sample.breakLine))) << word;
    EXPECT_EQ(report.channels, 1000);
    EXPECT_GT(report.programmes, 0);
    EXPECT_EQ(service.guide()->programmeCount(), report.programmes);
    EXPECT_GE(report.xmlBytes, shape.breakAtBytes);

    // Responsive throughout: the timer ran all along (at least once per
    // bound on average, or the probe saw nothing), and never late by more
    // than the bound.
    EXPECT_GE(probe.ticks(), readMs / StallBoundMs);
    EXPECT_EQ(probe.gapsOver(StallBoundMs), 0) << "longest gap " << probe.longestMs() << " ms";
}

TEST(GuideResponsiveness, TheProbeSeesAReadingDoneOnTheUiThread)
{
    // The same reading on the UI thread, of a guide a tenth of the size:
    // the probe must see the stall a worker thread avoids.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    SampleGuideShape shape;
    shape.firstDay = sampleStart();
    shape.channels = 100;
    shape.days = 28;
    shape.targetBytes = 20LL * 1024 * 1024;
    shape.window = GuideWindow::around(QDateTime::currentDateTime(), beijing());
    const QString path = dir.filePath("guide.xml");
    const SampleGuideFile sample = writeSampleGuide(path, shape);
    ASSERT_TRUE(sample.written);
    ASSERT_LT(sample.bytes, 25LL * 1024 * 1024);

    LoopLatencyProbe probe;
    probe.start();
    bool done = false;
    GuideReadReport report;
    QTimer::singleShot(20, [&] {
        report = readGuideFile(path, shape.window).report;
        done = true;
    });
    ASSERT_TRUE(runUntil([&] { return done; }, 120000));
    probe.stop();
    std::printf("on the UI thread: longest gap %.1f ms\n", probe.longestMs());
    EXPECT_TRUE(report.complete()) << describeGuideRead(report);
    EXPECT_GE(probe.gapsOver(StallBoundMs), 1);
    EXPECT_GT(probe.longestMs(), 4 * StallBoundMs);
}
