/*
 * Feeds classifyFailure one PlaybackFailure per named case and checks the MediaFailure category it
 * returns. Each failure holds the libmpv end error, the captured log lines, whether the source is
 * on the network, the seconds since opening began and, through started, whether playback had begun
 * and ended at EOF. The cases show log text outweighing the error code, for example refused
 * connections that libmpv reports as an unknown format. They show long waits near the 20-second
 * network time-out counting as time-outs where quick failures do not. Any network end after
 * playback has started counts as a break.
 */
#include "engine/MpvFailureClassifier.h"

#include <gtest/gtest.h>

#include <mpv/client.h>

using namespace kestova;

namespace {

// gtest builds each test's name from name, so each name must be unique and made only of letters,
// digits and underscores.
struct ClassCase
{
    const char *name;
    PlaybackFailure failure;
    MediaFailure expected;
};

// Builds a network failure with a 20-second network time-out, which every case inherits. seconds
// defaults to 0.1, a failure that came at once; cases pass 19.5 or 19.9 to stand for a wait that
// lasted nearly the whole time-out.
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

// Takes the failure by value and marks playback as started, with eof telling whether the end came
// as end-of-file.
PlaybackFailure started(PlaybackFailure f, bool eof)
{
    f.playbackStarted = true;
    f.endedAtEof = eof;
    return f;
}

// Keeps the time-out and the 0.1 seconds from network but clears the network flag. This is why a
// decode failure after playing becomes Other instead of BrokenOff.
PlaybackFailure local(int error, QStringList lines)
{
    PlaybackFailure f = network(error, std::move(lines));
    f.network = false;
    return f;
}

// An empty fixture, needed only so TEST_P can take the ClassCase values.
class Classify : public ::testing::TestWithParam<ClassCase>
{
};

} // namespace

TEST_P(Classify, TellsTheRealFailureApart)
{
    const ClassCase &c = GetParam();
    const MediaFailure got = classifyFailure(c.failure);
    // The category's name is printed because a bare enum value tells little when a case fails.
    EXPECT_EQ(got, c.expected) << "got " << mediaFailureName(got);
}

// These are short names for the two end errors that most cases share.
constexpr int kLoading = MPV_ERROR_LOADING_FAILED;
constexpr int kFormat = MPV_ERROR_UNKNOWN_FORMAT;

// The last argument names each generated test after its case's name field.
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
                      // The log alone speaks of a corrupt stream, and libmpv reports a loading
                      // failure.
                      PlaybackFailure f = network(kLoading, {"ffmpeg: Corrupt stream (unexpected packet type)"}, 21);
                      // The player's own flag that opening took too long decides the category,
                      // ahead of both the log line and the end error.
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
