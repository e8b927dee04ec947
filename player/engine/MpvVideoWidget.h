#pragma once

#include "engine/MpvRenderContext.h"

#include <QOpenGLWidget>

#include <memory>

namespace kestova {

class MpvHandleManager;

// Shows a player's video through libmpv's OpenGL render API. The render
// context lives no longer than this widget's GL context: it is made once
// both the GL context and the player's libmpv handle exist (the handle
// comes with the first source, so showing the window starts no player),
// and freed, with the context current, before the GL context goes away (a
// widget moved to another window gets a new one).
class MpvVideoWidget final : public QOpenGLWidget
{
    Q_OBJECT
public:
    explicit MpvVideoWidget(std::shared_ptr<MpvHandleManager> handle, QWidget *parent = nullptr);
    ~MpvVideoWidget() override;

    // Whether the player has a picture to show (libmpv's video output is
    // configured). Without one the widget is black: no frame of an earlier
    // medium stays on it while nothing or sound alone plays.
    void setPictureShown(bool shown);

protected:
    void initializeGL() override;
    void paintGL() override;

private:
    // Frees the render context with this widget's GL context current.
    void releaseRenderContext();
    // Makes the render context where the GL context and the handle exist.
    void createRenderContext();
    void onFrameReady();

    MpvHandleManager *m_handle; // kept alive by m_render
    MpvRenderContext m_render;
    QMetaObject::Connection m_contextGone;
    bool m_pictureShown = false;
};

// The widget that shows a player's video: an MpvVideoWidget where video is
// rendered, otherwise (no OpenGL, e.g. offscreen) a plain black widget.
std::unique_ptr<QWidget> makeVideoWidget(std::shared_ptr<MpvHandleManager> handle);

} // namespace kestova
