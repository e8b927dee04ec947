#pragma once

#include "engine/MpvFullScreen.h"

#include <QPointer>
#include <QWidget>

#include <memory>

namespace kestova {

class MpvHandleManager;

// A player's picture: its video widget, made on first use over the player's
// handle, and the widget's full-screen mode. A host may take the widget
// into its window; it is deleted here all the same, with its render context.
class MpvVideoOutput
{
public:
    explicit MpvVideoOutput(std::shared_ptr<MpvHandleManager> handle)
        : m_handle(std::move(handle))
    {
    }
    ~MpvVideoOutput();

    MpvVideoOutput(const MpvVideoOutput &) = delete;
    MpvVideoOutput &operator=(const MpvVideoOutput &) = delete;

    QWidget *widget();
    // The player has a picture to show, or none (nothing, or sound alone,
    // plays): the widget shows it or stays black.
    void setPictureShown(bool shown);
    void enterFullScreen() { m_fullScreen.enter(widget()); }
    void leaveFullScreen() { m_fullScreen.leave(); }

private:
    std::shared_ptr<MpvHandleManager> m_handle;
    MpvFullScreen m_fullScreen;
    // Whoever deletes the widget first, the pointer knows.
    QPointer<QWidget> m_video;
    bool m_pictureShown = false;
};

} // namespace kestova
