#include "engine/MpvOpenProbe.h"

#include "engine/EngineLog.h"
#include "engine/MpvFailureClassifier.h"
#include "engine/MpvHandleManager.h"
#include "engine/MpvNetworkTimeouts.h"
#include "engine/MpvNode.h"
#include "engine/MpvProperties.h"

#include <QElapsedTimer>
#include <QMetaObject>
#include <QPointer>
#include <QThreadPool>

#include <mpv/client.h>

#include <mutex>

namespace kestova {

// The probe on its thread (which owns the result's receiver) and the open
// on the pool's thread (which owns the libmpv player) meet here.
struct MpvOpenProbe::Shared
{
    std::mutex mutex;
    bool cancelled = false;
    QObject *receiver = nullptr;   // cleared when the probe goes
    std::function<void(MpvOpenResult)> deliver; // runs on the receiver's thread
    mpv_handle *handle = nullptr;  // while the player lives
    const MpvFunctions *mpv = nullptr;

    bool isCancelled()
    {
        std::lock_guard lock(mutex);
        return cancelled;
    }

    // Hands the result to the probe's thread, unless the probe is gone.
    void post(MpvOpenResult result)
    {
        std::lock_guard lock(mutex);
        if (cancelled || !receiver)
            return;
        // Posting under the lock: the probe cannot be destroyed meanwhile,
        // and an event posted to it is dropped if it is destroyed later.
        QMetaObject::invokeMethod(
            receiver, [deliver = deliver, result = std::move(result)] { deliver(result); },
            Qt::QueuedConnection);
    }
};

namespace {

// Lines that trail END_FILE are part of its story (an HTTP 500 leaves one).
constexpr double TrailingLinesSeconds = 0.15;
// A source may hand over to others (a playlist file) this many times.
constexpr int MaxRedirects = 5;
// Without a network time-out (none set), the longest an open may take.
constexpr double UnboundedOpenSeconds = 60;

// What the thread learns of the open.
struct OpenWatch
{
    QStringList lines;
    QElapsedTimer clock;

    void addLine(const mpv_event_log_message &message)
    {
        const QByteArray level(message.level);
        if (level != "fatal" && level != "error" && level != "warn")
            return;
        lines.append(QString::fromUtf8(message.prefix) + QStringLiteral(": ")
                     + QString::fromUtf8(message.text).trimmed());
    }
};

void setProperty(const MpvFunctions &mpv, mpv_handle *h, const char *name, const QVariant &value)
{
    MpvNode node(value);
    mpv.setPropertyAsync(h, 0, name, MPV_FORMAT_NODE, node.get());
}

bool loadFile(const MpvFunctions &mpv, mpv_handle *h, const MpvOpenRequest &request)
{
    QList<QByteArray> args{mpvname::LoadFile, request.target.toUtf8(), mpvname::Replace};
    // Network sources are probed as the players load them.
    if (request.network)
        args.append(QByteArray(mpvname::DemuxerLavfProbeInfo) + "=nostreams");
    std::vector<const char *> argv;
    for (const QByteArray &arg : args)
        argv.push_back(arg.constData());
    argv.push_back(nullptr);
    return mpv.commandAsync(h, 0, argv.data()) >= 0;
}

MpvOpenResult failure(MediaFailure kind, QString detail)
{
    return {false, kind, std::move(detail)};
}

// Waits for the open's outcome on the pool's thread.
MpvOpenResult waitForOutcome(MpvOpenProbe::Shared &shared, const MpvFunctions &mpv, mpv_handle *h,
                             const MpvEngineConfig &config, const MpvOpenRequest &request, OpenWatch &watch)
{
    // The bound the players keep on an opening network source, which some
    // protocols (MMS over HTTP) do not bound themselves.
    const int deadlineMs = networktimeout::openingDeadlineMs(config.networkTimeoutSeconds);
    const double limit = deadlineMs > 0 ? deadlineMs / 1000.0 : UnboundedOpenSeconds;
    int redirects = 0;
    for (;;) {
        const double left = limit - watch.clock.elapsed() / 1000.0;
        if (left <= 0)
            return failure(MediaFailure::TimedOut, QStringLiteral("no outcome within %1 s").arg(limit));
        const mpv_event *event = mpv.waitEvent(h, left);
        if (shared.isCancelled())
            return failure(MediaFailure::Other, QStringLiteral("cancelled"));
        switch (event->event_id) {
        case MPV_EVENT_LOG_MESSAGE:
            watch.addLine(*static_cast<const mpv_event_log_message *>(event->data));
            break;
        case MPV_EVENT_FILE_LOADED:
            return {true, MediaFailure::Other, QStringLiteral("loaded")};
        case MPV_EVENT_END_FILE: {
            const auto *end = static_cast<const mpv_event_end_file *>(event->data);
            if (end->reason == MPV_END_FILE_REASON_REDIRECT && ++redirects <= MaxRedirects)
                break; // a playlist: its entry starts next
            PlaybackFailure evidence;
            evidence.endError = end->reason == MPV_END_FILE_REASON_ERROR ? end->error : 0;
            evidence.endedAtEof = end->reason == MPV_END_FILE_REASON_EOF;
            evidence.network = request.network;
            evidence.networkTimeout = config.networkTimeoutSeconds;
            evidence.secondsSinceStart = watch.clock.elapsed() / 1000.0;
            QElapsedTimer trailing;
            trailing.start();
            while (trailing.elapsed() < TrailingLinesSeconds * 1000 && !shared.isCancelled()) {
                const mpv_event *more = mpv.waitEvent(h, TrailingLinesSeconds - trailing.elapsed() / 1000.0);
                if (more->event_id == MPV_EVENT_LOG_MESSAGE)
                    watch.addLine(*static_cast<const mpv_event_log_message *>(more->data));
            }
            evidence.logLines = watch.lines;
            const MediaFailure kind = classifyFailure(evidence);
            return failure(kind, watch.lines.isEmpty() ? QString::fromUtf8(mpv.errorString(end->error))
                                                       : watch.lines.join(QStringLiteral(" | ")));
        }
        case MPV_EVENT_SHUTDOWN:
            return failure(MediaFailure::Other, QStringLiteral("the player ended"));
        default:
            break;
        }
    }
}

// The whole open, on a thread of the pool.
void runOpen(const std::shared_ptr<MpvOpenProbe::Shared> &shared, const MpvEngineConfig &config,
             const MpvOpenRequest &request)
{
    if (shared->isCancelled())
        return;
    OpenWatch watch;
    watch.clock.start();
    MpvHandleManager player(config);
    if (!player.ensureStarted()) {
        // As the players report every source when libmpv cannot be used.
        shared->post(failure(MediaFailure::UnrecognisedFormat, QStringLiteral("libmpv cannot be used")));
        return;
    }
    mpv_handle *h = player.handle();
    const MpvFunctions &mpv = player.mpv();
    {
        std::lock_guard lock(shared->mutex);
        if (shared->cancelled)
            return;
        shared->handle = h;
        shared->mpv = &mpv;
    }
    mpv.requestLogMessages(h, "warn");
    setProperty(mpv, h, mpvname::Mute, true);
    if (!request.userAgent.isEmpty())
        setProperty(mpv, h, mpvname::UserAgent, request.userAgent);
    if (!request.referrer.isEmpty())
        setProperty(mpv, h, mpvname::Referrer, request.referrer);
    if (!request.headerLines.isEmpty())
        setProperty(mpv, h, mpvname::HttpHeaderFields, request.headerLines);

    const MpvOpenResult result = loadFile(mpv, h, request)
                                     ? waitForOutcome(*shared, mpv, h, config, request, watch)
                                     : failure(MediaFailure::UnrecognisedFormat, QStringLiteral("not taken"));
    // The verdict first; the player then goes on this thread.
    shared->post(result);
    std::lock_guard lock(shared->mutex);
    shared->handle = nullptr;
    shared->mpv = nullptr;
}

} // namespace

MpvOpenProbe::MpvOpenProbe(QThreadPool &pool, MpvEngineConfig config, MpvOpenRequest request)
    : m_pool(pool), m_config(std::move(config)), m_request(std::move(request)),
      m_shared(std::make_shared<Shared>()), m_receiver(std::make_unique<QObject>())
{
}

MpvOpenProbe::~MpvOpenProbe()
{
    std::lock_guard lock(m_shared->mutex);
    m_shared->cancelled = true;
    m_shared->receiver = nullptr;
    // Stopping breaks off the open at once and wakes the thread, which then
    // destroys the player.
    if (m_shared->handle) {
        const char *stop[] = {mpvname::Stop, nullptr};
        m_shared->mpv->commandAsync(m_shared->handle, 0, stop);
    }
}

void MpvOpenProbe::start(std::function<void(MpvOpenResult)> done)
{
    m_done = std::move(done);
    {
        std::lock_guard lock(m_shared->mutex);
        m_shared->receiver = m_receiver.get();
        m_shared->deliver = [this](MpvOpenResult result) {
            auto done = std::exchange(m_done, nullptr);
            if (done)
                done(std::move(result));
        };
    }
    qCDebug(lcEngine).noquote() << "probe: opening" << m_request.target;
    m_pool.start([shared = m_shared, config = m_config, request = m_request] { runOpen(shared, config, request); });
}

} // namespace kestova
