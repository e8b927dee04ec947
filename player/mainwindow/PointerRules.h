#pragma once

// The arithmetic of the main window's pointer widgets: the channel list's
// scroll bar, the progress bar's seek and clock, and the volume slider. Plain
// functions on twips, so tests run them without a window; PointerWidgets
// wires the widgets' events to them.

#include <QString>
#include <QtGlobal>

#include <optional>

namespace kestova::pointer {

// The scroll bar (s1 up arrow, s3 thumb, s4 track) and the list it moves
// (morechannel inside the viewport Picture5), in twips.
struct ScrollBar
{
    float s1Height = 270;
    float s3Top = 270;
    float s3Height = 630;
    float s4Height = 5775;
    float morechannelTop = 0;
    float morechannelHeight = 6285;
    float picture5Height = 6285;

    friend bool operator==(const ScrollBar &, const ScrollBar &) = default;
};

// How far the list moves for one twip of the thumb: (list height - viewport
// height) / (track height - thumb height). A list that fits its viewport, or
// a track no longer than the thumb, does not move (0).
float scrollRatio(const ScrollBar &bar);

// The thumb at the top of the track with the first buttons in view, or at
// the bottom with the last ones in view.
void scrollToTop(ScrollBar &bar);
void scrollToBottom(ScrollBar &bar);

// One Timer4 tick while an arrow is held: the thumb 20 twips up (or down)
// and the list 20 x k the other way, or the end position once the thumb has
// reached its end. Up is handled before down.
void scrollTick(ScrollBar &bar, bool upHeld, bool downHeld);

// A thumb drag of d twips. False when it reached an end of the track: the
// drag is over and the thumb and list stand at that end.
bool dragThumb(ScrollBar &bar, float d);

// Wheel notches over the channel list (positive: towards the end of the
// list): three arrow steps a notch, never beyond the track's ends.
void wheelScroll(ScrollBar &bar, int notches);

// --- Progress bar ------------------------------------------------------------

// Where a drag to x seeks the "m" player: x x duration / Picture1's width, in
// seconds; nothing for a live stream (duration 0) or a strip without width.
std::optional<double> wmpSeekSeconds(float x, double durationSeconds, float picture1Width);

// Where a drag to x seeks the "r" player: x / Picture3's width x length,
// rounded to whole milliseconds; nothing without a length.
std::optional<qint32> realSeekMilliseconds(float x, float picture3Width, qint64 lengthMs);

// --- Volume slider -------------------------------------------------------------

// The volume a pointer at x on a slider of the given width stands for, with x
// kept inside the slider (the pointer may leave it while the button is held).
struct VolumeDrag
{
    float x = 0;         // where the knob is drawn
    double level = 0;    // 0..100
    qint32 wmpVolume = 0; // the "m" player's volume, rounded
    qint16 VolumeLevel = 0; // the "r" player's volume and the window's level, rounded

    friend bool operator==(const VolumeDrag &, const VolumeDrag &) = default;
};
VolumeDrag volumeAt(float x, float vol1Width);

// The volume level after wheel notches over the slider: 5 a notch, 0..100.
int volumeAfterWheel(int level, int notches);

// Whole wheel notches out of the angle deltas a wheel sends (120 a notch;
// positive: towards the end of the list, i.e. the wheel turned down). A
// high-resolution wheel or a touchpad sends parts of a notch: they add up
// until a notch is whole, and a turn the other way starts afresh.
class WheelNotches
{
public:
    int take(int angleDeltaY);

private:
    int m_pending = 0;
};

} // namespace kestova::pointer
