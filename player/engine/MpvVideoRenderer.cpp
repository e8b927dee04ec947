#include "engine/MpvVideoRenderer.h"

#include "engine/EngineLog.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QThread>
#include <QWindow>

namespace kestova {

namespace {

void *procAddress(void *, const char *name)
{
    QOpenGLContext *context = QOpenGLContext::currentContext();
    return context ? reinterpret_cast<void *>(context->getProcAddress(name)) : nullptr;
}

// How long a medium's first frame drawn ahead under its cover may still be
// shown as it is when the cover goes; after that the frame of the moment is
// drawn.
constexpr qint64 kDrawnAheadShownMs = 200;

} // namespace

MpvVideoRenderer::MpvVideoRenderer(QWindow *surface) : m_surface(surface) {}

MpvVideoRenderer::~MpvVideoRenderer() = default;

void MpvVideoRenderer::surfaceCreated()
{
    m_surfaceExists = true;
    createContexts();
    draw(false);
}

void MpvVideoRenderer::surfaceDestroying()
{
    releaseContexts();
    m_surfaceExists = false;
    m_exposed = false;
    m_drawnAhead = {};
}

void MpvVideoRenderer::setPlayer(const MpvFunctions *mpv, mpv_handle *player)
{
    m_mpv = mpv;
    m_player = player;
    createContexts();
}

void MpvVideoRenderer::setTarget(QSize pixels, bool exposed)
{
    m_pixels = pixels;
    m_exposed = exposed;
    draw(false);
}

void MpvVideoRenderer::setPictureShown(bool shown)
{
    if (shown == m_pictureShown)
        return;
    m_pictureShown = shown;
    if (!shown) {
        m_drawnAhead = {};
        m_frameArrived = false;
        m_pictureDrawn = false;
    }
    draw(false);
}

void MpvVideoRenderer::shutdown(QThread *hostThread)
{
    releaseContexts();
    m_surfaceExists = false;
    moveToThread(hostThread);
}

bool MpvVideoRenderer::makeCurrent()
{
    return m_gl && m_surfaceExists && m_gl->makeCurrent(m_surface);
}

void MpvVideoRenderer::createContexts()
{
    if (!m_surfaceExists)
        return;
    if (!m_gl) {
        auto gl = std::make_unique<QOpenGLContext>();
        gl->setFormat(m_surface->requestedFormat());
        if (!gl->create()) {
            qCWarning(lcEngine, "video: cannot create an OpenGL context");
            return;
        }
        m_gl = std::move(gl);
    }
    if (!m_player || !m_mpv || m_render.exists() || !makeCurrent())
        return;
    if (m_render.create(*m_mpv, m_player, &procAddress, this, [this] { onUpdate(); }))
        Q_EMIT renderContextChanged(true);
}

void MpvVideoRenderer::releaseContexts()
{
    if (m_render.exists()) {
        // libmpv frees its GL objects with the context current.
        makeCurrent();
        m_render.free();
        Q_EMIT renderContextChanged(false);
    }
    if (m_gl)
        m_gl->doneCurrent();
    m_gl.reset();
}

void MpvVideoRenderer::newMedium(quint64 medium)
{
    // The frame on the surface is the last medium's until this one's first
    // new frame is drawn; drawing it again counts for nothing.
    m_medium = medium;
    m_drawnAhead = {};
    m_frameArrived = false;
    m_pictureDrawn = false;
    m_firstFrameReported = false;
}

void MpvVideoRenderer::onUpdate()
{
    if (!m_render.exists() || !makeCurrent())
        return;
    const MpvRenderContext::Frame frame = m_render.frameWanted();
    if (frame != MpvRenderContext::Frame::None)
        draw(true, frame == MpvRenderContext::Frame::New);
}

void MpvVideoRenderer::draw(bool newFrame, bool freshFrame)
{
    if (!makeCurrent())
        return;
    if (newFrame)
        m_frameArrived = m_frameArrived || freshFrame;
    const bool visible = m_exposed && !m_pixels.isEmpty();
    // A frame of the medium is a picture to show even before the engine's
    // word that its video output is up has come through the event loop:
    // the surface uncovered at that frame shows it, not black.
    const bool picture = m_render.exists() && (m_pictureShown || m_frameArrived);
    if (newFrame && (!picture || !visible)) {
        if (picture && freshFrame && !m_firstFrameReported && !m_pixels.isEmpty()) {
            // A medium's first frame under its cover: drawn ahead into the
            // surface's back buffer, so that once the cover goes and the
            // surface shows, the picture needs a buffer swap alone. The
            // cover may go as soon as it is told, while the drawing is
            // finished here.
            m_render.render(int(m_gl->defaultFramebufferObject()), m_pixels.width(), m_pixels.height());
            m_drawnAhead = m_pixels;
            m_drawnAheadAt.start();
            reportFirstFrame();
            m_gl->functions()->glFinish();
        } else {
            // Nobody sees it: the frame is only taken, so the player's
            // clock goes on as if it had been drawn. Its medium has a
            // picture all the same (whatever covers it may go now).
            m_render.skipFrame();
            reportFirstFrame();
        }
    }
    if (!visible)
        return;
    if (picture && !newFrame && m_drawnAhead == m_pixels && m_drawnAheadAt.elapsed() < kDrawnAheadShownMs) {
        // The first frame drawn ahead shows at once, though the player may
        // have taken a frame or two since: the next comes right after.
    } else if (picture) {
        m_render.render(int(m_gl->defaultFramebufferObject()), m_pixels.width(), m_pixels.height());
    } else {
        QOpenGLFunctions *gl = m_gl->functions();
        gl->glClearColor(0, 0, 0, 1);
        gl->glClear(GL_COLOR_BUFFER_BIT);
    }
    m_gl->swapBuffers(m_surface);
    m_drawnAhead = {};
    if (picture && m_frameArrived && !m_pictureDrawn) {
        m_pictureDrawn = true;
        Q_EMIT pictureDrawn();
    }
    if (picture && m_frameArrived)
        reportFirstFrame();
}

void MpvVideoRenderer::reportFirstFrame()
{
    if (!m_frameArrived || m_firstFrameReported)
        return;
    m_firstFrameReported = true;
    Q_EMIT firstFrame(m_medium);
}

} // namespace kestova
