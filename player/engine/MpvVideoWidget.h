#pragma once

#include <QPointer>
#include <QRegion>
#include <QThread>
#include <QWidget>

#include <memory>

namespace kestova {

class MpvHandleManager;
class MpvVideoRenderer;
class MpvVideoSurface;

// Shows a player's video through libmpv's OpenGL render API, on a native
// surface of its own inside this widget: a new frame repaints the video
// alone, never the rest of the window. Frames are drawn on a render thread
// (MpvVideoRenderer), so the window's event loop never waits for a frame.
//
// The surface takes neither the pointer nor the keyboard: clicks reach
// whatever widget lies at that point, this one or a sibling over it. Being
// native, it is drawn above every non-native sibling; the host says which
// part of it its own controls cover (setVideoCovered), and the surface
// leaves that part out.
//
// The render context is made once the surface's native window and the
// player's libmpv handle both exist (the handle comes with the first
// source, so showing the window starts no player), and freed, with its GL
// context current, before the native window goes and before the handle.
//
// The surface's native window is a child of its window's. A window that is
// hidden may get a new native window when it shows again (the window
// system's window is made anew for a change of its flags, such as staying
// on top), and the old one takes the surface's along without a word to Qt:
// drawing on would go into a window that no longer exists. So when its
// window is hidden the surface lets go of its native window (the render
// context goes first), and it gets a new one once the window shows again.
class MpvVideoWidget final : public QWidget
{
    Q_OBJECT
public:
    explicit MpvVideoWidget(std::shared_ptr<MpvHandleManager> handle, QWidget *parent = nullptr);
    ~MpvVideoWidget() override;

    // Whether the player has a picture to show (libmpv's video output is
    // configured). Without one the video is black: no frame of an earlier
    // medium stays on it while nothing or sound alone plays.
    void setPictureShown(bool shown);
    // The player started a new medium (its number for it): the next new
    // frame is that medium's first (firstFrame).
    void newMedium(quint64 medium);

Q_SIGNALS:
    // The picture's first frame is on the screen (drawn where it can be
    // seen), since the picture was last shown or a medium started.
    void pictureDrawn();
    // The first frame of the medium of the number newMedium() gave is drawn,
    // or taken while nothing of the video can be seen (covered, hidden):
    // from here on the medium has a picture to show.
    void firstFrame(quint64 medium);

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    friend class MpvVideoSurface;
    // Calls on the renderer: queued, or waited for.
    template<typename Call> void post(Call &&call);
    template<typename Call> void runNow(Call &&call);
    void surfaceCreated();
    void surfaceDestroying();
    void surfaceChanged();
    void playerStarted();
    void applyCover();
    void watchWindow();
    void windowHidden();
    void windowShown();

    std::shared_ptr<MpvHandleManager> m_handle;
    MpvVideoSurface *m_surface;   // owned by m_container
    QWidget *m_container;         // a child of this widget
    std::unique_ptr<MpvVideoRenderer> m_renderer; // on m_thread until it ends
    QThread m_thread;
    QRegion m_covered;
    QPointer<QWidget> m_window; // the window this widget lies in, watched
    bool m_windowHidden = false; // ... hidden: the surface waits for its showing
};

// The widget that shows a player's video: an MpvVideoWidget where video is
// rendered, otherwise (no OpenGL, e.g. offscreen) a plain black widget.
std::unique_ptr<QWidget> makeVideoWidget(std::shared_ptr<MpvHandleManager> handle);

} // namespace kestova
