#include "engine/MpvVideoWidget.h"

#include "engine/EngineLog.h"
#include "engine/MpvHandleManager.h"
#include "engine/MpvVideoRenderer.h"
#include "engine/VideoCover.h"

#include <QDynamicPropertyChangeEvent>
#include <QExposeEvent>
#include <QPalette>
#include <QPlatformSurfaceEvent>
#include <QWindow>

namespace kestova {

// The native window the video is drawn on. It tells its widget when its
// native window comes and goes, and when what shows of it changes.
class MpvVideoSurface final : public QWindow
{
public:
    explicit MpvVideoSurface(MpvVideoWidget *owner) : m_owner(owner)
    {
        setSurfaceType(QSurface::OpenGLSurface);
        // Clicks and keys go to the widgets of the window, as if the
        // surface were not there.
        setFlags(Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus);
    }

    // The widget is going: nothing reaches it any more.
    void detach() { m_owner = nullptr; }

protected:
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::PlatformSurface && m_owner) {
            switch (static_cast<QPlatformSurfaceEvent *>(event)->surfaceEventType()) {
            case QPlatformSurfaceEvent::SurfaceCreated:
                m_owner->surfaceCreated();
                break;
            case QPlatformSurfaceEvent::SurfaceAboutToBeDestroyed:
                m_owner->surfaceDestroying();
                break;
            }
        }
        return QWindow::event(event);
    }
    void exposeEvent(QExposeEvent *) override
    {
        if (m_owner)
            m_owner->surfaceChanged();
    }
    void resizeEvent(QResizeEvent *) override
    {
        if (m_owner)
            m_owner->surfaceChanged();
    }

private:
    MpvVideoWidget *m_owner;
};

MpvVideoWidget::MpvVideoWidget(std::shared_ptr<MpvHandleManager> handle, QWidget *parent)
    : QWidget(parent)
    , m_handle(std::move(handle))
    , m_surface(new MpvVideoSurface(this))
    , m_container(QWidget::createWindowContainer(m_surface, this))
    , m_renderer(std::make_unique<MpvVideoRenderer>(m_surface))
{
    // Where the surface is left out, this widget shows black.
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::black);
    setPalette(palette);
    setAutoFillBackground(true);
    // Pointer and focus stay with this widget: the container would hand
    // the keyboard to the surface.
    m_container->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_container->setFocusPolicy(Qt::NoFocus);
    m_container->setGeometry(rect());

    m_thread.setObjectName(QStringLiteral("video"));
    m_renderer->moveToThread(&m_thread);
    connect(m_renderer.get(), &MpvVideoRenderer::renderContextChanged, this,
            [this](bool exists) { m_handle->setRenderContextPresent(exists); });
    connect(m_renderer.get(), &MpvVideoRenderer::pictureDrawn, this, &MpvVideoWidget::pictureDrawn);
    connect(m_renderer.get(), &MpvVideoRenderer::firstFrame, this, &MpvVideoWidget::firstFrame);
    m_thread.start();

    // The handle is made by the first source: the render context follows
    // at once (the load waits for it).
    connect(m_handle.get(), &MpvHandleManager::started, this, &MpvVideoWidget::playerStarted);
    if (m_handle->isStarted())
        playerStarted();
    watchWindow();
}

MpvVideoWidget::~MpvVideoWidget()
{
    // The render context goes first, with its GL context current and its
    // native window still there; then the render thread, the surface, and
    // last (with this widget's members) this holder of the handle.
    if (m_window)
        m_window->removeEventFilter(this);
    m_surface->detach();
    runNow([renderer = m_renderer.get(), thread = thread()] { renderer->shutdown(thread); });
    m_thread.quit();
    m_thread.wait();
    m_renderer.reset();
    m_handle->setRenderContextPresent(false);
    delete m_container;
}

template<typename Call> void MpvVideoWidget::post(Call &&call)
{
    QMetaObject::invokeMethod(m_renderer.get(), std::forward<Call>(call), Qt::QueuedConnection);
}

template<typename Call> void MpvVideoWidget::runNow(Call &&call)
{
    // Once the render thread has ended the renderer is back on this thread.
    QMetaObject::invokeMethod(m_renderer.get(), std::forward<Call>(call),
                              m_thread.isRunning() ? Qt::BlockingQueuedConnection : Qt::DirectConnection);
}

void MpvVideoWidget::playerStarted()
{
    // A widget not shown yet gets its native window now, so the render
    // context does not wait for the window to appear; a hidden window's
    // surface waits for the window's new native one.
    if (!m_surface->handle() && !m_windowHidden)
        m_surface->create();
    post([renderer = m_renderer.get(), mpv = &m_handle->mpv(), player = m_handle->handle()] {
        renderer->setPlayer(mpv, player);
    });
}

void MpvVideoWidget::surfaceCreated()
{
    qCDebug(lcEngine) << "video surface created";
    post([renderer = m_renderer.get()] { renderer->surfaceCreated(); });
    surfaceChanged();
}

void MpvVideoWidget::surfaceDestroying()
{
    qCDebug(lcEngine) << "video surface going";
    // The renderer lets go of the native window before it is destroyed.
    runNow([renderer = m_renderer.get()] { renderer->surfaceDestroying(); });
    m_handle->setRenderContextPresent(false);
}

void MpvVideoWidget::surfaceChanged()
{
    const QSize pixels = m_surface->size() * m_surface->devicePixelRatio();
    post([renderer = m_renderer.get(), pixels, exposed = m_surface->isExposed()] {
        renderer->setTarget(pixels, exposed);
    });
}

void MpvVideoWidget::newMedium(quint64 medium)
{
    post([renderer = m_renderer.get(), medium] { renderer->newMedium(medium); });
}

void MpvVideoWidget::setPictureShown(bool shown)
{
    post([renderer = m_renderer.get(), shown] { renderer->setPictureShown(shown); });
}

void MpvVideoWidget::watchWindow()
{
    QWidget *host = window();
    if (host == m_window)
        return;
    if (m_window)
        m_window->removeEventFilter(this);
    m_window = host;
    m_window->installEventFilter(this);
}

bool MpvVideoWidget::eventFilter(QObject *watched, QEvent *event)
{
    // A minimised window keeps its native window: only the program's own
    // hiding and showing count.
    if (watched == m_window && !event->spontaneous()) {
        if (event->type() == QEvent::Hide)
            windowHidden();
        else if (event->type() == QEvent::Show && m_windowHidden)
            // Once the showing is complete, with the window's native window
            // made anew if it was.
            QMetaObject::invokeMethod(this, &MpvVideoWidget::windowShown, Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, event);
}

void MpvVideoWidget::windowHidden()
{
    m_windowHidden = true;
    applyCover();
    if (m_surface->handle()) {
        qCDebug(lcEngine) << "the video's window is hidden: the surface lets go of its native window";
        m_surface->destroy(); // the renderer lets go first (surfaceDestroying)
    }
}

void MpvVideoWidget::windowShown()
{
    if (!m_windowHidden || !m_window || !m_window->isVisible())
        return;
    m_windowHidden = false;
    // The container shows the surface again, which makes its native window
    // under the window's present one.
    applyCover();
}

bool MpvVideoWidget::event(QEvent *event)
{
    if (event->type() == QEvent::ParentChange)
        watchWindow();
    if (event->type() == QEvent::DynamicPropertyChange
        && static_cast<QDynamicPropertyChangeEvent *>(event)->propertyName() == VideoCoveredProperty) {
        m_covered = videoCovered(*this);
        applyCover();
    }
    return QWidget::event(event);
}

void MpvVideoWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The cover stays as told until the host tells it anew for this size.
    m_container->setGeometry(rect());
}

void MpvVideoWidget::applyCover()
{
    const QRegion shown = QRegion(rect()) - m_covered;
    m_container->setVisible(!shown.isEmpty() && !m_windowHidden);
    // No mask at all where nothing is covered.
    m_surface->setMask(m_covered.intersects(rect()) ? shown : QRegion());
}

std::unique_ptr<QWidget> makeVideoWidget(std::shared_ptr<MpvHandleManager> handle)
{
    if (handle->rendersVideo())
        return std::make_unique<MpvVideoWidget>(std::move(handle));
    auto widget = std::make_unique<QWidget>();
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, Qt::black);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
    return widget;
}

} // namespace kestova
