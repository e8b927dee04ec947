#include "engine/MpvRenderContext.h"

#include "engine/EngineLog.h"
#include "engine/MpvLibrary.h"

#include <QMetaObject>
#include <QObject>

#include <mpv/render_gl.h>

namespace kestova {

MpvRenderContext::~MpvRenderContext()
{
    free();
}

bool MpvRenderContext::create(const MpvFunctions &mpv, mpv_handle *handle, ProcAddress procAddress,
                              QObject *receiver, std::function<void()> onUpdate)
{
    if (m_context)
        return true;
    if (!handle)
        return false;
    m_mpv = &mpv;
    mpv_opengl_init_params glInit{procAddress, nullptr};
    // No advanced control: with it the core would wait for the render
    // thread, which its host may hold (a surface being replaced) or which
    // may sit in a buffer swap.
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_API_TYPE, const_cast<char *>(MPV_RENDER_API_TYPE_OPENGL)},
        {MPV_RENDER_PARAM_OPENGL_INIT_PARAMS, &glInit},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    if (m_mpv->renderContextCreate(&m_context, handle, params) < 0) {
        m_context = nullptr;
        qCWarning(lcEngine, "libmpv: cannot create the OpenGL render context");
        return false;
    }
    m_receiver = receiver;
    m_onUpdate = std::move(onUpdate);
    m_mpv->renderContextSetUpdateCallback(m_context, &MpvRenderContext::onUpdate, this);
    return true;
}

void MpvRenderContext::free()
{
    if (!m_context)
        return;
    // Returns once a callback in progress has finished.
    m_mpv->renderContextSetUpdateCallback(m_context, nullptr, nullptr);
    m_mpv->renderContextFree(m_context);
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

MpvRenderContext::Frame MpvRenderContext::frameWanted()
{
    if (!m_context || !(m_mpv->renderContextUpdate(m_context) & MPV_RENDER_UPDATE_FRAME))
        return Frame::None;
    mpv_render_frame_info info{};
    mpv_render_param param{MPV_RENDER_PARAM_NEXT_FRAME_INFO, &info};
    if (m_mpv->renderContextGetInfo(m_context, param) >= 0 && (info.flags & MPV_RENDER_FRAME_INFO_REDRAW))
        return Frame::Redraw;
    return Frame::New;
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
    m_mpv->renderContextRender(m_context, params);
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
    m_mpv->renderContextRender(m_context, params);
}

} // namespace kestova
