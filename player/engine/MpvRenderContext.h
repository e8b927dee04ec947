#pragma once

#include <functional>

struct mpv_handle;
struct mpv_render_context;

class QObject;

namespace kestova {

struct MpvFunctions;

// libmpv's OpenGL render context for one player, used on the render thread
// alone: every call but the constructor needs the GL context it was made
// with current on the calling thread. libmpv's update callback, on one of
// libmpv's threads, only posts onUpdate to the receiver's thread. The
// caller keeps the player's handle alive for as long as this exists.
class MpvRenderContext
{
public:
    using ProcAddress = void *(*)(void *ctx, const char *name);

    MpvRenderContext() = default;
    // Frees the render context.
    ~MpvRenderContext();

    MpvRenderContext(const MpvRenderContext &) = delete;
    MpvRenderContext &operator=(const MpvRenderContext &) = delete;

    bool exists() const { return m_context != nullptr; }

    // A receiver destroyed in between gets no update.
    bool create(const MpvFunctions &mpv, mpv_handle *handle, ProcAddress procAddress, QObject *receiver,
                std::function<void()> onUpdate);
    // No update callback runs once this returns.
    void free();

    // What an update asks to draw: nothing, a frame of the video, or the
    // frame already shown once more (the surface changed size, say).
    enum class Frame { None, New, Redraw };
    Frame frameWanted();
    // Draws the current frame into the framebuffer without waiting for the
    // frame's display time.
    void render(int framebufferObject, int width, int height);
    // Takes the next frame as drawn without drawing it (nobody can see it),
    // so the player's clock goes on as if it had been.
    void skipFrame();

private:
    static void onUpdate(void *self);

    const MpvFunctions *m_mpv = nullptr;
    mpv_render_context *m_context = nullptr;
    QObject *m_receiver = nullptr;
    std::function<void()> m_onUpdate;
};

} // namespace kestova
