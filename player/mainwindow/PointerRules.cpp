/*
 * Holds the twip arithmetic of the main window's pointer widgets, touching no widget. The scroll
 * functions change one ScrollBar in place: they move the thumb (s3Top) and the list
 * (morechannelTop) in opposite directions, the list by scrollRatio times the thumb's step, and
 * snap to scrollToTop or scrollToBottom at the track's ends. wheelScroll is built from repeated
 * scrollTick calls. Seek targets, volume levels and the wheel-notch buffer are separate,
 * independent rules.
 */
#include "mainwindow/PointerRules.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kestova::pointer {

namespace {

constexpr float ArrowStep = 20;
constexpr int StepsPerNotch = 3;
constexpr int VolumePerNotch = 5;

// Rounding as the control does it: to the nearest integer, halves to even.
double roundHalfEven(double v)
{
    // nearbyint rounds in the current floating-point mode, to-nearest-even by default: 2.5 gives 2
    // and 3.5 gives 4.
    return std::nearbyint(v);
}

float bottomTop(const ScrollBar &bar)
{
    // The defaults give 5775 + 270 - 1 - 630 = 5414, one twip above 5415, where the thumb's bottom
    // would meet the track's end.
    return bar.s4Height + bar.s1Height - 1 - bar.s3Height;
}

bool atBottom(const ScrollBar &bar)
{
    // With the defaults, a thumb top of 5415 gives 5415 + 630 = 6045 >= 270 + 5775, which counts
    // as the bottom.
    return bar.s3Top + bar.s3Height >= bar.s1Height + bar.s4Height;
}

} // namespace

float scrollRatio(const ScrollBar &bar)
{
    // The defaults give a track of 5145 and nothing hidden, so the ratio is 0. A list 10000 twips
    // high gives a hidden part of 3715 and k ≈ 0.72.
    const float track = bar.s4Height - bar.s3Height;
    const float hidden = bar.morechannelHeight - bar.picture5Height;
    if (track <= 0 || hidden <= 0)
        return 0;
    return hidden / track;
}

void scrollToTop(ScrollBar &bar)
{
    bar.s3Top = bar.s1Height;
    bar.morechannelTop = 0;
}

void scrollToBottom(ScrollBar &bar)
{
    bar.s3Top = bottomTop(bar);
    // A list shorter than its viewport stays at the top.
    bar.morechannelTop = std::min(0.0f, bar.picture5Height - bar.morechannelHeight);
}

void scrollTick(ScrollBar &bar, bool upHeld, bool downHeld)
{
    // When both arrows are held, up and then down both run within the same tick.
    if (upHeld) {
        if (bar.s3Top > bar.s1Height) {
            const float k = scrollRatio(bar);
            // The thumb going up 20 twips moves the list top 20 × k towards 0, bringing earlier
            // entries into view.
            bar.s3Top -= ArrowStep;
            bar.morechannelTop += ArrowStep * k;
        } else {
            scrollToTop(bar);
        }
    }
    if (downHeld) {
        // The bottom end lies one twip above where the track ends; counting
        // from the track's end would step past it and back on every tick.
        if (bar.s3Top < bottomTop(bar)) {
            const float k = scrollRatio(bar);
            bar.s3Top += ArrowStep;
            bar.morechannelTop -= ArrowStep * k;
        } else {
            scrollToBottom(bar);
        }
    }
}

bool dragThumb(ScrollBar &bar, float d)
{
    // d is applied first and the clamps run afterwards; when both tests match, the bottom snap
    // runs last and wins.
    const float k = scrollRatio(bar);
    bar.s3Top += d;
    bar.morechannelTop -= d * k;
    bool dragging = true;
    if (bar.s3Top <= bar.s1Height) {
        dragging = false;
        scrollToTop(bar);
    }
    if (atBottom(bar)) {
        dragging = false;
        scrollToBottom(bar);
    }
    return dragging;
}

void wheelScroll(ScrollBar &bar, int notches)
{
    const bool down = notches > 0;
    // For example, -2 notches run 6 up ticks and 0 notches run none, but the end clamps below
    // still run.
    for (int step = 0; step < std::abs(notches) * StepsPerNotch; ++step)
        scrollTick(bar, !down, down);
    // An arrow step may pass an end for one tick; the wheel stops at it.
    if (bar.s3Top < bar.s1Height)
        scrollToTop(bar);
    else if (bar.s3Top > bottomTop(bar))
        scrollToBottom(bar);
}

std::optional<double> wmpSeekSeconds(float x, double durationSeconds, float picture1Width)
{
    // !(d > 0) also rejects NaN. For example, x = 1000 on a 9000-twip strip of a 3600 s stream
    // gives 400 s, unrounded.
    if (!(durationSeconds > 0) || !std::isfinite(durationSeconds) || picture1Width <= 0)
        return std::nullopt;
    return double(x) * durationSeconds / double(picture1Width);
}

std::optional<qint32> realSeekMilliseconds(float x, float picture3Width, qint64 lengthMs)
{
    if (lengthMs <= 0 || picture3Width <= 0)
        return std::nullopt;
    // For example, x = 2500 on a 10000-twip bar of 60000 ms gives 15000. The clamp turns a
    // negative x into 0 and caps a too-large product at the qint32 maximum.
    const double ms = roundHalfEven(double(x) / double(picture3Width) * double(lengthMs));
    return qint32(std::clamp(ms, 0.0, double(std::numeric_limits<qint32>::max())));
}

VolumeDrag volumeAt(float x, float vol1Width)
{
    VolumeDrag v;
    if (vol1Width <= 0)
        return v;
    // For example, on a 2000-twip slider, x = 2500 is kept at 2000 (level 100), x = -5 becomes 0,
    // and x = 1500 gives 75.
    v.x = std::clamp(x, 0.0f, vol1Width);
    v.level = double(v.x) / double(vol1Width) * 100.0;
    v.wmpVolume = qint32(roundHalfEven(v.level));
    v.VolumeLevel = qint16(v.wmpVolume);
    return v;
}

int volumeAfterWheel(int level, int notches)
{
    // For example, 98 plus one notch gives 100, and 10 minus three notches (-5) gives 0.
    return std::clamp(level + notches * VolumePerNotch, 0, 100);
}

int WheelNotches::take(int angleDeltaY)
{
    // A delta against the stored remainder drops that remainder, so leftovers never cancel a new
    // turn.
    if ((m_pending > 0 && angleDeltaY < 0) || (m_pending < 0 && angleDeltaY > 0))
        m_pending = 0;
    m_pending += angleDeltaY;
    // Integer division truncates towards zero: a pending 250 gives 2 notches and keeps 10, and
    // -130 gives -1 and keeps -10. The sign is then flipped, so +240 returns -2.
    const int notches = m_pending / 120;
    m_pending -= notches * 120;
    return -notches;
}

} // namespace kestova::pointer
