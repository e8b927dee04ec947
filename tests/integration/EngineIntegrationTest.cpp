// The engine's own parts against the real libmpv: the cache of observed
// properties follows a clip, seeking asks the cache whether it can, and the
// diagnostics speak only when asked to.

#include "MediaSuite.h"
#include "TestAudio.h"

#include "engine/MpvHandleManager.h"
#include "engine/MpvPlayback.h"
#include "engine/MpvWmpControl.h"

#include <gtest/gtest.h>

#include <QLoggingCategory>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace kestova;

namespace {

// No video output and the test audio output let libmpv play without a window.
MpvEngineConfig testConfig()
{
    MpvEngineConfig config;
    config.video = MpvEngineConfig::Video::None;
    config.audioOutput = test::audioOutputForTests();
    return config;
}

class EngineIntegration : public test::MediaSuite
{
protected:
    // Every test plays the generated media over the fixture's server. If making the media or
    // starting the server failed, the test stops with the fixture's error.
    void SetUp() override { ASSERT_TRUE(media->ok()) << media->error().toStdString(); }
};

// Runs the event loop until the condition holds or the timeout passes, giving engine callbacks a
// chance to arrive.
bool waitFor(const std::function<bool()> &condition, int timeoutMs = 15000)
{
    return QTest::qWaitFor(condition, timeoutMs);
}

// Collects what the engine's logging category prints while it lives, with
// the category switched on or left as a user has it.
class EngineLogCapture
{
public:
    // The static pointer lets the static handler reach this instance, so only one capture may live
    // at a time. Switching on all kestova categories feeds the handler, which keeps only
    // kestova.engine lines. The destructor clears the filter rules and restores the saved handler.
    explicit EngineLogCapture(bool enabled)
    {
        s_lines = &m_lines;
        m_previous = qInstallMessageHandler(&EngineLogCapture::collect);
        if (enabled)
            QLoggingCategory::setFilterRules(QStringLiteral("kestova.*=true"));
    }
    ~EngineLogCapture()
    {
        QLoggingCategory::setFilterRules(QString());
        qInstallMessageHandler(m_previous);
        s_lines = nullptr;
    }
    const QStringList &lines() const { return m_lines; }
    bool contains(const QString &text) const
    {
        return std::any_of(m_lines.begin(), m_lines.end(),
                           [&](const QString &line) { return line.contains(text); });
    }

private:
    // The category is checked for null before the string comparison. Messages from other
    // categories are dropped, not passed to the earlier handler.
    static void collect(QtMsgType, const QMessageLogContext &context, const QString &message)
    {
        if (s_lines && context.category && qstrcmp(context.category, "kestova.engine") == 0)
            s_lines->append(message);
    }

    static inline QStringList *s_lines = nullptr;
    QStringList m_lines;
    QtMessageHandler m_previous = nullptr;
};

} // namespace

// Once playing and past 0.3 s, the cache must show the 5-second clip, its path and no seeking.
// After a pause the core goes idle, and after a stop every clip field clears and position and rate
// read 0.
TEST_F(EngineIntegration, CacheFollowsAPlayingClipAndItsStop)
{
    MpvPlayback playback(std::make_shared<MpvHandleManager>(testConfig()));
    const MpvPropertyCache &cache = playback.engine().cache();
    const QString url = media->url(QStringLiteral("clip.mp4"));
    playback.open(url);
    ASSERT_TRUE(waitFor([&] { return playback.activity() == MpvPlayback::Activity::Playing; }));
    ASSERT_TRUE(waitFor([&] { return cache.timePos.value_or(0) > 0.3; }, 5000));
    EXPECT_NEAR(cache.duration.value_or(0), 5.0, 0.2);
    EXPECT_EQ(cache.path, url);
    EXPECT_FALSE(cache.seekable) << "the test server has no Range support";
    EXPECT_FALSE(cache.pause);
    EXPECT_FALSE(cache.coreIdle);
    EXPECT_FALSE(cache.pausedForCache);
    EXPECT_TRUE(cache.voConfigured);
    EXPECT_EQ(cache.volume, 100.0);
    EXPECT_TRUE(waitFor([&] { return cache.videoBitrate > 0 && cache.audioBitrate > 0; }, 5000))
        << "video " << cache.videoBitrate << " audio " << cache.audioBitrate;

    playback.setPaused(true);
    EXPECT_TRUE(waitFor([&] { return cache.pause && cache.coreIdle; }, 3000));
    EXPECT_EQ(playback.activity(), MpvPlayback::Activity::Paused);

    playback.stop();
    EXPECT_TRUE(waitFor([&] { return !cache.timePos && !cache.duration && cache.path.isEmpty(); },
                        3000));
    EXPECT_EQ(playback.position(), 0);
    EXPECT_EQ(playback.bitRate(), 0);
}

// Each case gets a fresh player. The seek counts only if the position reaches 3.4 within 1.5 s,
// allowing a reading a tenth of a second short of 3.5.
TEST_F(EngineIntegration, SeeksWhereTheSourceCanAndNowhereElse)
{
    struct Case
    {
        const char *name;
        QString source;
        bool seeks;
    };
    const Case cases[] = {
        {"local file", media->folder() + QStringLiteral("/clip.mp4"), true},
        {"server without Range support", media->url(QStringLiteral("clip.mp4")), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MpvWmpControl player(testConfig());
        player.setURL(c.source);
        ASSERT_TRUE(waitFor([&] { return player.playState() == WmpControl::Playing; }));
        player.setCurrentPosition(3.5);
        const bool jumped = waitFor([&] { return player.currentPosition() >= 3.4; }, 1500);
        EXPECT_EQ(jumped, c.seeks) << "position " << player.currentPosition();
    }
}

TEST_F(EngineIntegration, DiagnosticsAreSilentUntilAskedFor)
{
    const QString url = media->url(QStringLiteral("status/404"));
    // The player lives only inside the lambda, so its whole load and failure fall within the
    // enclosing capture. Returns whether the Error signal came before the timeout.
    const auto failOnce = [&] {
        MpvWmpControl player(testConfig());
        QSignalSpy error(&player, &WmpControl::Error);
        player.setURL(url);
        return waitFor([&] { return error.count() > 0; });
    };
    {
        // With the filter rules left untouched, the engine category must print nothing during a
        // failed load.
        EngineLogCapture log(false);
        ASSERT_TRUE(failOnce());
        EXPECT_TRUE(log.lines().isEmpty()) << log.lines().join('\n').toStdString();
    }
    {
        // Switched on, the log must show the load command with the URL, the HTTP status, libmpv's
        // connection line and the classified failure text.
        EngineLogCapture log(true);
        ASSERT_TRUE(failOnce());
        const std::string all = log.lines().join('\n').toStdString();
        EXPECT_TRUE(log.contains(QStringLiteral("load replace ") + url)) << all;
        EXPECT_TRUE(log.contains(QStringLiteral("HTTP error 404"))) << all;
        EXPECT_TRUE(log.contains(QStringLiteral("Contacting"))) << all;
        EXPECT_TRUE(log.contains(QStringLiteral("failure: not found or forbidden"))) << all;
    }
}
