#pragma once

#include "platform/MediaSniffing.h"
#include "platform/UrlFetcher.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kestova {

// What an HTTP probe found.
struct HttpProbeResult
{
    enum class Verdict {
        Media, // the first bytes (of the playlist's segment, for HLS) are media
        Dead,  // no media: a network failure, an error status, a page
        // Not decided here: bytes of no format known here, a playlist the
        // player follows itself, an answer that is not HTTP, a playlist whose
        // segments cannot be read without their key. The player's own open
        // decides.
        Undecided,
    };
    Verdict verdict = Verdict::Dead;
    // Dead: why. A network failure (not None), else an HTTP status outside
    // 2xx, else the body (Text or Empty).
    FetchFailure failure = FetchFailure::None;
    int status = 0;
    BodyKind body = BodyKind::Unknown;
    QString lastUrl; // the last address asked (a variant or segment for HLS)
    QString detail;  // for the diagnostics
    // Media in the first answer itself (not through a playlist), with
    // HttpProbeBounds::hold: that answer kept going for a player.
    std::shared_ptr<HeldHttpAnswer> held;
};

// Bounds of one probe.
struct HttpProbeBounds
{
    // Each request: connection to answer, and answer to the bytes wanted.
    int networkTimeoutMs = 10000;
    // What is read of a body to know it: a few packets of any stream.
    qint64 sniffBytes = 2048;
    // An HLS playlist longer than the sniff is read again up to this.
    qint64 playlistBytes = 512 * 1024;
    // Playlists followed before a segment: a master and its variant.
    int maxPlaylists = 2;
    // Set: an answer that is media is not ended but kept going
    // (HttpProbeResult::held), so a player can go on reading it.
    std::optional<HeldAnswerBounds> hold;
};

// Probes one HTTP(S) source without playing it: asks for the address with
// the source's own headers, reads the first bytes of the answer and ends
// the request; for an HLS playlist it follows the first variant of a
// master playlist and reads the first bytes of the segment a player would
// start with (relative addresses resolved against the address each
// playlist came from, after redirects). Everything runs on Qt Network's
// own thread; the caller's thread only sees the result.
//
// Destroying the probe ends its requests at once (their connections
// close); done is then never called.
class HttpMediaProbe final : public QObject
{
    Q_OBJECT
public:
    HttpMediaProbe(QString url, RequestHeaders headers, HttpProbeBounds bounds = {},
                   QObject *parent = nullptr);
    ~HttpMediaProbe() override;

    // Starts the probe; done runs once, from the event loop (never inside
    // start()), and may destroy the probe.
    void start(std::function<void(HttpProbeResult)> done);

private:
    enum class Stage { First, Playlist, Segment };

    void ask(const QString &url, Stage stage, bool whole);
    void answered(const UrlBody &body, Stage stage, bool whole);
    void followPlaylist(const UrlBody &body, Stage stage, bool whole);
    void finish(HttpProbeResult result);

    QString m_url;
    RequestHeaders m_headers;
    HttpProbeBounds m_bounds;
    std::function<void(HttpProbeResult)> m_done;
    int m_playlists = 0;
    // Each request's fetcher stays until the probe goes: one is never
    // destroyed inside its own report.
    std::vector<std::unique_ptr<HttpUrlFetcher>> m_fetchers;
    // The context of every report, gone first when the probe is destroyed.
    std::unique_ptr<QObject> m_alive;
};

} // namespace kestova
