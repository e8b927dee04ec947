#pragma once

#include "engine/HeldConnections.h"
#include "engine/MediaFailure.h"
#include "engine/MediaSourcePolicy.h"
#include "engine/MpvEngineConfig.h"
#include "platform/ConnectionCheck.h"
#include "platform/HttpMediaProbe.h"
#include "platform/UrlFetcher.h"

#include <QString>
#include <QThreadPool>

#include <functional>
#include <memory>

namespace kestova {

class MpvOpenProbe;

// One source to probe: its address and its server's HTTP options.
struct ProbeRequest
{
    QString address;
    RequestHeaders headers;
};

struct ProbeVerdict
{
    bool alive = false;
    MediaFailure failure = MediaFailure::Other; // when dead
    QString detail;                             // for the diagnostics
};

// How a source is probed.
struct SourceProbeConfig
{
    // The muted players' set-up: the library and the network time-out the
    // players use; video and sound are always off.
    MpvEngineConfig engine;
    // Relative local paths are read against it, as the players read them.
    QString baseDirectory;
    HttpProbeBounds http;
    // Muted players alive at once; more opens wait for a thread.
    int maxOpens = 16;
    // Where an HTTP source's answer found to be media is kept going for the
    // player (the probe holds it until it is destroyed); none: it ends.
    QPointer<HeldConnections> held;
};

// An HTTP answer's verdict in the players' failure classes: the network
// failure, else the status (503 busy, other errors not found, as the
// players class their HTTP errors), else the body (a page is no format the
// player knows). Only for a Dead result.
MediaFailure httpProbeFailure(const HttpProbeResult &result);

// One probe of one source. Destroying it ends the probe at once: its
// requests stop and their connections close; done is then never called.
// An HTTP source found alive keeps its answer going (with held connections
// configured) until the probe is destroyed: a player loading the source
// meanwhile reads that answer instead of asking again.
class SourceProbe final
{
public:
    ~SourceProbe();

    SourceProbe(const SourceProbe &) = delete;
    SourceProbe &operator=(const SourceProbe &) = delete;

private:
    friend class SourceProbeService;
    SourceProbe(class SourceProbeService &service, ProbeRequest request, std::function<void(ProbeVerdict)> done);

    void start();
    void checkConnection(const QString &host, quint16 port);
    void openInEngine(const QString &because);
    void finish(ProbeVerdict verdict);

    SourceProbeService &m_service;
    ProbeRequest m_request;
    MediaSourceDecision m_decision;
    std::function<void(ProbeVerdict)> m_done;
    std::unique_ptr<HttpMediaProbe> m_http;
    std::unique_ptr<ConnectionCheck> m_connection;
    std::unique_ptr<MpvOpenProbe> m_open;
    // A media answer kept for the player that opens the source next: let
    // go with the probe, unless a player took it.
    std::unique_ptr<HeldConnection> m_held;
    std::unique_ptr<QObject> m_alive; // context of the reports made here
};

// Probes sources the way the players would open them, without playing
// them: an HTTP(S) source by the first bytes of its answer (HttpMediaProbe),
// the engine's own muted open (MpvOpenProbe) for every other scheme, for a
// local file, and for an HTTP answer the first bytes do not decide (a
// format or playlist known to the player alone, an answer that is not
// HTTP). A source the media source policy refuses is dead at once, as the
// players refuse it. Nothing here waits on the calling thread.
//
// Before the open of an RTSP, RTMP or MMS source its server is asked for a
// connection alone (ConnectionCheck): a refusal or an unknown host is then
// known at once and by its name. The open could not tell them apart:
// libmpv hands FFmpeg's log lines, which name them, to the first libmpv
// player of the process only (FFmpeg has one log callback), and that is
// the players' own when they started first, as they should: then their
// failures keep their lines.
//
// Outlives the probes it made; destroying it waits for the muted players
// still going away on its threads.
class SourceProbeService
{
public:
    explicit SourceProbeService(SourceProbeConfig config = {});
    ~SourceProbeService();

    SourceProbeService(const SourceProbeService &) = delete;
    SourceProbeService &operator=(const SourceProbeService &) = delete;

    // Starts probing; done runs once, from the event loop (never inside
    // this call), and may destroy the probe.
    std::unique_ptr<SourceProbe> probe(ProbeRequest request, std::function<void(ProbeVerdict)> done);

    const SourceProbeConfig &config() const { return m_config; }

private:
    friend class SourceProbe;

    SourceProbeConfig m_config;
    MediaSourcePolicy m_policy;
    QThreadPool m_threads;
};

} // namespace kestova
