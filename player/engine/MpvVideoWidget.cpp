#include "engine/MpvVideoWidget.h"

#include "engine/MpvHandleManager.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QPalette>

namespace kestova {

namespace {

void *procAddress(void *, const char *name)
{
    QOpenGLContext *context = QOpenGLContext::currentContext();
    return context ? reinterpret_cast<void *>(context->getProcAddress(name)) : nullptr;
}

} // namespace

MpvVideoWidget::MpvVideoWidget(std::shared_ptr<MpvHandleManager> handle, QWidget *parent)
    : QOpenGLWidget(parent), m_handle(handle.get()), m_render(std::move(handle))
{
    setAutoFillBackground(false);
    // The handle is made by the first source: the render context follows
    // at once, before that source is loaded.
    connect(m_handle, &MpvHandleManager::started, this, [this] {
        if (!isValid())
            return; // not shown yet: initializeGL makes it
        makeCurrent();
        createRenderContext();
        doneCurrent();
        update();
    });
}

MpvVideoWidget::~MpvVideoWidget()
{
    // QOpenGLWidget's own destructor destroys the GL context after this one
    // has run: its aboutToBeDestroyed must not reach this object any more.
    disconnect(m_contextGone);
    releaseRenderContext();
}

void MpvVideoWidget::releaseRenderContext()
{
    if (!m_render.exists())
        return;
    const bool current = context() != nullptr;
    if (current)
        makeCurrent();
    m_render.free();
    if (current)
        doneCurrent();
}

void MpvVideoWidget::initializeGL()
{
    // A reparented widget gets a new context; the old render context went
    // with the old one.
    disconnect(m_contextGone);
    m_contextGone = connect(context(), &QOpenGLContext::aboutToBeDestroyed, this,
                            &MpvVideoWidget::releaseRenderContext);
    createRenderContext();
}

void MpvVideoWidget::createRenderContext()
{
    if (m_handle->isStarted())
        m_render.create(&procAddress, this, [this] { onFrameReady(); });
}

void MpvVideoWidget::setPictureShown(bool shown)
{
    if (shown == m_pictureShown)
        return;
    m_pictureShown = shown;
    update();
}

void MpvVideoWidget::paintGL()
{
    if (!m_render.exists() || !m_pictureShown) {
        QOpenGLFunctions *gl = context()->functions();
        gl->glClearColor(0, 0, 0, 1);
        gl->glClear(GL_COLOR_BUFFER_BIT);
        return;
    }
    const qreal ratio = devicePixelRatioF();
    m_render.render(int(defaultFramebufferObject()), int(width() * ratio), int(height() * ratio));
}

void MpvVideoWidget::onFrameReady()
{
    if (m_render.frameWanted())
        update();
}

std::unique_ptr<QWidget> makeVideoWidget(std::shared_ptr<MpvHandleManager> handle)
{
    const bool rendered = handle->rendersVideo();
    std::unique_ptr<QWidget> widget;
    if (rendered)
        widget = std::make_unique<MpvVideoWidget>(std::move(handle));
    else
        widget = std::make_unique<QWidget>();
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, Qt::black);
    widget->setPalette(palette);
    widget->setAutoFillBackground(!rendered);
    return widget;
}

} // namespace kestova
