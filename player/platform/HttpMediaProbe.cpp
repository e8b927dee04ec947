/*
 * Runs a chain of fetches for one address: the first answer is sniffed, an HLS playlist leads to
 * its variant and then to a segment, and each answer goes through answered() into either a further
 * ask() or finish(). Every fetcher stays in m_fetchers until the probe goes, and every report is
 * tied to m_alive, so destroying the probe silences them all. The result is handed over once, from
 * a queued call.
 */
#include "platform/HttpMediaProbe.h"

#include "platform/HlsPlaylist.h"

#include <QMetaObject>
#include <QUrl>

namespace kestova {

namespace {

bool isHttp(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

} // namespace

HttpMediaProbe::HttpMediaProbe(QString url, RequestHeaders headers, HttpProbeBounds bounds, QObject *parent)
    : QObject(parent), m_url(std::move(url)), m_headers(std::move(headers)), m_bounds(bounds),
      m_alive(std::make_unique<QObject>())
{
}

HttpMediaProbe::~HttpMediaProbe()
{
    // Nobody hears of the requests ended below.
    m_alive.reset();
    // Fetchers go after m_alive, so any report they raise while ending finds no receiver.
    m_fetchers.clear();
}

void HttpMediaProbe::start(std::function<void(HttpProbeResult)> done)
{
    m_done = std::move(done);
    ask(m_url, Stage::First, false);
}

void HttpMediaProbe::ask(const QString &url, Stage stage, bool whole)
{
    FetchLimits limits;
    limits.answerTimeoutMs = m_bounds.networkTimeoutMs;
    limits.transferTimeoutMs = m_bounds.networkTimeoutMs;
    // A whole read, used for a cut playlist, goes up to playlistBytes; every other read stops at
    // sniffBytes, and the body cap is raised so it is never below the bytes wanted.
    limits.firstBytesOnly = whole ? m_bounds.playlistBytes : m_bounds.sniffBytes;
    limits.maxBodyBytes = std::max(limits.maxBodyBytes, limits.firstBytesOnly);
    // Only the first answer is ever handed to a player: a playlist's
    // segment is not what the player asks for.
    if (stage == Stage::First && !whole)
        limits.hold = m_bounds.hold;
    auto fetcher = std::make_unique<HttpUrlFetcher>(limits, m_headers);
    fetcher->fetchLater(url, m_alive.get(), [this, url, stage, whole](UrlBody body) {
        // An empty final address falls back to the one asked, so lastUrl and the playlist's
        // relative entries have a base.
        if (body.finalUrl.isEmpty())
            body.finalUrl = url;
        answered(body, stage, whole);
    });
    m_fetchers.push_back(std::move(fetcher));
}

void HttpMediaProbe::answered(const UrlBody &body, Stage stage, bool whole)
{
    HttpProbeResult result;
    result.lastUrl = body.finalUrl;
    // No answer at all: a failure that got no HTTP answer stays Undecided, any other is Dead.
    if (!body.received) {
        result.failure = body.failureKind;
        result.verdict = body.failureKind == FetchFailure::NoHttpAnswer ? HttpProbeResult::Verdict::Undecided
                                                                   : HttpProbeResult::Verdict::Dead;
        result.detail = body.failure;
        finish(result);
        return;
    }
    result.status = body.status;
    // An answer that is not ok keeps the default Dead verdict, with its status in the detail.
    if (!body.ok()) {
        result.detail = QStringLiteral("HTTP status %1").arg(body.status);
        finish(result);
        return;
    }
    result.body = classifyBody(body.bytes, body.contentType);
    switch (result.body) {
    case BodyKind::Media:
        result.verdict = HttpProbeResult::Verdict::Media;
        if (stage == Stage::First)
            result.held = body.held;
        break;
    case BodyKind::Text:
    case BodyKind::Empty:
        result.detail = QStringLiteral("no media in the answer (%1)").arg(QString::fromLatin1(body.contentType));
        break;
    case BodyKind::HlsPlaylist:
        // A playlist met where a segment was asked for is not followed, which bounds the chain.
        if (stage != Stage::Segment) {
            followPlaylist(body, stage, whole);
            return;
        }
        result.verdict = HttpProbeResult::Verdict::Undecided;
        result.detail = QStringLiteral("a segment that is a playlist");
        break;
    case BodyKind::Playlist:
    case BodyKind::Unknown:
        result.verdict = HttpProbeResult::Verdict::Undecided;
        result.detail = QStringLiteral("no format known here");
        break;
    }
    finish(result);
}

void HttpMediaProbe::followPlaylist(const UrlBody &body, Stage stage, bool whole)
{
    // A sniff that filled its bytes may have cut the playlist: only its
    // whole lines are read, and only a master's first variant is trusted
    // from them.
    const bool cut = !whole && body.bytes.size() >= m_bounds.sniffBytes;
    QByteArrayView text(body.bytes);
    // Keeps the bytes up to the last newline; with none, lastIndexOf gives -1 and the view is
    // empty, so the step is None and the playlist is asked for whole.
    if (cut)
        text = text.first(body.bytes.lastIndexOf('\n') + 1);
    const HlsStep step = nextHlsStep(text, QUrl(body.finalUrl));
    if (cut && step.kind != HlsStep::Kind::Variant) {
        ask(body.finalUrl, stage, true);
        return;
    }
    // Counts playlists read: with maxPlaylists 2, a master makes 1 and its variant is asked for; a
    // variant that is a master again makes 2, and 2 < 2 fails.
    ++m_playlists;

    HttpProbeResult undecided;
    undecided.verdict = HttpProbeResult::Verdict::Undecided;
    undecided.body = BodyKind::HlsPlaylist;
    undecided.status = body.status;
    undecided.lastUrl = body.finalUrl;
    switch (step.kind) {
    case HlsStep::Kind::Variant:
        if (m_playlists < m_bounds.maxPlaylists && isHttp(step.url)) {
            ask(step.url.toString(), Stage::Playlist, false);
            return;
        }
        undecided.detail = QStringLiteral("playlists nested too deep");
        break;
    case HlsStep::Kind::Segment:
        if (isHttp(step.url)) {
            ask(step.url.toString(), Stage::Segment, false);
            return;
        }
        undecided.detail = QStringLiteral("a segment not on HTTP");
        break;
    case HlsStep::Kind::Unreadable:
        undecided.detail = QStringLiteral("encrypted segments");
        break;
    case HlsStep::Kind::None:
        undecided.detail = QStringLiteral("a playlist without segments");
        break;
    }
    finish(undecided);
}

void HttpMediaProbe::finish(HttpProbeResult result)
{
    // Reported from the event loop's next turn, not inside the fetcher's
    // own report: the receiver may destroy this probe.
    QMetaObject::invokeMethod(
        m_alive.get(),
        [this, result = std::move(result)] {
            // Taking m_done out before calling it lets it run only once and lets it destroy the
            // probe, since nothing of this object is touched afterwards.
            auto done = std::exchange(m_done, nullptr);
            if (done)
                done(result);
        },
        Qt::QueuedConnection);
}

} // namespace kestova
