// The two player controls against the real libmpv (no video output; the
// sound output the run asks for, see TestAudio.h) on clips ffmpeg made for
// the run, served on 127.0.0.1.

#include "MediaSuite.h"
#include "TestAudio.h"

#include "engine/MpvRealControl.h"
#include "engine/MpvWmpControl.h"

#include "support/LocalHttpServer.h"
#include "support/SilentTcpServer.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <memory>
#include <optional>

using namespace kestova;
using kestova::test::MediaFixture;

namespace {

constexpr int kStartTimeoutMs = 15000;

MpvEngineConfig testConfig()
{
    MpvEngineConfig config;
    config.video = MpvEngineConfig::Video::None;
    config.audioOutput = test::audioOutputForTests();
    config.networkTimeoutSeconds = 2; // the "never answers" server gives up fast
    return config;
}

class PlayerIntegration : public test::MediaSuite
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(media->ok()) << media->error().toStdString();
    }
};

bool waitFor(const std::function<bool()> &condition, int timeoutMs = kStartTimeoutMs)
{
    return QTest::qWaitFor(condition, timeoutMs);
}

// A property of the engine asked for as a one-off: invalid when it has none.
QVariant engineProperty(MpvEngine &engine, const char *name)
{
    std::optional<QVariant> answer;
    engine.getProperty(name, [&](int, const QVariant &value) { answer = value; });
    if (!waitFor([&] { return answer.has_value(); }, 3000))
        return QStringLiteral("(no reply)");
    return *answer;
}

// What the engine has loaded now: invalid when nothing is.
QVariant enginePath(MpvEngine &engine)
{
    return engineProperty(engine, "path");
}

} // namespace

TEST_F(PlayerIntegration, WmpPlaysHttpClipAndPositionAdvances)
{
    MpvWmpControl player(testConfig());
    QSignalSpy status(&player, &WmpControl::StatusChange);
    player.setURL(media->url("clip.mp4"));
    ASSERT_TRUE(waitFor([&] { return player.playState() == 3; }));
    EXPECT_GE(status.count(), 1);
    EXPECT_EQ(player.errorCode(), 0);
    EXPECT_NEAR(player.duration(), 5.0, 0.2);
    EXPECT_EQ(player.bufferingProgress(), 100);

    const double first = player.currentPosition();
    ASSERT_TRUE(waitFor([&] { return player.currentPosition() > first + 0.5; }, 5000))
        << "position stayed at " << player.currentPosition();
    EXPECT_TRUE(player.currentPositionString().startsWith(QLatin1String("00:0")))
        << player.currentPositionString().toStdString();
    EXPECT_GT(player.bitRate(), 0);

    player.stop();
    EXPECT_NE(player.playState(), 3);
    EXPECT_TRUE(waitFor([&] { return player.playState() == 1; }, 2000));
    EXPECT_TRUE(player.currentPositionString().isEmpty());
}

TEST_F(PlayerIntegration, WmpLiveHttpStreamHasNoDuration)
{
    MpvWmpControl player(testConfig());
    QSignalSpy buffering(&player, &WmpControl::Buffering);
    player.setURL(media->url("live.ts"));
    ASSERT_TRUE(waitFor([&] { return player.playState() == 3; }));
    const double first = player.currentPosition();
    ASSERT_TRUE(waitFor([&] { return player.currentPosition() > first + 0.5; }, 5000));
    // The engine's own duration grows with what arrived; a live stream has none.
    EXPECT_EQ(player.duration(), 0.0);
    EXPECT_GT(player.bitRate(), 0);
    // Buffering was entered and left, the last event says it is over.
    ASSERT_GE(buffering.count(), 2);
    EXPECT_TRUE(buffering.first().at(0).toBool());
    EXPECT_FALSE(buffering.last().at(0).toBool());
    EXPECT_EQ(player.bufferingProgress(), 100);
}

TEST_F(PlayerIntegration, WmpPlaysQueuedItemsAfterTheFirst)
{
    MpvWmpControl player(testConfig());
    QSignalSpy mediaChanges(&player, &WmpControl::MediaChange);
    player.playlistClear();
    player.setURL(media->url("short.mp4"));
    player.playlistAppendItem(player.mediaCollectionAdd(media->url("clip.mp4")));
    player.play();
    EXPECT_EQ(player.playlistItemInfo(0, "title"), QStringLiteral("short.mp4"));
    EXPECT_EQ(player.playlistItemInfo(1, "title"), QStringLiteral("clip.mp4"));
    EXPECT_EQ(player.playlistItemInfo(2, "title"), QString());

    // The second entry starts and plays: its duration is the 5 s clip's.
    ASSERT_TRUE(waitFor([&] { return mediaChanges.count() >= 2 && player.playState() == 3; }))
        << "entries started: " << mediaChanges.count();
    ASSERT_TRUE(waitFor([&] { return player.duration() > 4; }, 3000));
    EXPECT_EQ(player.errorCode(), 0);
}

TEST_F(PlayerIntegration, WmpClearingItsListStopsTheMediumThatPlays)
{
    // A channel start clears the list first: the stream of the channel
    // before must not play on (with its sound) under the next one.
    MpvWmpControl player(testConfig());
    player.setURL(media->url("live.ts"));
    player.playlistAppendItem(player.mediaCollectionAdd(media->url("clip.mp4")));
    ASSERT_TRUE(waitFor([&] { return player.playState() == WmpControl::Playing; }));
    player.playlistClear();
    EXPECT_TRUE(waitFor([&] { return player.playState() == WmpControl::Stopped; }, 3000))
        << "state " << player.playState();
    EXPECT_TRUE(waitFor([&] { return !enginePath(player.playback().engine()).isValid(); }, 3000))
        << "the engine still holds " << enginePath(player.playback().engine()).toString().toStdString();
    EXPECT_EQ(player.playlistItemInfo(0, "title"), QString());
    // The source written last plays again on play().
    player.play();
    EXPECT_TRUE(waitFor([&] { return player.playState() == WmpControl::Playing; }));
    EXPECT_EQ(player.URL(), media->url("live.ts"));
}

TEST_F(PlayerIntegration, WmpResolvesRelativePathsAgainstTheBaseDirectory)
{
    MpvWmpControl player(testConfig());
    player.setBaseDirectory(media->folder());
    player.setURL(QStringLiteral("media/local.mp4"));
    ASSERT_TRUE(waitFor([&] { return player.playState() == 3; }));
    EXPECT_EQ(player.playlistItemInfo(0, "title"), QStringLiteral("local.mp4"));
    // Played to its end: MediaEnded, then stopped, without an error.
    ASSERT_TRUE(waitFor([&] { return player.playState() == 1; }, 5000));
    EXPECT_EQ(player.errorCode(), 0);
}

TEST_F(PlayerIntegration, WmpPlayAfterStopStartsTheSourceAgain)
{
    MpvWmpControl player(testConfig());
    player.setURL(media->url("clip.mp4"));
    ASSERT_TRUE(waitFor([&] { return player.playState() == 3; }));
    player.pause();
    ASSERT_TRUE(waitFor([&] { return player.playState() == 2; }, 3000));
    player.play();
    ASSERT_TRUE(waitFor([&] { return player.playState() == 3; }, 3000));
    player.stop();
    ASSERT_TRUE(waitFor([&] { return player.playState() == 1; }, 3000));
    player.play();
    ASSERT_TRUE(waitFor([&] { return player.playState() == 3; }));
}

struct FailureCase
{
    const char *name;
    std::function<QString(const MediaFixture &)> url;
    qint32 expected;
};

class WmpFailure : public PlayerIntegration, public ::testing::WithParamInterface<FailureCase>
{
};

TEST_P(WmpFailure, ReportsItsErrorCode)
{
    const FailureCase &c = GetParam();
    MpvWmpControl player(testConfig());
    QSignalSpy error(&player, &WmpControl::Error);
    player.setURL(c.url(*media));
    ASSERT_TRUE(waitFor([&] { return error.count() > 0; })) << "no Error event";
    EXPECT_EQ(player.errorCode(), c.expected)
        << std::hex << "got 0x" << quint32(player.errorCode()) << " want 0x"
        << quint32(c.expected);
    EXPECT_NE(player.playState(), 3);
    EXPECT_EQ(error.count(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Sources, WmpFailure,
    ::testing::Values(
        FailureCase{"RefusedPort",
                    [](const MediaFixture &) {
                        return QStringLiteral("http://127.0.0.1:%1/x.ts")
                            .arg(MediaFixture::closedPort());
                    },
                    WmpError::ServiceStopped},
        FailureCase{"NotFound", [](const MediaFixture &f) { return f.url("status/404"); },
                    WmpError::CannotAccess},
        FailureCase{"Forbidden", [](const MediaFixture &f) { return f.url("status/403"); },
                    WmpError::CannotAccess},
        FailureCase{"ServerError", [](const MediaFixture &f) { return f.url("status/500"); },
                    WmpError::CannotAccess},
        FailureCase{"Busy", [](const MediaFixture &f) { return f.url("status/503"); },
                    WmpError::TooManyViewers},
        FailureCase{"Garbage", [](const MediaFixture &f) { return f.url("garbage.mp4"); },
                    WmpError::UnknownFormat},
        FailureCase{"NeverAnswers", [](const MediaFixture &f) { return f.url("silent"); },
                    WmpError::NoResponse},
        FailureCase{"BrokenOff", [](const MediaFixture &f) { return f.url("broken.ts"); },
                    WmpError::NetworkBrokenOff},
        FailureCase{"MissingLocalFile",
                    [](const MediaFixture &f) { return f.folder() + "/no-such-file.mp4"; },
                    WmpError::CannotAccess}),
    [](const ::testing::TestParamInfo<FailureCase> &info) { return info.param.name; });

class RefusedSource : public PlayerIntegration, public ::testing::WithParamInterface<const char *>
{
};

TEST_P(RefusedSource, PlaysNothingAndReportsAnError)
{
    MpvWmpControl player(testConfig());
    // Something plays first: the refused source must stop it, not join it.
    player.setURL(media->url("clip.mp4"));
    ASSERT_TRUE(waitFor([&] { return player.playState() == 3; }));

    QSignalSpy error(&player, &WmpControl::Error);
    QSignalSpy media(&player, &WmpControl::MediaChange);
    player.setURL(QString::fromUtf8(GetParam()));
    ASSERT_TRUE(waitFor([&] { return error.count() > 0; }, 3000));
    EXPECT_EQ(player.errorCode(), WmpError::UnknownFormat);
    // Nothing started loading and nothing plays afterwards either.
    QTest::qWait(500);
    EXPECT_EQ(media.count(), 0);
    EXPECT_NE(player.playState(), 3);
    EXPECT_EQ(enginePath(player.playback().engine()), QVariant()) << "something is loaded";
}

INSTANTIATE_TEST_SUITE_P(Schemes, RefusedSource,
                         ::testing::Values("av://lavfi:testsrc", "lavfi://testsrc",
                                           "edl://%10%/etc/hosts", "memory://abc", "fd://0",
                                           "ftp://127.0.0.1/x.mp4", "AV://lavfi:sine",
                                           "file://remote.example/x.mp4", "http:///nohost"));

TEST_F(PlayerIntegration, AnRtspServerThatNeverAnswersIsReportedAfterTheNetworkTimeout)
{
    // Takes the connection, reads the request, says nothing. (An RTSP
    // request names the whole address where HTTP names the path.)
    test::LocalHttpServer silent;
    ASSERT_TRUE(silent.listening());
    test::HttpAnswer never;
    never.kind = test::HttpAnswer::Kind::Never;
    const QString url = QStringLiteral("rtsp://127.0.0.1:%1/live").arg(silent.port());
    silent.serve(url, never);

    MpvRealControl player(testConfig());
    QSignalSpy errors(&player, &RealControl::OnErrorMessage);
    QElapsedTimer clock;
    clock.start();
    player.SetSource(url);
    // The test engine's time-out is 2 s; without one the player would wait
    // for ever.
    ASSERT_TRUE(waitFor([&] { return errors.count() > 0; }, 10000));
    EXPECT_EQ(errors.first().at(1).toInt(), RealError::NoResponse);
    EXPECT_GE(clock.elapsed(), 1500);
    EXPECT_EQ(silent.requestsFor(url), 1) << silent.requestLines().join(' ').toStdString();
}

class SilentServer : public PlayerIntegration, public ::testing::WithParamInterface<const char *>
{
};

TEST_P(SilentServer, IsReportedAsNotAnsweringAfterTheNetworkTimeout)
{
    // A server that takes the connection and never says a word, over every
    // protocol the players take: both players report that it does not
    // answer, after the network time-out (2 s here) and not much later.
    test::SilentTcpServer silent;
    ASSERT_TRUE(silent.listening());
    const QString url = QStringLiteral("%1://127.0.0.1:%2/live").arg(QLatin1String(GetParam())).arg(silent.port());
    const double timeout = testConfig().networkTimeoutSeconds;

    MpvWmpControl wmp(testConfig());
    MpvRealControl real(testConfig());
    QSignalSpy wmpErrors(&wmp, &WmpControl::Error);
    QSignalSpy realErrors(&real, &RealControl::OnErrorMessage);
    QElapsedTimer clock;
    clock.start();
    wmp.setURL(url);
    real.SetSource(url);
    std::optional<qint64> wmpAt, realAt;
    ASSERT_TRUE(waitFor(
        [&] {
            if (!wmpAt && wmpErrors.count() > 0)
                wmpAt = clock.elapsed();
            if (!realAt && realErrors.count() > 0)
                realAt = clock.elapsed();
            return wmpAt && realAt;
        },
        int(timeout * 1000) + 8000))
        << "no report after " << clock.elapsed() << " ms (first player: " << wmpErrors.count()
        << ", second: " << realErrors.count() << ")";
    EXPECT_EQ(wmp.errorCode(), WmpError::NoResponse) << std::hex << "got 0x" << quint32(wmp.errorCode());
    EXPECT_EQ(realErrors.first().at(1).toInt(), RealError::NoResponse);
    RecordProperty("first_player_ms", int(*wmpAt));
    RecordProperty("second_player_ms", int(*realAt));
    for (const qint64 at : {*wmpAt, *realAt}) {
        EXPECT_GE(at, qint64(timeout * 1000 * 0.8));
        // The time-out, the player's margin for protocols that cannot bound
        // their own wait, and room for a loaded machine.
        EXPECT_LT(at, qint64(timeout * 1000) + 4000);
    }
    EXPECT_GE(silent.connections(), 2) << "the players did not reach the server";
    // Nothing plays on afterwards, and nothing more is reported.
    QTest::qWait(500);
    EXPECT_NE(wmp.playState(), 3);
    EXPECT_EQ(wmpErrors.count(), 1);
    EXPECT_EQ(realErrors.count(), 1);
}

INSTANTIATE_TEST_SUITE_P(Protocols, SilentServer,
                         ::testing::Values("http", "https", "mms", "mmsh", "mmst", "rtsp", "rtmp"),
                         [](const ::testing::TestParamInfo<const char *> &info) { return std::string(info.param); });

TEST_F(PlayerIntegration, RealPlaysRmClipToItsEnd)
{
    MpvRealControl player(testConfig());
    QSignalSpy states(&player, &RealControl::OnPlayStateChange);
    QSignalSpy clip(&player, &RealControl::OnClipClosed);
    QSignalSpy presentation(&player, &RealControl::OnPresentationClosed);
    QSignalSpy errors(&player, &RealControl::OnErrorMessage);
    QStringList order;
    QObject::connect(&player, &RealControl::OnClipClosed, [&] { order << "clip"; });
    QObject::connect(&player, &RealControl::OnPresentationClosed,
                     [&] { order << "presentation"; });

    player.SetSource(media->url("clip.rm"));
    EXPECT_EQ(player.GetPlayState(), RealControl::Contacting);
    // The events follow the state from the event loop.
    ASSERT_TRUE(waitFor([&] {
        return !states.isEmpty() && states.last().at(1).toInt() == RealControl::Playing;
    }));
    EXPECT_NEAR(player.GetLength(), 2000, 200);
    ASSERT_GE(states.count(), 2);
    for (qsizetype i = 1; i < states.count(); ++i)
        EXPECT_EQ(states.at(i).at(0), states.at(i - 1).at(1)) << "events form a chain";
    EXPECT_EQ(states.first().at(0).toInt(), RealControl::Stopped);
    EXPECT_EQ(states.first().at(1).toInt(), RealControl::Contacting);

    ASSERT_TRUE(waitFor([&] { return presentation.count() > 0; }, 6000));
    EXPECT_EQ(order, (QStringList{"clip", "presentation"}));
    EXPECT_EQ(clip.count(), 1);
    EXPECT_EQ(errors.count(), 0);
    EXPECT_EQ(player.GetPlayState(), RealControl::Stopped);
    EXPECT_EQ(states.last().at(1).toInt(), RealControl::Stopped);
}

TEST_F(PlayerIntegration, RealRaisesNoClosingEventsForRequestedStops)
{
    MpvRealControl player(testConfig());
    QSignalSpy clip(&player, &RealControl::OnClipClosed);
    QSignalSpy presentation(&player, &RealControl::OnPresentationClosed);
    QSignalSpy errors(&player, &RealControl::OnErrorMessage);

    // The sub-channel switch: stop, clear, new source; then a plain stop.
    player.SetSource(media->url("short.mp4"));
    ASSERT_TRUE(waitFor([&] { return player.GetPlayState() == RealControl::Playing; }));
    player.DoStop();
    player.SetSource(QString());
    player.SetSource(media->url("clip.rm"));
    ASSERT_TRUE(waitFor([&] { return player.GetPlayState() == RealControl::Playing; }));
    player.DoStop();
    // Longer than either clip: a stop must not turn into a natural end later.
    QTest::qWait(2500);
    EXPECT_EQ(clip.count(), 0);
    EXPECT_EQ(presentation.count(), 0);
    EXPECT_EQ(errors.count(), 0);
    EXPECT_EQ(player.GetPlayState(), RealControl::Stopped);
}

TEST_F(PlayerIntegration, RealReportsFailuresThroughErrorMessage)
{
    MpvRealControl player(testConfig());
    QSignalSpy errors(&player, &RealControl::OnErrorMessage);
    QSignalSpy clip(&player, &RealControl::OnClipClosed);
    player.SetSource(media->url("status/404"));
    ASSERT_TRUE(waitFor([&] { return errors.count() > 0; }));
    EXPECT_EQ(errors.first().at(1).toInt(), RealError::NotFound);
    EXPECT_EQ(errors.first().at(3).toString(), QStringLiteral("not found or forbidden"));
    EXPECT_EQ(errors.first().at(5).toString(), media->url("status/404"));
    EXPECT_EQ(player.GetPlayState(), RealControl::Stopped);
    EXPECT_EQ(clip.count(), 0);

    errors.clear();
    player.SetSource(QStringLiteral("av://lavfi:sine"));
    ASSERT_TRUE(waitFor([&] { return errors.count() > 0; }, 3000));
    EXPECT_EQ(errors.first().at(1).toInt(), RealError::UnknownFormat);
}

TEST_F(PlayerIntegration, RealBuffersWithPercentOnALiveStream)
{
    MpvRealControl player(testConfig());
    QSignalSpy buffering(&player, &RealControl::OnBuffering);
    QSignalSpy states(&player, &RealControl::OnPlayStateChange);
    player.SetSource(media->url("live.ts"));
    // The events come in order, after the state they report: the buffering
    // reports before the one that says it plays.
    ASSERT_TRUE(waitFor([&] {
        return std::any_of(states.begin(), states.end(),
                           [](const QList<QVariant> &args) { return args.at(1).toInt() == RealControl::Playing; });
    }));
    ASSERT_GE(buffering.count(), 1);
    for (const QList<QVariant> &args : buffering) {
        EXPECT_EQ(args.at(0).toInt(), 0); // still starting up
        EXPECT_GE(args.at(1).toInt(), 0);
        EXPECT_LE(args.at(1).toInt(), 100);
    }
    EXPECT_EQ(player.GetLength(), 0);
    ASSERT_TRUE(waitFor([&] { return player.GetPosition() > 500; }, 5000));
    EXPECT_GT(player.GetBandwidthCurrent(), 0);
}

TEST_F(PlayerIntegration, VolumeAndMuteReachTheEngine)
{
    MpvWmpControl wmp(testConfig());
    EXPECT_EQ(wmp.volume(), 50);
    wmp.setVolume(150);
    EXPECT_EQ(wmp.volume(), 100);
    wmp.setVolume(30);
    wmp.setMute(true);
    wmp.setURL(media->url("short.mp4"));
    // The engine reports them back once it runs.
    const MpvPropertyCache &wmpEngine = wmp.playback().engine().cache();
    EXPECT_TRUE(waitFor([&] { return wmpEngine.volume == 30.0 && wmpEngine.mute; }, 3000))
        << "volume " << wmpEngine.volume << " mute " << wmpEngine.mute;

    MpvRealControl real(testConfig());
    real.SetVolume(-5);
    EXPECT_EQ(real.volume(), 0);
    real.SetMute(true);
    EXPECT_TRUE(real.GetMute());
    real.SetVolume(70);
    real.SetSource(media->url("short.mp4"));
    EXPECT_EQ(real.volume(), 70);
    const MpvPropertyCache &realEngine = real.playback().engine().cache();
    EXPECT_TRUE(waitFor([&] { return realEngine.volume == 70.0 && realEngine.mute; }, 3000))
        << "volume " << realEngine.volume << " mute " << realEngine.mute;
    real.SetMute(false);
    EXPECT_TRUE(waitFor([&] { return !realEngine.mute; }, 3000));
}

// How a clip's natural end looks from the outside: the play states it went
// through, the position and length each player gave at the end, the events.
struct EndRecord
{
    QList<int> states;
    QStringList errors;
    int buffering = 0;   // OnBuffering events once it had played
    bool played = false;

    std::string statesText() const
    {
        QStringList t;
        for (int s : states)
            t << QString::number(s);
        return t.join(' ').toStdString();
    }
};

TEST_F(PlayerIntegration, WmpClipEndsAtItsLengthWithoutAnError)
{
    MpvWmpControl player(testConfig());
    EndRecord r;
    QString positionAtEnd;
    QObject::connect(&player, &WmpControl::StatusChange, [&] {
        const int state = player.playState();
        if (r.states.isEmpty() || r.states.last() != state)
            r.states << state;
        r.played = r.played || state == WmpControl::Playing;
        if (state == WmpControl::MediaEnded)
            positionAtEnd = player.currentPositionString();
    });
    // The events are raised from the event loop, after the state has moved
    // on: the start's buffering is the one pair of events expected.
    QList<bool> buffering;
    QObject::connect(&player, &WmpControl::Buffering, [&](bool start) { buffering << start; });
    QObject::connect(&player, &WmpControl::Error, [&] { r.errors << QString::number(player.errorCode(), 16); });
    player.setURL(media->url("clip.mp4"));
    ASSERT_TRUE(waitFor([&] { return r.states.contains(WmpControl::Stopped) && r.played; }, 20000))
        << "states seen: " << r.statesText();
    // Playing, then MediaEnded, then Stopped: no buffering on the way out.
    const auto playing = r.states.lastIndexOf(WmpControl::Playing);
    EXPECT_EQ(r.states.mid(playing), (QList<int>{WmpControl::Playing, WmpControl::MediaEnded, WmpControl::Stopped}))
        << r.statesText();
    EXPECT_EQ(buffering, (QList<bool>{true, false}));
    EXPECT_TRUE(r.errors.isEmpty()) << r.errors.join(' ').toStdString();
    EXPECT_EQ(player.errorCode(), 0);
    // At its end the clip gave its whole length as the position.
    EXPECT_EQ(positionAtEnd, QStringLiteral("00:05"));
    EXPECT_NEAR(player.duration(), 5.0, 0.2);
}

TEST_F(PlayerIntegration, RealClipEndsAtItsLengthWithEachEndEventOnce)
{
    MpvRealControl player(testConfig());
    EndRecord r;
    QList<int> positionsAtEnd;
    QObject::connect(&player, &RealControl::OnPlayStateChange, [&](int, int state) {
        r.states << state;
        r.played = r.played || state == RealControl::Playing;
    });
    QObject::connect(&player, &RealControl::OnBuffering, [&] {
        if (r.played)
            ++r.buffering;
    });
    QObject::connect(&player, &RealControl::OnErrorMessage,
                     [&](int, int code) { r.errors << QString::number(code); });
    QStringList ends;
    QObject::connect(&player, &RealControl::OnClipClosed, [&] {
        ends << "clip";
        positionsAtEnd << player.GetPosition() << player.GetLength() << player.GetPlayState();
    });
    QObject::connect(&player, &RealControl::OnPresentationClosed, [&] { ends << "presentation"; });
    player.SetSource(media->url("cbr.rm"));
    ASSERT_TRUE(waitFor([&] { return ends.size() == 2; }, 25000)) << ends.join(' ').toStdString();
    QTest::qWait(300); // nothing more follows
    EXPECT_EQ(ends, (QStringList{"clip", "presentation"}));
    EXPECT_TRUE(r.played);
    EXPECT_EQ(r.buffering, 0);
    EXPECT_TRUE(r.errors.isEmpty()) << r.errors.join(' ').toStdString();
    EXPECT_EQ(r.states.last(), RealControl::Stopped) << r.statesText();
    ASSERT_EQ(positionsAtEnd.size(), 3);
    EXPECT_NEAR(positionsAtEnd[0], 8000, 150) << "position at the end";
    EXPECT_EQ(positionsAtEnd[0], positionsAtEnd[1]) << "position and length at the end";
    EXPECT_EQ(positionsAtEnd[2], RealControl::Stopped);
    // The clip stays at its end until the next source.
    EXPECT_EQ(player.GetPosition(), positionsAtEnd[0]);
    player.DoStop();
    EXPECT_EQ(player.GetPosition(), 0);
    EXPECT_EQ(player.GetLength(), 0);
}

// Media that are sound alone: they play and end like any other.
TEST_F(PlayerIntegration, SoundAloneClipPlaysToItsEnd)
{
    MpvWmpControl player(testConfig());
    QSignalSpy errors(&player, &WmpControl::Error);
    bool played = false;
    QObject::connect(&player, &WmpControl::StatusChange,
                     [&] { played = played || player.playState() == WmpControl::Playing; });
    player.setURL(media->url("sound.mp3"));
    ASSERT_TRUE(waitFor([&] { return played; })) << "error " << std::hex << player.errorCode();
    // The sound went to libmpv's null output: the one asked for, or, where
    // the run asks for one that cannot open, the one it falls back to.
    EXPECT_EQ(engineProperty(player.playback().engine(), "current-ao").toString(), "null");
    ASSERT_TRUE(waitFor([&] { return player.playState() == WmpControl::Stopped; }, 8000));
    EXPECT_EQ(errors.count(), 0);
    EXPECT_EQ(player.errorCode(), 0);
}

TEST_F(PlayerIntegration, SoundAloneLiveStreamPlaysInBothPlayers)
{
    {
        MpvWmpControl player(testConfig());
        QSignalSpy errors(&player, &WmpControl::Error);
        player.setURL(media->url("radio.mp3"));
        ASSERT_TRUE(waitFor([&] { return player.playState() == WmpControl::Playing; }));
        const double first = player.currentPosition();
        ASSERT_TRUE(waitFor([&] { return player.currentPosition() > first + 1; }, 5000));
        EXPECT_EQ(errors.count(), 0);
        EXPECT_NEAR(player.bitRate(), 128000, 32000);
    }
    {
        MpvRealControl player(testConfig());
        QSignalSpy errors(&player, &RealControl::OnErrorMessage);
        player.SetSource(media->url("radio.mp3"));
        ASSERT_TRUE(waitFor([&] { return player.GetPlayState() == RealControl::Playing; }));
        ASSERT_TRUE(waitFor([&] { return player.GetPosition() > 1500; }, 5000));
        EXPECT_EQ(errors.count(), 0);
        EXPECT_EQ(player.GetPlayState(), RealControl::Playing);
    }
}
