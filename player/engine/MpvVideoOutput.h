#pragma once

#include "engine/MpvFullScreen.h"

#include <QPointer>
#include <QWidget>

#include <functional>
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
    // The player started the medium of that number: the handler of
    // onFirstFrame gets it once its first frame is drawn, or taken while
    // the video is covered (only where video is rendered).
    void newMedium(quint64 medium);
    void onFirstFrame(std::function<void(quint64)> drawn) { m_drawn = std::move(drawn); }
    void enterFullScreen() { m_fullScreen.enter(widget()); }
    void leaveFullScreen() { m_fullScreen.leave(); }

private:
    std::shared_ptr<MpvHandleManager> m_handle;
    MpvFullScreen m_fullScreen;
    // Whoever deletes the widget first, the pointer knows.
    QPointer<QWidget> m_video;
    bool m_pictureShown = false;
    std::function<void(quint64)> m_drawn;
};

} // namespace kestova
