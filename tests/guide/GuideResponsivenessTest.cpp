// A malformed 200 MB guide is read to its break while the UI thread stays
// responsive, sampled the whole time with a precise 1 ms timer: between two
// of its ticks the UI thread never computes for more than 50 ms (its own
// processor time, which the machine's load cannot inflate), and is never
// kept from its events for long in wall time either (waits on disk or
// locks). A check of the probe itself shows that it sees a reading done on
// the UI thread.
#include "online/GuideFile.h"
#include "online/GuideService.h"

#include "GuideTestSupport.h"

#include "platform/SettingsStore.h"
#include "support/LocalHttpServer.h"
#include "support/XmltvSample.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <ctime>

using namespace kestova;
using namespace kestova::test;

namespace {

// The longest the UI thread may compute without returning to its events.
constexpr double BusyBoundMs = 50;
// The longest it may be kept from them in wall time. A loaded machine
// leaves a ready thread waiting for a processor now and then (an idle
// probe alone saw 208 ms at a load average of 16 on this machine's two
// cores), so this bound is generous; a reading on the UI thread holds it
// for seconds.
constexpr double WaitBoundMs = 1000;

qint64 threadCpuNs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// How the event loop keeps up with a precise 1 ms timer: for each gap
// between two ticks, its wall time and the UI thread's processor time in
// it.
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
        m_lastCpu = threadCpuNs();
        m_timer.start();
    }
    // The time since the last tick counts too: the loop may be left
    // before the timer has run again after a stall.
    void stop()
    {
        tick();
        m_timer.stop();
    }

    int ticks() const { return m_ticks; }
    double longestWaitMs() const { return double(m_longestWait) / 1e6; }
    double longestBusyMs() const { return double(m_longestBusy) / 1e6; }
    int waitsOver(double ms) const
    {
        return int(std::count_if(m_waits.begin(), m_waits.end(), [ms](qint64 g) { return double(g) > ms * 1e6; }));
    }

private:
    void tick()
    {
        const qint64 t = m_clock.nsecsElapsed();
        const qint64 cpu = threadCpuNs();
        const qint64 gap = t - m_last;
        m_longestWait = std::max(m_longestWait, gap);
        m_longestBusy = std::max(m_longestBusy, cpu - m_lastCpu);
        if (gap > 10 * 1000000)
            m_waits.push_back(gap);
        m_last = t;
        m_lastCpu = cpu;
        ++m_ticks;
    }

    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_lastCpu = 0;
    qint64 m_longestWait = 0;
    qint64 m_longestBusy = 0;
    int m_ticks = 0;
    std::vector<qint64> m_waits; // gaps over 10 ms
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
    std::printf("%s\nread in %lld ms; %d ticks; the UI thread computed at most %.1f ms between two, "
                "waited at most %.1f ms (%d waits over 50 ms)\n",
                qPrintable(word), readMs, probe.ticks(), probe.longestBusyMs(), probe.longestWaitMs(),
                probe.waitsOver(50));
    EXPECT_TRUE(states.first().read);
    EXPECT_EQ(report.error.kind, GuideReadError::Kind::NotXml) << word;
    EXPECT_EQ(report.error.line, sample.breakLine) << word;
    EXPECT_TRUE(word.contains(QStringLiteral("line %1").arg(sample.breakLine))) << word;
    EXPECT_EQ(report.channels, 1000);
    EXPECT_GT(report.programmes, 0);
    EXPECT_EQ(service.guide()->programmeCount(), report.programmes);
    EXPECT_GE(report.xmlBytes, shape.breakAtBytes);

    // Responsive throughout: the timer ran all along (or the probe saw
    // nothing), the UI thread never computed long, and never waited long.
    EXPECT_GE(probe.ticks(), readMs / int(WaitBoundMs));
    EXPECT_LT(probe.longestBusyMs(), BusyBoundMs);
    EXPECT_LT(probe.longestWaitMs(), WaitBoundMs);
}

TEST(GuideResponsiveness, TheProbeSeesAReadingDoneOnTheUiThread)
{
    // The reading on the UI thread, of a guide a quarter of the size: the
    // probe must see the stall a worker thread avoids.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    SampleGuideShape shape;
    shape.firstDay = sampleStart();
    shape.channels = 250;
    shape.days = 28;
    shape.targetBytes = 50LL * 1024 * 1024;
    shape.window = GuideWindow::around(QDateTime::currentDateTime(), beijing());
    const QString path = dir.filePath("guide.xml");
    const SampleGuideFile sample = writeSampleGuide(path, shape);
    ASSERT_TRUE(sample.written);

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
    std::printf("on the UI thread: computed %.1f ms between two ticks, waited %.1f ms\n", probe.longestBusyMs(),
                probe.longestWaitMs());
    EXPECT_TRUE(report.complete()) << describeGuideRead(report);
    EXPECT_GT(probe.longestBusyMs(), 4 * BusyBoundMs);
    EXPECT_GT(probe.longestWaitMs(), 4 * BusyBoundMs);
}
