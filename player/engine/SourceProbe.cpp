/*
 * Works out whether a source is alive the way the players would open it, without playing it.
 * start() asks the media source policy first; a refused source finishes from the event loop. An
 * HTTP(S) network source goes to HttpMediaProbe, whose verdict either ends the probe or passes the
 * source on to the engine's muted open. A network RTSP, RTMP or MMS address with a host is first
 * checked by ConnectionCheck and then opened. Every other source goes straight to the open. Each
 * path ends in finish(), which calls done at most once; the service supplies the policy, the
 * configuration and the threads that every probe shares.
 */
#include "engine/SourceProbe.h"

#include "engine/EngineLog.h"
#include "engine/MpvOpenProbe.h"

#include <QMetaObject>
#include <QUrl>

namespace kestova {

namespace {

bool isHttp(const QString &target)
{
    const QString scheme = QUrl(target).scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

// The port a stream's server listens on when its address names none, for
// the schemes whose connection is checked before the open (mms:// is
// opened as MMS over HTTP).
std::optional<quint16> defaultPort(const QString &scheme)
{
    static const std::pair<const char *, quint16> ports[] = {
        {"rtsp", 554}, {"rtsps", 322}, {"rtmp", 1935}, {"rtmpt", 80}, {"rtmps", 443},
        {"mms", 80},   {"mmsh", 80},   {"mmst", 1755},
    };
    for (const auto &[name, port] : ports) {
        if (scheme == QLatin1String(name))
            return port;
    }
    return std::nullopt;
}

// Only the three failures a bare connection can tell apart get their own class; any other value
// becomes Other.
MediaFailure connectionFailure(FetchFailure failure)
{
    switch (failure) {
    case FetchFailure::HostNotFound: return MediaFailure::HostUnknown;
    case FetchFailure::Refused: return MediaFailure::Refused;
    case FetchFailure::TimedOut: return MediaFailure::TimedOut;
    default: return MediaFailure::Other;
    }
}

MpvOpenRequest openRequest(const MediaSourceDecision &decision, const RequestHeaders &headers)
{
    MpvOpenRequest request;
    request.target = decision.target;
    request.network = decision.network;
    request.userAgent = QString::fromUtf8(headers.userAgent);
    request.referrer = QString::fromUtf8(headers.referrer);
    for (const auto &[name, value] : headers.others)
        request.headerLines.append(QString::fromUtf8(name) + QStringLiteral(": ") + QString::fromUtf8(value));
    return request;
}

} // namespace

// The checks run in order: network failure, then status, then body. A status of 503 gives
// ServerBusy, 404 gives NotFound, 302 gives Other, and 200 with a Text or Empty body gives
// UnrecognisedFormat. A status of 600 or above also gives Other.
MediaFailure httpProbeFailure(const HttpProbeResult &result)
{
    switch (result.failure) {
    case FetchFailure::HostNotFound: return MediaFailure::HostUnknown;
    case FetchFailure::Refused: return MediaFailure::Refused;
    case FetchFailure::TimedOut: return MediaFailure::TimedOut;
    case FetchFailure::NoHttpAnswer:
    case FetchFailure::Other: return MediaFailure::Other;
    case FetchFailure::None: break;
    }
    if (result.status == 503)
        return MediaFailure::ServerBusy;
    if (result.status >= 400 && result.status < 600)
        return MediaFailure::NotFound;
    if (result.status < 200 || result.status >= 300)
        return MediaFailure::Other;
    if (result.body == BodyKind::Text || result.body == BodyKind::Empty)
        return MediaFailure::UnrecognisedFormat;
    return MediaFailure::Other;
}

SourceProbe::SourceProbe(SourceProbeService &service, ProbeRequest request, std::function<void(ProbeVerdict)> done)
    : m_service(service), m_request(std::move(request)), m_done(std::move(done)),
      m_alive(std::make_unique<QObject>())
{
}

SourceProbe::~SourceProbe()
{
    // Reset first: the queued refusal in start() has m_alive as its context, so it is dropped if
    // the probe goes before the event loop runs it.
    m_alive.reset();
    // Each ends its requests or its open at once.
    m_open.reset();
    m_held.reset();
    m_http.reset();
    m_connection.reset();
}

void SourceProbe::start()
{
    m_decision = m_service.m_policy.check(m_request.address);
    if (!m_decision.allowed) {
        const ProbeVerdict refused{false, m_decision.failure, m_decision.reason};
        // Queued, so done never runs inside probe(), before the caller holds the returned pointer.
        QMetaObject::invokeMethod(m_alive.get(), [this, refused] { finish(refused); }, Qt::QueuedConnection);
        return;
    }
    // Local files and non-HTTP schemes skip the HTTP probe.
    if (!m_decision.network || !isHttp(m_decision.target)) {
        const QUrl url(m_decision.target);
        const auto port = defaultPort(url.scheme().toLower());
        // A check needs a network source, a scheme with a known default port and a host. Otherwise
        // the engine opens the source directly.
        if (m_decision.network && port && !url.host().isEmpty())
            checkConnection(url.host(), quint16(url.port(*port)));
        else
            openInEngine({});
        return;
    }
    HttpProbeBounds bounds = m_service.m_config.http;
    // With held connections configured, their bounds replace the configured hold.
    if (HeldConnections *held = m_service.m_config.held)
        bounds.hold = held->bounds();
    m_http = std::make_unique<HttpMediaProbe>(m_decision.target, m_request.headers, bounds);
    m_http->start([this](const HttpProbeResult &result) {
        switch (result.verdict) {
        case HttpProbeResult::Verdict::Media:
            // The answer is kept only when held connections are configured and the result carries
            // one.
            if (HeldConnections *held = m_service.m_config.held; held && result.held)
                m_held = held->adopt(m_decision.target, m_request.headers, result.held);
            // For an alive verdict the failure field is not used.
            finish({true, MediaFailure::Other, QStringLiteral("media at ") + result.lastUrl});
            break;
        case HttpProbeResult::Verdict::Dead:
            finish({false, httpProbeFailure(result), result.detail});
            break;
        case HttpProbeResult::Verdict::Undecided:
            openInEngine(result.detail);
            break;
        }
    });
}

void SourceProbe::checkConnection(const QString &host, quint16 port)
{
    // The timeout is in seconds and may be fractional: 7.5 becomes 7500 ms.
    const int timeoutMs = int(m_service.m_config.engine.networkTimeoutSeconds * 1000);
    m_connection = std::make_unique<ConnectionCheck>(host, port, timeoutMs);
    m_connection->start([this](FetchFailure failure) {
        if (failure == FetchFailure::None)
            openInEngine({});
        else
            finish({false, connectionFailure(failure), QStringLiteral("no connection")});
    });
}

void SourceProbe::openInEngine(const QString &because)
{
    if (!because.isEmpty())
        qCDebug(lcEngine).noquote() << "probe:" << m_request.address << "goes to the engine:" << because;
    m_open = std::make_unique<MpvOpenProbe>(m_service.m_threads, m_service.m_config.engine,
                                            openRequest(m_decision, m_request.headers));
    m_open->start([this](MpvOpenResult result) {
        finish({result.opened, result.failure, result.detail});
    });
}

void SourceProbe::finish(ProbeVerdict verdict)
{
    qCDebug(lcEngine).noquote() << "probe:" << m_request.address
                                << (verdict.alive ? "alive" : mediaFailureName(verdict.failure)) << verdict.detail;
    // m_done is cleared before the call. A later finish() then does nothing, and done may destroy
    // the probe, because it runs from a local copy.
    auto done = std::exchange(m_done, nullptr);
    if (done)
        done(std::move(verdict));
}

SourceProbeService::SourceProbeService(SourceProbeConfig config) : m_config(std::move(config))
{
    // The muted opens show no picture and send sound to the null output.
    m_config.engine.video = MpvEngineConfig::Video::None;
    m_config.engine.audioOutput = QStringLiteral("null");
    // The muted players open their sources themselves.
    m_config.engine.held = nullptr;
    m_policy.setBaseDirectory(m_config.baseDirectory);
    // At least one thread, so a maxOpens of 0 or less still lets opens run.
    m_threads.setMaxThreadCount(std::max(1, m_config.maxOpens));
}

SourceProbeService::~SourceProbeService()
{
    m_threads.waitForDone();
}

std::unique_ptr<SourceProbe> SourceProbeService::probe(ProbeRequest request, std::function<void(ProbeVerdict)> done)
{
    // Built with new because the constructor is private to the friend service. start() runs only
    // once the object is fully built.
    std::unique_ptr<SourceProbe> probe(new SourceProbe(*this, std::move(request), std::move(done)));
    probe->start();
    return probe;
}

} // namespace kestova
