/*
 * Wraps one libmpv client handle held by a shared MpvHandleManager: requests go out
 * asynchronously, each with a reply id, and the events that come back are turned into signals or
 * matched to the waiting reply. Until the handle starts, property writes collect in m_pending;
 * onStarted applies the log level, registers the observed properties, flushes the pending writes
 * and only then installs the wakeup callback. Wakeups from libmpv's threads post at most one
 * queued drainEvents at a time, which empties the event queue on this object's thread and feeds
 * dispatch.
 */
#include "engine/MpvEngine.h"

#include "engine/EngineLog.h"
#include "engine/MpvHandleManager.h"
#include "engine/MpvNode.h"
#include "engine/MpvObservedProperties.h"

#include <QMetaObject>


namespace kestova {

// The signal is connected before the check, so a start that happens later still reaches onStarted,
// and a handle that has already started gets it at once.
MpvEngine::MpvEngine(std::shared_ptr<MpvHandleManager> handle, QObject *parent)
    : QObject(parent), m_handle(std::move(handle))
{
    connect(m_handle.get(), &MpvHandleManager::started, this, &MpvEngine::onStarted);
    connect(m_handle.get(), &MpvHandleManager::renderContextChanged, this,
            &MpvEngine::renderContextChanged);
    if (m_handle->isStarted())
        onStarted();
}

MpvEngine::~MpvEngine()
{
    // First in the fixed teardown: no more wakeups for this object. The
    // render side then frees its context, and the last holder of the
    // handle destroys it.
    if (mpv_handle *h = m_handle->handle())
        m_handle->mpv().setWakeupCallback(h, nullptr, nullptr);
}

bool MpvEngine::ensureStarted()
{
    return m_handle->ensureStarted();
}

bool MpvEngine::isStarted() const
{
    return m_handle->isStarted();
}

const MpvEngineConfig &MpvEngine::config() const
{
    return m_handle->config();
}

bool MpvEngine::rendersVideo() const
{
    return m_handle->rendersVideo();
}

bool MpvEngine::hasRenderContext() const
{
    return m_handle->hasRenderContext();
}

void MpvEngine::onStarted()
{
    mpv_handle *h = m_handle->handle();
    setLogLevel(m_logLevel);
    observeProperties(m_handle->mpv(), h);
    // std::exchange empties m_pending first, so setProperty, now finding a handle, sends each
    // write instead of appending it again.
    for (const auto &[name, value] : std::exchange(m_pending, {}))
        setProperty(name.constData(), value);
    m_handle->mpv().setWakeupCallback(h, &MpvEngine::onWakeup, this);
}

void MpvEngine::setLogLevel(const QByteArray &level)
{
    m_logLevel = level;
    if (mpv_handle *h = m_handle->handle()) {
        // Debug output of the engine category upgrades only the default level: "warn" becomes "v",
        // while any other level passes unchanged.
        const bool verbose = level == "warn" && lcEngine().isDebugEnabled();
        m_handle->mpv().requestLogMessages(h, verbose ? "v" : m_logLevel.constData());
    }
}

void MpvEngine::onWakeup(void *self)
{
    auto *engine = static_cast<MpvEngine *>(self);
    // Only the first wakeup since the last drain posts a call; later ones find the flag set and
    // rely on that queued drain.
    if (engine->m_drainQueued.exchange(true))
        return;
    QMetaObject::invokeMethod(engine, &MpvEngine::drainEvents, Qt::QueuedConnection);
}

void MpvEngine::drainEvents()
{
    // The flag is cleared before reading, so a wakeup that comes during the loop posts another
    // drain rather than being lost.
    m_drainQueued = false;
    while (mpv_handle *h = m_handle->handle()) {
        // A zero timeout returns at once; MPV_EVENT_NONE marks an empty queue.
        const mpv_event *event = m_handle->mpv().waitEvent(h, 0);
        if (event->event_id == MPV_EVENT_NONE || event->event_id == MPV_EVENT_SHUTDOWN)
            return;
        // Everything is copied out of the event before a signal goes: a slot
        // that runs the event loop may drain again, which frees it.
        dispatch(*event);
    }
}

void MpvEngine::dispatch(const mpv_event &event)
{
    switch (event.event_id) {
    case MPV_EVENT_START_FILE: {
        const auto *data = static_cast<const mpv_event_start_file *>(event.data);
        // Without event data, the entry id is reported as 0.
        emit startFile(data ? data->playlist_entry_id : 0);
        break;
    }
    case MPV_EVENT_FILE_LOADED:
        emit fileLoaded();
        break;
    case MPV_EVENT_PLAYBACK_RESTART:
        emit playbackRestart();
        break;
    case MPV_EVENT_END_FILE: {
        const auto *data = static_cast<const mpv_event_end_file *>(event.data);
        emit endFile(data->reason, data->error, data->playlist_entry_id, data->playlist_insert_id,
                     data->playlist_insert_num_entries);
        break;
    }
    case MPV_EVENT_IDLE:
        emit idle();
        break;
    case MPV_EVENT_PROPERTY_CHANGE: {
        const auto *data = static_cast<const mpv_event_property *>(event.data);
        // Only a change the cache stores yields a property and a signal.
        if (const auto property = storePropertyChange(m_cache, event.reply_userdata, *data))
            emit propertyChanged(*property);
        break;
    }
    case MPV_EVENT_LOG_MESSAGE: {
        const auto *data = static_cast<const mpv_event_log_message *>(event.data);
        const QString prefix = QString::fromUtf8(data->prefix);
        const QString level = QString::fromUtf8(data->level);
        const QString text = QString::fromUtf8(data->text).trimmed();
        qCDebug(lcEngine).noquote() << objectName() << "libmpv" << level
                                    << prefix + QLatin1String(":") << text;
        emit logMessage(prefix, level, text);
        break;
    }
    case MPV_EVENT_COMMAND_REPLY: {
        const auto *data = static_cast<const mpv_event_command *>(event.data);
        answer(event.reply_userdata, event.error, data ? toVariant(data->result) : QVariant());
        break;
    }
    case MPV_EVENT_GET_PROPERTY_REPLY: {
        const auto *data = static_cast<const mpv_event_property *>(event.data);
        // The value is read only on success and in node form; otherwise the reply gets an invalid
        // QVariant.
        const bool available = event.error >= 0 && data && data->format == MPV_FORMAT_NODE;
        answer(event.reply_userdata, event.error,
               available ? toVariant(*static_cast<const mpv_node *>(data->data)) : QVariant());
        break;
    }
    case MPV_EVENT_SET_PROPERTY_REPLY:
        answer(event.reply_userdata, event.error, QVariant());
        break;
    default:
        break;
    }
}

quint64 MpvEngine::expect(Reply onReply)
{
    if (!onReply)
        return 0; // replies to 0 are not looked up
    // Pre-incrementing keeps 0 free, so ids run 1, 2, 3, and so on.
    m_replies.insert(++m_lastReply, std::move(onReply));
    return m_lastReply;
}

void MpvEngine::answer(quint64 id, int error, const QVariant &value)
{
    if (id == 0)
        return;
    // take removes the entry, so a reply runs once; an id with no entry is ignored.
    if (const Reply reply = m_replies.take(id))
        reply(error, value);
}

bool MpvEngine::command(const QStringList &args, Reply onReply)
{
    if (!ensureStarted())
        return false;
    // The UTF-8 copies stay in utf8 for the call, since argv only points into them.
    std::vector<QByteArray> utf8;
    utf8.reserve(args.size());
    for (const QString &a : args)
        utf8.push_back(a.toUtf8());
    std::vector<const char *> argv;
    for (const QByteArray &a : utf8)
        argv.push_back(a.constData());
    // libmpv reads the argument array up to a terminating null pointer.
    argv.push_back(nullptr);
    const quint64 id = expect(std::move(onReply));
    const int rc = m_handle->mpv().commandAsync(m_handle->handle(), id, argv.data());
    if (rc < 0) {
        // A request libmpv refused never replies, so its waiting callback is dropped here.
        m_replies.remove(id);
        qCDebug(lcEngine).noquote()
            << objectName() << "command not queued:" << args << errorString(rc);
        return false;
    }
    return true;
}

void MpvEngine::setProperty(const char *name, const QVariant &value)
{
    if (mpv_handle *h = m_handle->handle()) {
        // Only a refusal is of interest, for the diagnostics.
        auto refused = [this, name = QByteArray(name), value](int error, const QVariant &) {
            if (error < 0)
                qCDebug(lcEngine).noquote().nospace()
                    << objectName() << " property " << name << " not set to "
                    << value.toString() << ": " << errorString(error);
        };
        // The lambda is never empty, so every write gets a reply id.
        const quint64 id = expect(std::move(refused));
        MpvNode node(value);
        if (m_handle->mpv().setPropertyAsync(h, id, name, MPV_FORMAT_NODE, node.get()) < 0)
            m_replies.remove(id);
        return;
    }
    // Before start, a second write to the same name replaces the value in place: setting "volume"
    // to 50 then 70 leaves one entry with 70, applied at start.
    for (auto &entry : m_pending) {
        if (entry.first == name) {
            entry.second = value;
            return;
        }
    }
    m_pending.emplace_back(QByteArray(name), value);
}

const char *MpvEngine::errorString(int error) const
{
    return m_handle->mpv().errorString(error);
}

bool MpvEngine::getProperty(const char *name, Reply onReply)
{
    if (!ensureStarted())
        return false;
    const quint64 id = expect(std::move(onReply));
    if (m_handle->mpv().getPropertyAsync(m_handle->handle(), id, name, MPV_FORMAT_NODE) < 0) {
        m_replies.remove(id);
        return false;
    }
    return true;
}

} // namespace kestova
