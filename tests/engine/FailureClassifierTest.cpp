#include "engine/MpvFailureClassifier.h"
#include "engine/MpvFailureWatch.h"

#include <gtest/gtest.h>

#include <QTest>

#include <optional>

#include <mpv/client.h>

using namespace kestova;

namespace {

struct ClassCase
{
    const char *name;
    PlaybackFailure failure;
    MediaFailure expected;
};

PlaybackFailure network(int error, QStringList lines, double seconds = 0.1)
{
    PlaybackFailure f;
    f.endError = error;
    f.logLines = std::move(lines);
    f.network = true;
    f.secondsSinceStart = seconds;
    f.networkTimeout = 20;
    return f;
}

PlaybackFailure started(PlaybackFailure f, bool eof)
{
    f.playbackStarted = true;
    f.endedAtEof = eof;
    return f;
}

PlaybackFailure local(int error, QStringList lines)
{
    PlaybackFailure f = network(error, std::move(lines));
    f.network = false;
    return f;
}

class Classify : public ::testing::TestWithParam<ClassCase>
{
};

} // namespace

TEST_P(Classify, TellsTheRealFailureApart)
{
    const ClassCase &c = GetParam();
    const MediaFailure got = classifyFailure(c.failure);
    EXPECT_EQ(got, c.expected) << "got " << mediaFailureName(got);
}

constexpr int kLoading = MPV_ERROR_LOADING_FAILED;
constexpr int kFormat = MPV_ERROR_UNKNOWN_FORMAT;

INSTANTIATE_TEST_SUITE_P(
    Failures, Classify,
    ::testing::Values(
        ClassCase{"Http503",
                  network(kLoading, {"ffmpeg: http: HTTP error 503 Service Unavailable",
                                     "stream: Failed to open http://h/x."}),
                  MediaFailure::ServerBusy},
        ClassCase{"Http404",
                  network(kLoading, {"ffmpeg: http: HTTP error 404 Not Found"}),
                  MediaFailure::NotFound},
        ClassCase{"Http403", network(kLoading, {"ffmpeg: http: HTTP error 403 Forbidden"}),
                  MediaFailure::NotFound},
        ClassCase{"Http500LineTrailsTheEvent",
                  network(kLoading, {"cplayer: Opening failed or was aborted: http://h/x",
                                     "ffmpeg: http: HTTP error 500 Internal Server Error"}),
                  MediaFailure::NotFound},
        ClassCase{"Other4xxFromErrorText",
                  network(kLoading, {"stream: Failed to open: Server returned 4XX Client "
                                     "Error, but not one of 40{0,1,3,4}"}),
                  MediaFailure::NotFound},
        ClassCase{"RtspDescribe404",
                  network(kFormat, {"ffmpeg: rtsp: method DESCRIBE failed: 404 Not Found"}),
                  MediaFailure::NotFound},
        ClassCase{"RtspDescribe503",
                  network(kFormat, {"ffmpeg: rtsp: method DESCRIBE failed: 503 Busy"}),
                  MediaFailure::ServerBusy},
        ClassCase{"Refused",
                  network(kLoading, {"ffmpeg: tcp: Connection to tcp://127.0.0.1:9 failed: "
                                     "Connection refused"}),
                  MediaFailure::Refused},
        ClassCase{"RtspRefusedGivesUnknownFormatButLineDecides",
                  network(kFormat, {"ffmpeg: tcp: Connection refused"}),
                  MediaFailure::Refused},
        ClassCase{"UnknownHost",
                  network(kLoading, {"ffmpeg: tcp: Failed to resolve hostname nohost: "
                                     "Name or service not known"}),
                  MediaFailure::HostUnknown},
        ClassCase{"NoRoute", network(kLoading, {"ffmpeg: tcp: No route to host"}),
                  MediaFailure::HostUnknown},
        ClassCase{"Unreachable", network(kLoading, {"ffmpeg: tcp: Network is unreachable"}),
                  MediaFailure::HostUnknown},
        ClassCase{"ConnectTimedOut",
                  network(kLoading, {"ffmpeg: tcp: Connection timed out"}, 20),
                  MediaFailure::HostUnknown},
        ClassCase{"ConnectionAttemptTimedOut",
                  network(kLoading, {"ffmpeg: tcp: Connection to tcp://10.1.2.3:1755?timeout=2000000 "
                                     "failed: Connection timed out"}, 20),
                  MediaFailure::HostUnknown},
        // A connection that was made and then waited in vain for the
        // server's first words: its socket's time-out ended the wait.
        ClassCase{"TlsServerSilentAfterConnecting",
                  network(kLoading, {"ffmpeg: tls: Error in the pull function.",
                                     "ffmpeg: tls: IO error: Connection timed out",
                                     "stream: Failed to open https://h/x."}, 10.4),
                  MediaFailure::TimedOut},
        ClassCase{"MmstServerSilentAfterConnecting",
                  network(kLoading, {"ffmpeg: tcp: Error reading packet header: -110 (Connection timed out)",
                                     "ffmpeg: Corrupt stream (unexpected packet type 0xffffffff, expected 0x1)"},
                          10.3),
                  MediaFailure::TimedOut},
        ClassCase{"ReadTimeoutWhilePlayingIsABreak",
                  started(network(kLoading, {"ffmpeg: tcp: Error reading packet header: -110 "
                                             "(Connection timed out)"}), false),
                  MediaFailure::BrokenOff},
        // The player gave up a source that had not opened (MMS over HTTP
        // has no time-out of its own), whatever the engine said of the end.
        ClassCase{"GivenUpForNotOpening",
                  [] {
                      PlaybackFailure f = network(kLoading, {"ffmpeg: Corrupt stream (unexpected packet type)"}, 21);
                      f.openingTimedOut = true;
                      return f;
                  }(),
                  MediaFailure::TimedOut},
        ClassCase{"AcceptedButSilentUntilTimeout",
                  network(kLoading, {"stream: Failed to open http://h/x."}, 19.9),
                  MediaFailure::TimedOut},
        // RTSP: FFmpeg's own socket time-out ends the open, and libmpv only
        // says it found no format.
        ClassCase{"RtspAcceptedButSilentUntilTimeout",
                  network(kFormat, {"lavf: avformat_open_input() failed",
                                    "cplayer: Failed to recognize file format."}, 19.5),
                  MediaFailure::TimedOut},
        ClassCase{"RtspGarbageAnsweredAtOnceIsNoTimeout",
                  network(kFormat, {"cplayer: Failed to recognize file format."}, 1.0),
                  MediaFailure::UnrecognisedFormat},
        ClassCase{"FastOpenFailureIsNotATimeout",
                  network(kLoading, {"stream: Failed to open http://h/x."}, 0.2),
                  MediaFailure::Other},
        ClassCase{"LiveStreamEndsPrematurely",
                  started(network(0, {"ffmpeg: http: Stream ends prematurely at 1234"}), true),
                  MediaFailure::BrokenOff},
        ClassCase{"LiveStreamStallsSilently", started(network(0, {}, 30), true),
                  MediaFailure::BrokenOff},
        ClassCase{"ErrorAfterPlaying", started(network(kLoading, {}), false),
                  MediaFailure::BrokenOff},
        ClassCase{"GarbageOverHttp",
                  network(kFormat, {"cplayer: Failed to recognize file format."}),
                  MediaFailure::UnrecognisedFormat},
        ClassCase{"NoStreams",
                  network(MPV_ERROR_NOTHING_TO_PLAY,
                          {"cplayer: No video or audio streams selected."}),
                  MediaFailure::UnrecognisedFormat},
        ClassCase{"LocalGarbage", local(kFormat, {}), MediaFailure::UnrecognisedFormat},
        ClassCase{"LocalMissing",
                  local(kLoading, {"file: Cannot open file '/x.mp4': No such file or directory"}),
                  MediaFailure::NotFound},
        ClassCase{"LocalUnreadable",
                  local(kLoading, {"file: Cannot open file '/x.mp4': Permission denied"}),
                  MediaFailure::NotFound},
        // A local clip "failing" after playing is no network fault.
        ClassCase{"LocalDecodeFailureAfterPlaying",
                  started(local(MPV_ERROR_GENERIC, {"vd: decoding failed"}), false),
                  MediaFailure::Other},
        ClassCase{"AnythingElse", network(MPV_ERROR_AO_INIT_FAILED, {"ao: no audio"}),
                  MediaFailure::Other},
        // A status code in some other number on the line is no HTTP status.
        ClassCase{"NumbersElsewhereDoNotCount",
                  network(kFormat, {"lavf: stream 404 has 503 frames"}),
                  MediaFailure::UnrecognisedFormat}),
    [](const ::testing::TestParamInfo<ClassCase> &info) { return info.param.name; });

namespace {

// What libmpv writes for a refused connection and a 404, as the log lines
// the watch is given (prefix, level, text).
struct Line
{
    const char *prefix, *level, *text;
};
const Line Refused{"ffmpeg", "warn", "tcp: Connection to tcp://127.0.0.1:1 failed: Connection refused"};
const Line Missing{"ffmpeg", "warn", "http: HTTP error 404 Not Found"};

void add(MpvFailureWatch &watch, const Line &line)
{
    watch.addLogLine(QString::fromLatin1(line.prefix), QString::fromLatin1(line.level), QString::fromLatin1(line.text));
}

void playing(MpvFailureWatch &watch, const char *source)
{
    watch.addLogLine("cplayer", "info", QStringLiteral("Playing: ") + QString::fromLatin1(source));
}

PlaybackFailure failureOf(qint64 entry)
{
    PlaybackFailure f = network(kLoading, {});
    f.entryId = entry;
    return f;
}

} // namespace

TEST(FailureWatch, QueuedEntriesKeepTheirOwnLinesThoughTheLinesComeAfterTheEvents)
{
    // libmpv delivers its lines after its events: both entries started and
    // failed before the first line arrives. Whether the first entry has its
    // own "Playing:" line depends on the queue being there when it starts.
    for (const bool firstMarked : {false, true}) {
        SCOPED_TRACE(firstMarked);
        MpvFailureWatch watch;
        std::vector<std::pair<MediaFailure, qint64>> reported;
        QObject::connect(&watch, &MpvFailureWatch::classified,
                         [&](MediaFailure f, const PlaybackFailure &e) { reported.emplace_back(f, e.entryId); });
        watch.entryStarted(7);
        watch.entryTarget(7, "http://a/1");
        watch.failed(failureOf(7));
        watch.entryTarget(8, "http://a/2"); // the reply may come before its entry starts
        watch.entryStarted(8);
        watch.failed(failureOf(8));
        watch.entryStarted(9);
        watch.entryTarget(9, "http://a/3");
        EXPECT_TRUE(reported.empty()) << "nothing is classed before its lines are in";

        if (firstMarked)
            playing(watch, "http://a/1");
        add(watch, Refused);
        playing(watch, "http://a/2");
        ASSERT_EQ(reported.size(), 1u) << "the first entry's lines are complete";
        add(watch, Missing);
        playing(watch, "http://a/3");
        const std::vector<std::pair<MediaFailure, qint64>> expected{{MediaFailure::Refused, 7},
                                                                     {MediaFailure::NotFound, 8}};
        EXPECT_EQ(reported, expected);
    }
}

TEST(FailureWatch, AnEntryAPlaylistBroughtTakesTheLinesAfterItsOwnPlayingLine)
{
    // The source is a playlist (entry 3) whose one entry (4) fails; the
    // address on its "Playing:" line is the playlist's, unknown to the watch.
    MpvFailureWatch watch;
    std::vector<std::pair<MediaFailure, qint64>> reported;
    QObject::connect(&watch, &MpvFailureWatch::classified,
                     [&](MediaFailure f, const PlaybackFailure &e) { reported.emplace_back(f, e.entryId); });
    watch.entryStarted(3);
    watch.entryTarget(3, "http://a/list.m3u");
    watch.entryStarted(4);
    watch.entryBrought(4);
    watch.failed(failureOf(4));
    watch.entryStarted(5);
    watch.entryTarget(5, "http://a/next");

    playing(watch, "http://a/list.m3u");
    add(watch, Refused); // a line of the playlist's own entry
    playing(watch, "http://b/inner.ts");
    add(watch, Missing);
    playing(watch, "http://a/next");
    const std::vector<std::pair<MediaFailure, qint64>> expected{{MediaFailure::NotFound, 4}};
    EXPECT_EQ(reported, expected);
}

TEST(FailureWatch, ALoneEntrysFailureWaitsForTheLinesTrailingIt)
{
    MpvFailureWatch watch;
    std::optional<MediaFailure> reported;
    QObject::connect(&watch, &MpvFailureWatch::classified, [&](MediaFailure f, const PlaybackFailure &) { reported = f; });
    watch.entryStarted(1);
    watch.failed(failureOf(1));
    add(watch, Missing); // after the END_FILE it explains
    EXPECT_FALSE(reported);
    ASSERT_TRUE(QTest::qWaitFor([&] { return reported.has_value(); }, 2000));
    EXPECT_EQ(reported, MediaFailure::NotFound);

    // A new source drops what still waited.
    reported.reset();
    watch.entryStarted(2);
    watch.failed(failureOf(2));
    watch.cancel();
    QTest::qWait(400);
    EXPECT_FALSE(reported);
}
