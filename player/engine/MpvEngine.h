#pragma once

#include "engine/MpvEngineConfig.h"
#include "engine/MpvPropertyCache.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <atomic>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

struct mpv_event;

namespace kestova {

class MpvHandleManager;

// The control side of one libmpv player: commands and properties, all sent
// without waiting, and libmpv's events turned into the signals below. The
// handle is shared with the render side through its MpvHandleManager; the
// engine never knows the video widget.
//
// libmpv calls the wakeup callback on its own threads; the callback only
// posts a queued drain to this object's thread. The properties the players
// read are observed once at start (MpvObservedProperties) and cached here,
// so no getter ever waits for libmpv's core. libmpv runs one client's
// requests in the order they were made, so a stop followed by a load plays
// the load.
class MpvEngine final : public QObject
{
    Q_OBJECT
public:
    // The result of an asynchronous request: libmpv's error code (0 or more
    // on success) and the value (a command's result, a property's value;
    // invalid when there is none).
    using Reply = std::function<void(int error, const QVariant &value)>;

    explicit MpvEngine(std::shared_ptr<MpvHandleManager> handle, QObject *parent = nullptr);
    // Clears the wakeup callback; the handle goes with its last holder.
    ~MpvEngine() override;

    bool ensureStarted();
    bool isStarted() const;
    const MpvEngineConfig &config() const;
    bool rendersVideo() const;
    bool hasRenderContext() const;

    // Log lines delivered by logMessage(): "warn" (the default) and above;
    // "v" when the engine's diagnostics are switched on, or when asked for
    // (the benchmark looks for the first frame's line).
    void setLogLevel(const QByteArray &level);

    // Queues a command (starting the engine if needed); false when it could
    // not be queued. The reply, if wanted, comes from the event loop.
    bool command(const QStringList &args, Reply onReply = {});
    // Queues a property change. Set before start, a property is remembered
    // and applied at start.
    void setProperty(const char *name, const QVariant &value);
    // Asks for a one-off value; the reply comes from the event loop. False
    // (and no reply) when the request could not be made.
    bool getProperty(const char *name, Reply onReply);

    // libmpv's text for one of its error codes (the engine has started).
    const char *errorString(int error) const;

    // The observed properties as last reported.
    const MpvPropertyCache &cache() const { return m_cache; }

Q_SIGNALS:
    void startFile(qint64 playlistEntryId);
    void fileLoaded();
    void playbackRestart();
    // reason: MPV_END_FILE_REASON_*; error: mpv error code for reason ERROR.
    // An entry that was a playlist (reason REDIRECT) gave way to insertCount
    // entries numbered from insertId on.
    void endFile(int reason, int error, qint64 playlistEntryId, qint64 insertId, int insertCount);
    void idle();
    // The cache holds the property's new value.
    void propertyChanged(kestova::MpvProperty property);
    void logMessage(const QString &prefix, const QString &level, const QString &text);
    // The render side made or freed its render context.
    void renderContextChanged(bool available);

private:
    void onStarted();
    void drainEvents();
    void dispatch(const mpv_event &event);
    quint64 expect(Reply onReply);
    void answer(quint64 id, int error, const QVariant &value);
    static void onWakeup(void *self);

    std::shared_ptr<MpvHandleManager> m_handle;
    MpvPropertyCache m_cache;
    std::atomic_bool m_drainQueued{false};
    std::vector<std::pair<QByteArray, QVariant>> m_pending;
    QHash<quint64, Reply> m_replies;
    quint64 m_lastReply = 0;
    QByteArray m_logLevel = "warn";
};

} // namespace kestova
