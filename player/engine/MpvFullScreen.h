#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>

class QWidget;

namespace kestova {

// Full screen for a player's video: the window holding the video goes full
// screen on the screen it is on, and the video alone covers it, above every
// other control of the window. Escape, a double click on the video, or the
// window leaving full screen by any other way (the host, the window
// manager) end it; the video and the window are then put back as they were:
// the video's place and stacking, the window's state and geometry.
// The video widget stays in its own window: moved to another, its native
// surface would be made anew, and the engine would lose its video for that
// moment.
class MpvFullScreen final : public QObject
{
    Q_OBJECT
public:
    MpvFullScreen();
    ~MpvFullScreen() override;

    void enter(QWidget *video);
    void leave();
    bool isActive() const { return !m_video.isNull(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Puts the video back; the window is left in the state it is in.
    void restoreVideo();

    QPointer<QWidget> m_video;
    QPointer<QWidget> m_window;
    QPointer<QWidget> m_parent;
    // The sibling the video lay under, so it goes back to its place in the
    // stacking order; none when it was on top.
    QPointer<QWidget> m_above;
    QRect m_geometry;
    QRect m_windowGeometry;
    Qt::WindowStates m_windowState;
    int m_layoutIndex = -1;
    bool m_wasVisible = false;
    bool m_leaving = false;
};

} // namespace kestova
