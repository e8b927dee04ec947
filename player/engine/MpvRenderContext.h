#pragma once

#include <functional>
#include <memory>

struct mpv_render_context;

class QObject;

namespace kestova {

class MpvHandleManager;

// The render side of a player's libmpv handle: the OpenGL render context,
// made and freed by the video widget with its GL context current, and the
// update callback. Holding the handle keeps it alive for as long as the
// render context exists, whoever else has let go of it.
class MpvRenderContext
{
public:
    using ProcAddress = void *(*)(void *ctx, const char *name);

    explicit MpvRenderContext(std::shared_ptr<MpvHandleManager> handle);
    // Frees the render context; the caller's GL context should be current.
    ~MpvRenderContext();

    MpvRenderContext(const MpvRenderContext &) = delete;
    MpvRenderContext &operator=(const MpvRenderContext &) = delete;

    bool rendersVideo() const;
    bool exists() const { return m_context != nullptr; }

    // Makes the render context (starting the handle if needed). libmpv's
    // update callback, on one of its threads, posts onUpdate to the
    // receiver's thread; a receiver destroyed in between gets nothing.
    bool create(ProcAddress procAddress, QObject *receiver, std::function<void()> onUpdate);
    // No update callback runs once this returns.
    void free();

    // Whether a new frame should be drawn (after an update).
    bool frameWanted();
    // Draws the current frame into the framebuffer without waiting for the
    // frame's display time.
    void render(int framebufferObject, int width, int height);

private:
    static void onUpdate(void *self);

    std::shared_ptr<MpvHandleManager> m_handle;
    mpv_render_context *m_context = nullptr;
    QObject *m_receiver = nullptr;
    std::function<void()> m_onUpdate;
};

} // namespace kestova
