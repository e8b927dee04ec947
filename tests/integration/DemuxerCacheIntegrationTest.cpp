// What libmpv keeps of a stream in memory, against the real libmpv: a live
// source keeps nothing behind the playing position and reads ahead a bounded
// amount, while files (over the network or local) keep libmpv's own limits
// and what they read behind the position. One player goes through the
// sources in turn, as a user switching channels does, so each source's
// limits are shown not to leak into the next one's.

#include "MediaSuite.h"
#include "TestAudio.h"

#include "engine/HeldConnections.h"
#include "engine/MpvDemuxerCache.h"
#include "engine/MpvHandleManager.h"
#include "engine/MpvPlayback.h"
#include "engine/MpvProperties.h"

#include <gtest/gtest.h>

#include <QTest>

#include <functional>
#include <memory>
#include <optional>

using namespace kestova;

namespace {

MpvEngineConfig testConfig()
{
    MpvEngineConfig config;
    config.video = MpvEngineConfig::Video::None;
    config.audioOutput = test::audioOutputForTests();
    return config;
}

bool waitFor(const std::function<bool()> &condition, int timeoutMs = 15000)
{
    return QTest::qWaitFor(condition, timeoutMs);
}

// A one-off value from the engine, waited for in the event loop.
std::optional<QVariant> askFor(MpvEngine &engine, const char *name)
{
    std::optional<QVariant> answer;
    bool replied = false;
    engine.getProperty(name, [&](int error, const QVariant &value) {
        replied = true;
        if (error >= 0)
            answer = value;
    });
    waitFor([&] { return replied; }, 5000);
    return answer;
}

struct CacheLimits
{
    qint64 forward = -1;
    qint64 back = -1;
    bool donates = false;
};

CacheLimits limitsInEffect(MpvEngine &engine)
{
    CacheLimits limits;
    limits.forward = askFor(engine, mpvname::DemuxerMaxBytes).value_or(-1).toLongLong();
    limits.back = askFor(engine, mpvname::DemuxerMaxBackBytes).value_or(-1).toLongLong();
    limits.donates = askFor(engine, mpvname::DemuxerDonateBuffer).value_or(false).toBool();
    return limits;
}

// Bytes the demuxer holds behind the playing position.
qint64 bytesBehind(MpvEngine &engine)
{
    const QVariantMap state = askFor(engine, mpvname::DemuxerCacheState).value_or(QVariant()).toMap();
    if (!state.contains(QLatin1String(mpvname::CacheTotalBytes)))
        return -1;
    return state.value(QLatin1String(mpvname::CacheTotalBytes)).toLongLong()
           - state.value(QLatin1String(mpvname::CacheForwardBytes)).toLongLong();
}

class DemuxerCache : public test::MediaSuite
{
protected:
    void SetUp() override { ASSERT_TRUE(media->ok()) << media->error().toStdString(); }
};

} // namespace

TEST_F(DemuxerCache, LiveSourcesKeepNothingBehindAndFilesKeepTheirLimits)
{
    struct Case
    {
        const char *name;
        QString source;
        bool live;
    };
    // Live and file sources alternate: each takes its own limits, whatever
    // played before it.
    const Case cases[] = {
        {"live MPEG-TS at 1000 kbit/s", media->url(QStringLiteral("cbr.ts")), true},
        {"clip over HTTP", media->url(QStringLiteral("cbr.mp4")), false},
        {"live MPEG-TS once more", media->url(QStringLiteral("cbr.ts")), true},
        {"local clip", media->folder() + QStringLiteral("/cbr.mp4"), false},
    };
    MpvPlayback playback(std::make_shared<MpvHandleManager>(testConfig()));
    MpvEngine &engine = playback.engine();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(playback.open(c.source));
        ASSERT_TRUE(waitFor([&] { return playback.activity() == MpvPlayback::Activity::Playing; }));
        // Two seconds of a 1000 kbit/s source are about 250 KB read behind
        // the position, where anything is kept behind it.
        ASSERT_TRUE(waitFor([&] { return engine.cache().timePos.value_or(0) > 2.0; }, 8000));

        const CacheLimits limits = limitsInEffect(engine);
        const qint64 behind = bytesBehind(engine);
        if (c.live) {
            EXPECT_EQ(limits.back, 0);
            EXPECT_FALSE(limits.donates);
            EXPECT_EQ(limits.forward, kLiveForwardBytes);
            EXPECT_GE(behind, 0) << "the demuxer reports its cache";
            EXPECT_LT(behind, 64 * 1024) << "bytes kept behind the playing position";
        } else {
            EXPECT_EQ(limits.back, kOnDemandBackBytes);
            EXPECT_TRUE(limits.donates);
            EXPECT_EQ(limits.forward, kOnDemandForwardBytes);
        }
        if (!c.live && c.source.startsWith(QLatin1String("http")))
            EXPECT_GT(behind, 128 * 1024) << "a network file keeps what it read behind the position";
    }
    playback.stop();
}

// A live source read from a held answer gets the live limits, and libmpv's
// cache reads ahead whatever the answer holds, as for a network stream
// (libmpv does not count the engine's own stream protocol as one: without
// the cache it would read a second ahead and leave the rest waiting).
TEST_F(DemuxerCache, AHeldLiveSourceReadsAheadAsANetworkStream)
{
    HeldConnections held;
    MpvEngineConfig config = testConfig();
    config.held = &held;
    MpvPlayback playback(std::make_shared<MpvHandleManager>(config));
    MpvEngine &engine = playback.engine();
    const QString source = media->url(QStringLiteral("cbr.ts"));
    auto handle = held.hold(source, {});
    ASSERT_TRUE(handle);
    // Three seconds of the stream wait in the held answer.
    ASSERT_TRUE(waitFor([&] { return handle->isAvailable(); }, 5000));
    QTest::qWait(3000);
    ASSERT_TRUE(handle->isAvailable());
    ASSERT_TRUE(playback.open(source));
    EXPECT_TRUE(handle->wasTaken());
    ASSERT_TRUE(waitFor([&] { return playback.activity() == MpvPlayback::Activity::Playing; }));

    const CacheLimits limits = limitsInEffect(engine);
    EXPECT_EQ(limits.back, 0);
    EXPECT_FALSE(limits.donates);
    EXPECT_EQ(limits.forward, kLiveForwardBytes);
    const double ahead = askFor(engine, "demuxer-cache-duration").value_or(0).toDouble();
    EXPECT_GT(ahead, 2.0) << "seconds read ahead of the playing position";
    playback.stop();
}
