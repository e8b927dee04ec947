#include "engine/MpvRenderContext.h"

#include "engine/EngineLog.h"
#include "engine/MpvHandleManager.h"

#include <QMetaObject>
#include <QObject>

#include <mpv/render_gl.h>

namespace kestova {

MpvRenderContext::MpvRenderContext(std::shared_ptr<MpvHandleManager> handle)
    : m_handle(std::move(handle))
{
}

MpvRenderContext::~MpvRenderContext()
{
    free();
}

bool MpvRenderContext::rendersVideo() const
{
    return m_handle->rendersVideo();
}

bool MpvRenderContext::create(ProcAddress procAddress, QObject *receiver,
                              std::function<void()> onUpdate)
{
    if (m_context)
        return true;
    if (!m_handle->rendersVideo() || !m_handle->ensureStarted())
        return false;
    mpv_opengl_init_params glInit{procAddress, nullptr};
    // No advanced control: with it the core may wait for the render thread,
    // which is the UI thread here.
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_API_TYPE, const_cast<char *>(MPV_RENDER_API_TYPE_OPENGL)},
        {MPV_RENDER_PARAM_OPENGL_INIT_PARAMS, &glInit},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    if (m_handle->mpv().renderContextCreate(&m_context, m_handle->handle(), params) < 0) {
        m_context = nullptr;
        qCWarning(lcEngine, "libmpv: cannot create the OpenGL render context");
        return false;
    }
    m_receiver = receiver;
    m_onUpdate = std::move(onUpdate);
    m_handle->mpv().renderContextSetUpdateCallback(m_context, &MpvRenderContext::onUpdate, this);
    m_handle->setRenderContextPresent(true);
    return true;
}

void MpvRenderContext::free()
{
    if (!m_context)
        return;
    // Returns once a callback in progress has finished.
    m_handle->mpv().renderContextSetUpdateCallback(m_context, nullptr, nullptr);
    m_handle->mpv().renderContextFree(m_context);
    m_context = nullptr;
    m_receiver = nullptr;
    m_onUpdate = nullptr;
    m_handle->setRenderContextPresent(false);
}

void MpvRenderContext::onUpdate(void *self)
{
    const auto *render = static_cast<MpvRenderContext *>(self);
    // Posted to the receiver: Qt drops the call if the receiver is gone.
    QMetaObject::invokeMethod(render->m_receiver, render->m_onUpdate, Qt::QueuedConnection);
}

bool MpvRenderContext::frameWanted()
{
    return m_context && (m_handle->mpv().renderContextUpdate(m_context) & MPV_RENDER_UPDATE_FRAME);
}

void MpvRenderContext::render(int framebufferObject, int width, int height)
{
    if (!m_context)
        return;
    mpv_opengl_fbo fbo{framebufferObject, width, height, 0};
    int flipY = 1;
    // Waiting for the frame's display time would hold the UI thread.
    int blockForTargetTime = 0;
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_OPENGL_FBO, &fbo},
        {MPV_RENDER_PARAM_FLIP_Y, &flipY},
        {MPV_RENDER_PARAM_BLOCK_FOR_TARGET_TIME, &blockForTargetTime},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    m_handle->mpv().renderContextRender(m_context, params);
}

} // namespace kestova
