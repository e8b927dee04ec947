#pragma once

#include "mainwindow/PointerRules.h"
#include "platform/LocaleRule.h"

namespace kestova {

class PlaybackSession;
class PointerView;
class RealControl;
class WmpControl;
struct PointerState;

// The main window's four pointer widgets as rules over their view: the
// progress bar Picture3 (drag to seek), the channel list's scroll bar s1..s4
// with Timer4, the volume slider vol1/vol2 and the mute button. Each keeps
// its pressed flag in PointerState from mouse-down to mouse-up. The mouse
// wheel scrolls the expanded channel list and changes the volume. The
// window's adapter (TVscreenPointer) hands the widgets' events in; the
// players are addressed as the rules say, the volume level and the muted
// state go to the playback session.
class PointerWidgets
{
public:
    PointerWidgets(PointerView &view, WmpControl &tvPlayer, RealControl &tvPlayer2, PlaybackSession &session,
                   PointerState &pointer, const LocaleRule &localeRule);

    // Picture3: mouse-down, mouse-move to x, mouse-up.
    void seekPressed();
    void seekMoved(float x);
    void seekReleased();

    // s1 (up) and s2: held from mouse-down to mouse-up; Timer4's tick.
    void arrowPressed(bool up);
    void arrowReleased(bool up);
    void scrollTick();
    // s3: mouse-down at y inside it, mouse-move to y, mouse-up.
    void thumbPressed(float y);
    void thumbMoved(float y);
    void thumbReleased();

    // vol1 or vol2: mouse-down, mouse-move to x, mouse-up.
    void volumePressed();
    void volumeMoved(float x, bool onVol1);
    void volumeReleased();

    // Wheel turns (angle deltas, 120 a notch) over the slider or the list;
    // false when the list is not shown (the turn is not taken).
    void wheelOverVolume(int angleDelta, bool onVol1);
    bool wheelOverList(int angleDelta);

    // The mute button's click.
    void toggleMute();
    // The volume set to a level 0..100 as a drag on the slider's track would
    // set it: the slider's pictures, the players and the session's level.
    void setVolumeLevel(int percent);
    // The volume a number of the slider's wheel notches up (or down).
    void stepVolume(int notches);

private:
    void setVolumeAt(float x, bool onVol1);
    void moveScrollBar(const pointer::ScrollBar &bar);

    PointerView &m_view;
    WmpControl &m_tvPlayer;
    RealControl &m_tvPlayer2;
    PlaybackSession &m_session;
    PointerState &m_pointer;
    LocaleRule m_rule;
    pointer::WheelNotches m_wheel;
};

} // namespace kestova
