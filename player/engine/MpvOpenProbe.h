#pragma once

#include "engine/MediaFailure.h"
#include "engine/MpvEngineConfig.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QThreadPool;

namespace kestova {

// What a muted open is given: a source the media source policy let through,
// with the HTTP options of its server.
struct MpvOpenRequest
{
    QString target; // the URL or absolute path the engine is handed
    bool network = false;
    QString userAgent;       // empty: libmpv's own
    QString referrer;        // empty: none
    QStringList headerLines; // "Name: value", each an item of http-header-fields
};

struct MpvOpenResult
{
    bool opened = false;
    MediaFailure failure = MediaFailure::Other; // when not opened
    QString detail;                             // for the diagnostics
};

// Opens one source the way the players do, to learn whether it would play,
// in a libmpv player of its own that shows and sounds nothing (vo=null,
// ao=null, muted), made with the players' hardened options (the
// MpvHandleManager's). The source counts as opened at FILE_LOADED: the
// demuxer has read its header and found streams. A failure is classed from
// libmpv's lines, as the players class theirs.
//
// Everything that waits for libmpv runs on a thread of the given pool:
// making and initialising the player, waiting for its events, destroying
// it. Destroying the probe stops the open at once (libmpv breaks off its
// connection and the player goes on that thread); done is then never
// called.
class MpvOpenProbe final
{
public:
    MpvOpenProbe(QThreadPool &pool, MpvEngineConfig config, MpvOpenRequest request);
    ~MpvOpenProbe();

    MpvOpenProbe(const MpvOpenProbe &) = delete;
    MpvOpenProbe &operator=(const MpvOpenProbe &) = delete;

    // Starts the open; done runs once on this thread, from its event loop,
    // and may destroy the probe.
    void start(std::function<void(MpvOpenResult)> done);

    struct Shared; // what the probe and its thread both reach

private:
    QThreadPool &m_pool;
    MpvEngineConfig m_config;
    MpvOpenRequest m_request;
    std::shared_ptr<Shared> m_shared;
    std::unique_ptr<QObject> m_receiver; // takes the result on this thread
    std::function<void(MpvOpenResult)> m_done;
};

} // namespace kestova
