#pragma once

#include "engine/MpvRenderContext.h"

#include <QElapsedTimer>
#include <QObject>
#include <QSize>

#include <memory>

struct mpv_handle;

class QOpenGLContext;
class QWindow;

namespace kestova {

// The render thread's side of a player's video surface: the GL context on
// the surface, libmpv's render context on it, and the drawing of frames.
// It lives on a thread of its own, so drawing never holds the window's
// event loop; its host (MpvVideoWidget) calls it through queued calls, and
// its signals reach the host queued. Both contexts exist only while the
// surface's native window does and the player's handle is known.
class MpvVideoRenderer final : public QObject
{
    Q_OBJECT
public:
    explicit MpvVideoRenderer(QWindow *surface);
    ~MpvVideoRenderer() override;

    // Everything below runs on the render thread.

    // The surface's native window exists now.
    void surfaceCreated();
    // The surface's native window is about to go: what was made on it goes
    // first (the host waits for this).
    void surfaceDestroying();
    // The player's handle, initialised, and the loaded libmpv's functions;
    // both outlive this object.
    void setPlayer(const MpvFunctions *mpv, mpv_handle *player);
    // The surface's size in device pixels, and whether any of it shows.
    void setTarget(QSize pixels, bool exposed);
    // Without a picture the surface is black.
    void setPictureShown(bool shown);
    // The player started a new medium (the caller's number for it): the
    // next new frame drawn is its first.
    void newMedium(quint64 medium);
    // Frees both contexts and hands this object back to the host's thread,
    // where it is deleted once the render thread has ended.
    void shutdown(QThread *hostThread);

Q_SIGNALS:
    void renderContextChanged(bool exists);
    // The picture's first frame has been drawn where it can be seen, since
    // the picture was last shown or the medium started.
    void pictureDrawn();
    // The first frame of the medium of that number (newMedium) is drawn,
    // or taken where nothing of the surface can be seen (a cover over it).
    void firstFrame(quint64 medium);

private:
    bool makeCurrent();
    void createContexts();
    void releaseContexts();
    void onUpdate();
    // newFrame: libmpv asked for a frame to be drawn; freshFrame: one of
    // the video's, not the last one drawn again.
    void draw(bool newFrame, bool freshFrame = false);
    void reportFirstFrame();

    QWindow *m_surface;
    std::unique_ptr<QOpenGLContext> m_gl;
    MpvRenderContext m_render;
    const MpvFunctions *m_mpv = nullptr;
    mpv_handle *m_player = nullptr;
    QSize m_pixels;
    bool m_surfaceExists = false;
    bool m_exposed = false;
    bool m_pictureShown = false;
    // Since the picture was last hidden: a frame came, and one was seen.
    bool m_frameArrived = false;
    bool m_pictureDrawn = false;
    // The size the back buffer holds the medium's first frame at, drawn
    // ahead under its cover (none: nothing drawn ahead).
    QSize m_drawnAhead;
    QElapsedTimer m_drawnAheadAt;
    quint64 m_medium = 0;
    bool m_firstFrameReported = false; // of m_medium
};

} // namespace kestova
