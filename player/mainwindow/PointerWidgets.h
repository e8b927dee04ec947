#pragma once

#include "mainwindow/PointerRules.h"
#include "platform/LocaleRule.h"

#include <QObject>
#include <QPointF>

namespace kestova {

class PlaybackSession;
class TVscreen;
struct PointerState;
struct TVscreenControls;

// The main window's four pointer widgets wired to their rules: the progress
// bar Picture3 (drag to seek), the channel list's scroll bar s1..s4 with
// Timer4, the volume slider vol1/vol2 and the mute button volume. Each keeps
// its pressed flag in PointerState from mouse-down to mouse-up. The mouse
// wheel scrolls the expanded channel list and changes the volume. Lives as
// a child of the window; the state objects outlive it.
class PointerWidgets : public QObject
{
    Q_OBJECT
public:
    PointerWidgets(TVscreen &window, PointerState &pointer, const LocaleRule &localeRule);

    // The volume set to a level 0..100 as a drag on the slider's track would
    // set it: the slider's pictures, the players and the session's level.
    void setVolumeLevel(int percent);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    const TVscreenControls &ui() const;

    void seekTo(float x);
    void onTimer4();
    void onThumbMove(float y);
    void setVolumeAt(float x, bool onVol1);
    void toggleMute();

    pointer::ScrollBar scrollBar() const;
    void applyScrollBar(const pointer::ScrollBar &bar);

    TVscreen &m_window;
    PointerState &m_pointer;
    PlaybackSession &m_session;
    LocaleRule m_rule;
    pointer::WheelNotches m_wheel;
};

} // namespace kestova
