#include "engine/MpvFullScreen.h"

#include "engine/EngineLog.h"

#include <QBoxLayout>
#include <QEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QScreen>
#include <QTimer>
#include <QWidget>

namespace kestova {

namespace {

constexpr Qt::WindowStates kNotNormal = Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized;

// The sibling right above the widget in its parent's stacking order.
QWidget *siblingAbove(QWidget *widget)
{
    QWidget *parent = widget->parentWidget();
    if (!parent)
        return nullptr;
    const QObjectList &children = parent->children(); // bottom to top
    const qsizetype at = children.indexOf(widget);
    for (qsizetype i = at + 1; at >= 0 && i < children.size(); ++i) {
        auto *w = qobject_cast<QWidget *>(children.at(i));
        if (w && !w->isWindow())
            return w;
    }
    return nullptr;
}

} // namespace

MpvFullScreen::MpvFullScreen() = default;

MpvFullScreen::~MpvFullScreen()
{
    leave();
}

void MpvFullScreen::enter(QWidget *video)
{
    if (!video || m_video)
        return;
    QWidget *window = video->window();
    if (window == video)
        return; // a video without a window to hold it has nowhere to go
    m_video = video;
    m_window = window;
    m_parent = video->parentWidget();
    m_geometry = video->geometry();
    m_wasVisible = video->isVisibleTo(m_parent);
    m_above = siblingAbove(video);
    m_windowState = window->windowState();
    m_windowGeometry = window->geometry();
    m_layoutIndex = m_parent->layout() ? m_parent->layout()->indexOf(video) : -1;

    // Same window, so the video keeps its GL context.
    if (m_parent != window)
        video->setParent(window);
    window->installEventFilter(this);
    video->installEventFilter(this);
    window->showFullScreen();
    video->setGeometry(window->rect());
    video->raise();
    video->show();
    video->setFocus(Qt::OtherFocusReason);
    qCDebug(lcEngine) << "full screen on" << window->screen()->name() << window->screen()->geometry();
}

void MpvFullScreen::restoreVideo()
{
    QWidget *video = m_video;
    if (!video)
        return;
    video->removeEventFilter(this);
    if (m_window)
        m_window->removeEventFilter(this);
    if (m_parent && video->parentWidget() != m_parent) {
        video->setParent(m_parent);
        if (m_layoutIndex >= 0) {
            if (auto *box = qobject_cast<QBoxLayout *>(m_parent->layout()))
                box->insertWidget(m_layoutIndex, video);
            else if (m_parent->layout())
                m_parent->layout()->addWidget(video);
        }
    }
    if (m_above && m_above->parentWidget() == video->parentWidget())
        video->stackUnder(m_above);
    video->setGeometry(m_geometry);
    video->setVisible(m_wasVisible);
    m_video.clear();
    m_parent.clear();
    m_above.clear();
}

void MpvFullScreen::leave()
{
    if (!m_video)
        return;
    const QPointer<QWidget> window = m_window;
    restoreVideo();
    m_window.clear();
    if (!window)
        return;
    window->setWindowState(m_windowState);
    // The window manager may have placed the window anew: its own place
    // and size come back as well.
    if (!(m_windowState & kNotNormal))
        window->setGeometry(m_windowGeometry);
}

bool MpvFullScreen::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_video)
        return false;
    if (watched == m_window) {
        switch (event->type()) {
        case QEvent::Resize:
            m_video->setGeometry(m_window->rect()); // the full-screen size arrives late
            return false;
        case QEvent::WindowStateChange:
            // Left full screen some other way: the video goes back to its
            // place in the window, whose state is left as it is now; a
            // window back in its normal state gets its place and size too,
            // once the change is through (the window manager may have
            // placed it anew).
            if (!(m_window->windowState() & Qt::WindowFullScreen)) {
                const QPointer<QWidget> window = m_window;
                const QRect geometry = m_windowGeometry;
                const bool wasNormal = !(m_windowState & kNotNormal);
                restoreVideo();
                m_window.clear();
                if (wasNormal) {
                    QTimer::singleShot(0, window, [window, geometry] {
                        if (window && !(window->windowState() & kNotNormal))
                            window->setGeometry(geometry);
                    });
                }
            }
            return false;
        default:
            break;
        }
    }
    const bool escape = event->type() == QEvent::KeyPress
                        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape;
    const bool doubleClick = watched == m_video && event->type() == QEvent::MouseButtonDblClick;
    if (escape || doubleClick) {
        leave();
        return true;
    }
    return false;
}

} // namespace kestova
