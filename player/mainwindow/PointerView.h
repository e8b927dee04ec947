#pragma once

#include "mainwindow/PointerRules.h"

#include <QString>

namespace kestova {

// What the pointer widgets' rules do to the main window: the clock and the
// progress bar, the channel list with its scroll bar and Timer4, the volume
// slider's pictures and the speaker's tooltip. Geometry in twips.
// TVscreenPointer implements it over the real window.
class PointerView
{
public:
    virtual ~PointerView() = default;

    // The clock PlayTime.
    virtual void setPlayTimeText(const QString &text) = 0;
    // The progress bar Picture3 cleared and filled in blue from its left
    // edge to x over its full height.
    virtual void fillProgress(float x) = 0;
    virtual float picture1Width() const = 0; // the lower control strip
    virtual float picture3Width() const = 0; // the progress bar

    // The channel list (morechannel in its viewport Picture5) and the
    // scroll bar s1..s4 as they stand, and moved.
    virtual pointer::ScrollBar scrollBar() const = 0;
    virtual void setScrollBar(const pointer::ScrollBar &bar) = 0;
    // The expanded panel with the list is shown.
    virtual bool channelListShown() const = 0;
    // Timer4, which scrolls while an arrow is held.
    virtual void setScrollTimerRunning(bool running) = 0;

    // The volume slider vol1/vol2 cleared and drawn with its knob at x;
    // the width of vol1, which the level is measured against.
    virtual void showVolumeAt(float x) = 0;
    virtual float volumeSliderWidth() const = 0;
    // The speaker's tooltip.
    virtual void setMuteToolTip(const QString &text) = 0;
};

} // namespace kestova
