#pragma once

#include <QObject>
#include <QPointer>
#include <QRegion>

#include <functional>

class QWidget;

namespace kestova {

// The part of a video widget that its window's other controls cover: every
// visible sibling stacked above it, but for those that let the picture
// through at the moment (seeThrough), in the video's coordinates.
QRegion coveredPart(const QWidget &video, const std::function<bool(const QWidget &)> &seeThrough);

// Keeps a video widget told what covers it (setVideoCovered) while its
// siblings come, go, move and change places: a video drawn on a native
// surface would otherwise lie over them all. Changes are taken together
// once the event at hand is through, so a layout that moves the video and
// its covers one after the other never uncovers the picture for a moment.
class VideoCovers final : public QObject
{
public:
    VideoCovers(QWidget &video, std::function<bool(const QWidget &)> seeThrough,
                QObject *parent = nullptr);

    // A sibling let the picture through or stopped doing so: told at once.
    void refresh();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watchSiblings();
    void refreshSoon();

    QPointer<QWidget> m_video;
    QPointer<QWidget> m_parent;
    std::function<bool(const QWidget &)> m_seeThrough;
    bool m_refreshPosted = false;
};

} // namespace kestova
