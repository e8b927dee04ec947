#pragma once

#include "engine/MpvEngineConfig.h"
#include "engine/MpvLibrary.h"

#include <QObject>

#include <memory>

struct mpv_handle;

namespace kestova {

// The one libmpv handle of a player, owned here and shared (std::shared_ptr)
// by the two sides that use it: the engine (commands, properties, events)
// and the render side (the video widget's render context). Whoever lets go
// last destroys it, so a render context can never outlive its handle. The
// handle is made on first use, with options hardened for URLs from
// untrusted lists; libmpv itself is loaded then too (MpvLibrary), and its
// functions are reached through mpv().
class MpvHandleManager final : public QObject
{
    Q_OBJECT
public:
    explicit MpvHandleManager(MpvEngineConfig config = {});
    ~MpvHandleManager() override;

    const MpvEngineConfig &config() const { return m_config; }

    // Whether video goes through the render API: asked for, and a GL context
    // can be had here. Known before the handle exists.
    bool rendersVideo() const;

    // Loads libmpv, creates and initialises the handle if needed; false when
    // libmpv could not be loaded or set up (logged once, as a warning; every
    // later call then fails at once).
    bool ensureStarted();
    bool isStarted() const { return m_handle != nullptr; }
    mpv_handle *handle() const { return m_handle; }
    // libmpv's functions; only once started.
    const MpvFunctions &mpv() const { return m_library->functions(); }

    // The render side reports its render context here, so the engine learns
    // of it without knowing the widget.
    void setRenderContextPresent(bool present);
    bool hasRenderContext() const { return m_renderContext; }

Q_SIGNALS:
    // The handle is initialised; no command has reached it yet.
    void started();
    void renderContextChanged(bool available);

private:
    bool applyOptions();

    MpvEngineConfig m_config;
    std::unique_ptr<MpvLibrary> m_library; // outlives m_handle
    // The held answers' protocol's registry, for as long as the handle.
    std::shared_ptr<class HeldStreamRegistry> m_heldStreams;
    mpv_handle *m_handle = nullptr;
    bool m_failed = false;
    bool m_renderContext = false;
};

// Whether an OpenGL context can be made and made current on this platform
// (not on the offscreen one). Asked once.
bool openGlAvailable();

} // namespace kestova
