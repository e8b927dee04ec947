#include "engine/MpvFailureClassifier.h"

#include <QRegularExpression>

#include <algorithm>

#include <mpv/client.h>

namespace kestova {

namespace {

bool anyLineMatches(const QStringList &lines, const QRegularExpression &re)
{
    for (const QString &line : lines)
        if (re.match(line).hasMatch())
            return true;
    return false;
}

bool anyLineContains(const QStringList &lines, std::initializer_list<const char *> needles)
{
    for (const QString &line : lines)
        for (const char *needle : needles)
            if (line.contains(QLatin1String(needle), Qt::CaseInsensitive))
                return true;
    return false;
}

// FFmpeg's words for a read or write on a connected socket that timed out:
// "tls: IO error: Connection timed out", "tcp: Error reading packet
// header: -110 (Connection timed out)".
bool isReadTimeout(const QString &line)
{
    static const QRegularExpression re(QStringLiteral("\\b(IO error|error reading|cannot read)\\b.*Connection timed out"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re.match(line).hasMatch();
}

} // namespace

MediaFailure classifyFailure(const PlaybackFailure &f)
{
    const QStringList &lines = f.logLines;

    // The server answered with a status: FFmpeg's HTTP layer logs
    // "HTTP error 503 ...", its error text is "Server returned 404 ...",
    // RTSP logs "method DESCRIBE failed: 404 ...".
    static const QRegularExpression busy(
        QStringLiteral("(HTTP error|Server returned|failed:) *503\\b"));
    static const QRegularExpression status(
        QStringLiteral("(HTTP error|Server returned|failed:) *[45](\\d\\d|XX)\\b"));
    if (anyLineMatches(lines, busy))
        return MediaFailure::ServerBusy;
    if (anyLineMatches(lines, status))
        return MediaFailure::NotFound;

    if (anyLineContains(lines, {"Connection refused"}))
        return MediaFailure::Refused;

    // A read that waited in vain on a connection that was made says
    // "Connection timed out" too; only a connection that could not be made
    // tells of an unreachable host.
    QStringList connecting;
    for (const QString &line : lines)
        if (!isReadTimeout(line))
            connecting.append(line);
    if (anyLineContains(connecting, {"Failed to resolve hostname", "Name or service not known",
                                     "No route to host", "Network is unreachable",
                                     "Connection timed out", "Host is unreachable"}))
        return MediaFailure::HostUnknown;

    // Frames had been playing when the stream ended or failed.
    if (f.playbackStarted && f.network)
        return MediaFailure::BrokenOff;

    // The server took the connection and said nothing: the socket's own
    // time-out ended the wait, or the player gave the source up.
    if (f.network && (f.openingTimedOut || std::any_of(lines.begin(), lines.end(), isReadTimeout)))
        return MediaFailure::TimedOut;

    if (anyLineContains(lines, {"No such file or directory", "Permission denied"}))
        return MediaFailure::NotFound;

    // A server that accepts the connection and never answers leaves nothing
    // but "Failed to open" (HTTP) or an unrecognised format (RTSP, which
    // FFmpeg opens itself) once the network timeout has run out.
    const bool openFailed = f.endError == MPV_ERROR_LOADING_FAILED || f.endError == MPV_ERROR_UNKNOWN_FORMAT;
    if (f.network && openFailed && f.networkTimeout > 0 && f.secondsSinceStart >= 0.8 * f.networkTimeout)
        return MediaFailure::TimedOut;

    const bool unknownFormat = f.endError == MPV_ERROR_UNKNOWN_FORMAT
                               || f.endError == MPV_ERROR_NOTHING_TO_PLAY
                               || anyLineContains(lines, {"Failed to recognize file format",
                                                          "No video or audio streams selected"});
    if (unknownFormat)
        return MediaFailure::UnrecognisedFormat;

    if (f.network && f.endedAtEof)
        return MediaFailure::BrokenOff;

    return MediaFailure::Other;
}

} // namespace kestova
