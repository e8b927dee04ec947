/*
 * Works out which part of a video widget its later siblings cover and passes that region to
 * setVideoCovered. VideoCovers filters the video, its parent and each sibling. Show, hide, move,
 * resize, z-order, reparent and child-removal events post one queued refresh, so a burst of events
 * leads to one recomputation. When the video gets a new parent or its parent gains a child, the
 * filters are installed again.
 */
#include "mainwindow/VideoCovers.h"

#include "engine/VideoCover.h"

#include <QEvent>
#include <QMetaObject>
#include <QWidget>

#include <utility>

namespace kestova {

QRegion coveredPart(const QWidget &video, const std::function<bool(const QWidget &)> &seeThrough)
{
    const QWidget *parent = video.parentWidget();
    if (!parent)
        return {};
    // Later children are stacked higher, so only those after the video can cover it.
    const QObjectList &children = parent->children(); // bottom to top
    const qsizetype at = children.indexOf(const_cast<QWidget *>(&video));
    QRegion covered;
    // If the video is not among the children (at is -1), the loop does not run and nothing is
    // covered.
    for (qsizetype i = at + 1; at >= 0 && i < children.size(); ++i) {
        const auto *sibling = qobject_cast<const QWidget *>(children.at(i));
        // Top-level, hidden and see-through siblings cover nothing.
        if (!sibling || sibling->isWindow() || !sibling->isVisibleTo(parent) || seeThrough(*sibling))
            continue;
        covered += sibling->geometry().intersected(video.geometry());
    }
    // The region is moved into the video's own coordinates. A sibling covering (100,50)-(200,150)
    // of a video at (80,40) gives (20,10)-(120,110).
    return covered.translated(-video.pos());
}

VideoCovers::VideoCovers(QWidget &video, std::function<bool(const QWidget &)> seeThrough,
                         QObject *parent)
    : QObject(parent), m_video(&video), m_seeThrough(std::move(seeThrough))
{
    video.installEventFilter(this);
    watchSiblings();
    refresh();
}

void VideoCovers::watchSiblings()
{
    if (m_parent)
        m_parent->removeEventFilter(this);
    m_parent = m_video->parentWidget();
    if (!m_parent)
        return;
    m_parent->installEventFilter(this);
    for (QObject *child : m_parent->children())
        if (child != m_video && child->isWidgetType())
            child->installEventFilter(this); // installed once, however often asked
}

void VideoCovers::refresh()
{
    if (m_video)
        setVideoCovered(*m_video, coveredPart(*m_video, m_seeThrough));
}

void VideoCovers::refreshSoon()
{
    // exchange sets the flag and returns its old value, so a second call before the queued refresh
    // runs returns at once.
    if (std::exchange(m_refreshPosted, true))
        return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // The flag is cleared before refreshing, so events raised during the refresh can post
            // another one.
            m_refreshPosted = false;
            refresh();
        },
        Qt::QueuedConnection);
}

bool VideoCovers::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_video)
        return false;
    switch (event->type()) {
    case QEvent::ParentChange:
        if (watched == m_video)
            watchSiblings();
        refreshSoon();
        break;
    case QEvent::ChildAdded:
        // A new child of the parent is watched by running watchSiblings again; its later Show or
        // Move events bring the refresh.
        if (watched == m_parent)
            watchSiblings();
        break;
    case QEvent::ChildRemoved:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::ZOrderChange:
        refreshSoon();
        break;
    default:
        break;
    }
    // Events are only observed, never consumed.
    return false;
}

} // namespace kestova
