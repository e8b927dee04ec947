#include "engine/MpvHandleManager.h"

#include "engine/HeldConnections.h"
#include "engine/MpvHeldStream.h"

#include "platform/SoundOutputPresence.h"

#include "engine/EngineLog.h"
#include "engine/MpvHeapPolicy.h"
#include "engine/MpvNetworkTimeouts.h"
#include "engine/MpvProperties.h"

#include <QFile>
#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>

namespace kestova {

namespace {

// Options that keep a list's URL from reaching anything but the media:
// no user configuration, scripts, URL helpers, key bindings, on-screen
// controller or terminal; no files opened beside the source (and, below,
// only the network protocols the program plays inside FFmpeg).
const char *const kHardening[][2] = {
    {"config", "no"},
    {"load-scripts", "no"},
    {"ytdl", "no"},
    {"osc", "no"},
    {"input-default-bindings", "no"},
    {"input-vo-keyboard", "no"},
    {"input-cursor", "no"},
    {"input-media-keys", "no"},
    {"terminal", "no"},
    {"load-stats-overlay", "no"},
    {"load-osd-console", "no"},
    {"load-auto-profiles", "no"},
    {"resume-playback", "no"},
    {"save-position-on-quit", "no"},
    {"autoload-files", "no"},
    {"sub-auto", "no"},
    {"audio-file-auto", "no"},
    {"cover-art-auto", "no"},
    {"load-unsafe-playlists", "no"},
};

// The protocols FFmpeg may open for libmpv's streams, and those of demuxers
// that open their own connections (RTSP, RTP), each set with its time-out
// below.
const char kStreamProtocols[] = "protocol_whitelist=[http,https,tls,tcp,mmsh,mmst,httpproxy,rtmp,rtmps,rtmpt,crypto]";
const char kDemuxerProtocols[] = "protocol_whitelist=[http,https,tls,tcp,udp,rtp,crypto,data,httpproxy]";

// Player behaviour: stay alive with nothing loaded, no on-screen texts,
// software decoding without probing for vendor libraries.
const char *const kBehaviour[][2] = {
    {"idle", "yes"},
    {"keep-open", "no"},
    {"osd-level", "0"},
    {"hwdec", "no"},
    {"gpu-hwdec-interop", "no"},
    {"volume-max", "100"},
    // RTSP as its servers offer it: UDP first, TCP interleaving when no UDP
    // packet arrives (libmpv alone would insist on TCP).
    {"rtsp-transport", "lavf"},
    // Without a working sound device (no sound server, a busy or missing
    // card) play on silently: libmpv would otherwise drop the sound, end
    // the file with an error and refuse a medium that is sound alone.
    {"audio-fallback-to-null", "yes"},
};

} // namespace

MpvHandleManager::MpvHandleManager(MpvEngineConfig config) : m_config(std::move(config)) {}

MpvHandleManager::~MpvHandleManager()
{
    // Every render context holds this object, so none is left here.
    if (m_handle)
        mpv().terminateDestroy(m_handle);
}

bool MpvHandleManager::rendersVideo() const
{
    return m_config.video == MpvEngineConfig::Video::Auto && openGlAvailable();
}

bool MpvHandleManager::ensureStarted()
{
    if (m_handle)
        return true;
    if (m_failed)
        return false;
    if (!m_library)
        m_library = std::make_unique<MpvLibrary>(m_config.library);
    if (!m_library->isLoaded()) {
        m_failed = true;
        qCWarning(lcEngine).noquote() << "libmpv:" << m_library->errorString() << "- nothing can be played";
        return false;
    }
    keepLargeBuffersMapped();
    m_handle = mpv().create();
    if (!m_handle) {
        m_failed = true;
        qCWarning(lcEngine, "libmpv: cannot create a player");
        return false;
    }
    if (!applyOptions() || mpv().initialize(m_handle) < 0) {
        qCWarning(lcEngine, "libmpv: cannot initialise the player");
        mpv().terminateDestroy(m_handle);
        m_handle = nullptr;
        m_failed = true;
        return false;
    }
    if (m_config.held) {
        m_heldStreams = m_config.held->streams();
        registerHeldStreams(mpv(), m_handle, *m_heldStreams);
    }
    emit started();
    return true;
}

bool MpvHandleManager::applyOptions()
{
    bool complete = true;
    auto set = [&](const char *name, const QByteArray &value, bool required) {
        const int rc = mpv().setOptionString(m_handle, name, value.constData());
        if (rc < 0) {
            qCWarning(lcEngine, "libmpv: option %s=%s refused: %s", name, value.constData(),
                      mpv().errorString(rc));
            if (required)
                complete = false; // never run without the hardening
        }
    };
    for (const auto &option : kHardening)
        set(option[0], option[1], true);
    for (const auto &option : kBehaviour)
        set(option[0], option[1], false);

    const QString caFile = QStringLiteral("/etc/ssl/certs/ca-certificates.crt");
    if (QFile::exists(caFile)) {
        set("tls-ca-file", caFile.toUtf8(), false);
        set("tls-verify", "yes", false);
    }
    // One time-out for every protocol (MpvNetworkTimeouts): libmpv's own
    // reaches HTTP alone; FFmpeg's reach the protocols it opens for libmpv
    // and the demuxers that open their own connections (RTSP), where a
    // server that takes the connection and never answers, or a stream whose
    // packets stop, would otherwise wait for ever.
    const double timeout = m_config.networkTimeoutSeconds;
    set(mpvname::NetworkTimeout, QByteArray::number(timeout), false);
    set("stream-lavf-o", QByteArray(kStreamProtocols) + ',' + networktimeout::streamOptions(timeout), true);
    set("demuxer-lavf-o", QByteArray(kDemuxerProtocols) + ',' + networktimeout::demuxerOptions(timeout), true);

    if (rendersVideo()) {
        set(mpvname::Vo, mpvname::VoRenderApi, true);
        // The video widget renders without waiting for a frame's display
        // time (that wait would hold the UI thread), so frames are not
        // handed over ahead of it either.
        set(mpvname::VideoTimingOffset, "0", false);
    } else {
        set(mpvname::Vo, mpvname::VoNone, true);
    }
    if (!m_config.audioOutput.isEmpty()) {
        set(mpvname::Ao, m_config.audioOutput.toUtf8(), true);
    } else if (!soundOutputPresent(soundPlacesOfThisSystem())) {
        // libmpv would try every sound output it knows, one after the
        // other, before its silent one, at the start of every medium, and
        // the picture waits for that.
        qCDebug(lcEngine, "no sound output on this system: sound goes to the silent output");
        set(mpvname::Ao, "null", false);
    }
    return complete;
}

void MpvHandleManager::setRenderContextPresent(bool present)
{
    if (present == m_renderContext)
        return;
    m_renderContext = present;
    qCDebug(lcEngine) << "render context" << (present ? "created" : "freed");
    emit renderContextChanged(present);
}

bool openGlAvailable()
{
    static const bool available = [] {
        const QString platform = QGuiApplication::platformName();
        if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal"))
            return false;
        QOpenGLContext context;
        if (!context.create())
            return false;
        QOffscreenSurface surface;
        surface.setFormat(context.format());
        surface.create();
        const bool current = surface.isValid() && context.makeCurrent(&surface);
        if (current)
            context.doneCurrent();
        return current;
    }();
    return available;
}

} // namespace kestova
