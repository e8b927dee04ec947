#include "engine/MpvRenderContext.h"

#include "engine/EngineLog.h"

#include <QMetaObject>
#include <QObject>

#include <mpv/render_gl.h>

namespace kestova {

MpvRenderContext::~MpvRenderContext()
{
    free();
}

bool MpvRenderContext::create(mpv_handle *handle, ProcAddress procAddress, QObject *receiver,
                              std::function<void()> onUpdate)
{
    if (m_context)
        return true;
    if (!handle)
        return false;
    mpv_opengl_init_params glInit{procAddress, nullptr};
    // No advanced control: with it the core would wait for the render
    // thread, which its host may hold (a surface being replaced) or which
    // may sit in a buffer swap.
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_API_TYPE, const_cast<char *>(MPV_RENDER_API_TYPE_OPENGL)},
        {MPV_RENDER_PARAM_OPENGL_INIT_PARAMS, &glInit},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    if (mpv_render_context_create(&m_context, handle, params) < 0) {
        m_context = nullptr;
        qCWarning(lcEngine, "libmpv: cannot create the OpenGL render context");
        return false;
    }
    m_receiver = receiver;
    m_onUpdate = std::move(onUpdate);
    mpv_render_context_set_update_callback(m_context, &MpvRenderContext::onUpdate, this);
    return true;
}

void MpvRenderContext::free()
{
    if (!m_context)
        return;
    // Returns once a callback in progress has finished.
    mpv_render_context_set_update_callback(m_context, nullptr, nullptr);
    mpv_render_context_free(m_context);
    m_context = nullptr;
    m_receiver = nullptr;
    m_onUpdate = nullptr;
}

void MpvRenderContext::onUpdate(void *self)
{
    const auto *render = static_cast<MpvRenderContext *>(self);
    // Posted to the receiver: Qt drops the call if the receiver is gone.
    QMetaObject::invokeMethod(render->m_receiver, render->m_onUpdate, Qt::QueuedConnection);
}

bool MpvRenderContext::frameWanted()
{
    return m_context && (mpv_render_context_update(m_context) & MPV_RENDER_UPDATE_FRAME);
}

void MpvRenderContext::render(int framebufferObject, int width, int height)
{
    if (!m_context)
        return;
    mpv_opengl_fbo fbo{framebufferObject, width, height, 0};
    int flipY = 1;
    // The core hands frames over at their display time (video-timing-offset
    // is 0), so there is nothing to wait for here.
    int blockForTargetTime = 0;
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_OPENGL_FBO, &fbo},
        {MPV_RENDER_PARAM_FLIP_Y, &flipY},
        {MPV_RENDER_PARAM_BLOCK_FOR_TARGET_TIME, &blockForTargetTime},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    mpv_render_context_render(m_context, params);
}

void MpvRenderContext::skipFrame()
{
    if (!m_context)
        return;
    int skip = 1;
    int blockForTargetTime = 0;
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_SKIP_RENDERING, &skip},
        {MPV_RENDER_PARAM_BLOCK_FOR_TARGET_TIME, &blockForTargetTime},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    mpv_render_context_render(m_context, params);
}

} // namespace kestova
