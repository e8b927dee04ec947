/*
 * Turns the main window's pointer events into changes to the players and the view. Each
 * press/release pair only sets or clears a flag in the shared PointerState. The move handlers act
 * only while their flag is set, and the timer tick passes the held arrows on. Geometry is read
 * from PointerView, run through the pointer:: rules, and written back. The volume goes to the
 * first player, to the second when the session says it is in use, and to the session's level. One
 * WheelNotches buffer serves both the slider and the list.
 */
#include "mainwindow/PointerWidgets.h"

#include "engine/RealControl.h"
#include "engine/WmpControl.h"
#include "mainwindow/PointerState.h"
#include "mainwindow/PointerView.h"
#include "playback/PlaybackSession.h"
#include "playback/StatusTexts.h"

#include <cmath>

namespace kestova {

PointerWidgets::PointerWidgets(PointerView &view, WmpControl &tvPlayer, RealControl &tvPlayer2,
                               PlaybackSession &session, PointerState &pointer, const LocaleRule &localeRule)
    : m_view(view)
    , m_tvPlayer(tvPlayer)
    , m_tvPlayer2(tvPlayer2)
    , m_session(session)
    , m_pointer(pointer)
    , m_rule(localeRule)
{
}

// --- Progress bar ------------------------------------------------------------

void PointerWidgets::seekPressed()
{
    m_pointer.SeekDragging = true;
}

void PointerWidgets::seekReleased()
{
    m_pointer.SeekDragging = false;
}

void PointerWidgets::seekMoved(float x)
{
    if (!m_pointer.SeekDragging)
        return;
    // The first player wins when it is Playing; the second is consulted only otherwise, and any
    // play state above 0 counts for it.
    if (m_tvPlayer.playState() == WmpControl::Playing) {
        // The clock shows the position read before this move's seek is applied.
        m_view.setPlayTimeText(m_tvPlayer.currentPositionString());
        // Without a positive, finite duration or a strip width there is no fill and no seek, but
        // the clock is still updated.
        if (const auto seconds = pointer::wmpSeekSeconds(x, m_tvPlayer.duration(), m_view.picture1Width())) {
            m_view.fillProgress(x);
            m_tvPlayer.setCurrentPosition(*seconds);
        }
    } else if (m_tvPlayer2.GetPlayState() > 0) {
        // The clock the drag shows is the one the playing clock shows.
        if (const auto clock = status::realClockText(m_tvPlayer2.GetPosition()))
            m_view.setPlayTimeText(*clock);
        // The second player is sought in milliseconds against Picture3's width, where the first
        // uses Picture1's.
        if (const auto ms = pointer::realSeekMilliseconds(x, m_view.picture3Width(), m_tvPlayer2.GetLength())) {
            m_view.fillProgress(x);
            m_tvPlayer2.SetPosition(*ms);
        }
    }
}

// --- Channel list scroll bar ---------------------------------------------------

void PointerWidgets::moveScrollBar(const pointer::ScrollBar &bar)
{
    // Writing only on change means a tick or notch with the thumb already at an end causes no
    // setScrollBar call.
    if (!(bar == m_view.scrollBar()))
        m_view.setScrollBar(bar);
}

void PointerWidgets::arrowPressed(bool up)
{
    (up ? m_pointer.ScrollUpHeld : m_pointer.ScrollDownHeld) = true;
    // Timer4's ticks call scrollTick, which reads both held flags.
    m_view.setScrollTimerRunning(true);
}

void PointerWidgets::arrowReleased(bool up)
{
    (up ? m_pointer.ScrollUpHeld : m_pointer.ScrollDownHeld) = false;
    m_view.setScrollTimerRunning(false);
}

void PointerWidgets::scrollTick()
{
    pointer::ScrollBar bar = m_view.scrollBar();
    pointer::scrollTick(bar, m_pointer.ScrollUpHeld, m_pointer.ScrollDownHeld);
    moveScrollBar(bar);
}

void PointerWidgets::thumbPressed(float y)
{
    // The grab offset is stored rounded to whole twips in a qint16.
    m_pointer.ThumbGrabY = qint16(std::nearbyint(y));
    m_pointer.ThumbDragging = true;
}

void PointerWidgets::thumbMoved(float y)
{
    if (!m_pointer.ThumbDragging)
        return;
    pointer::ScrollBar bar = m_view.scrollBar();
    // The thumb moves by the pointer's offset from the grab point; reaching an end ends the drag
    // until the next press.
    if (!pointer::dragThumb(bar, y - float(m_pointer.ThumbGrabY)))
        m_pointer.ThumbDragging = false;
    moveScrollBar(bar);
}

void PointerWidgets::thumbReleased()
{
    m_pointer.ThumbDragging = false;
}

// --- Volume and mute -------------------------------------------------------------

void PointerWidgets::volumePressed()
{
    m_pointer.VolumeDragging = true;
}

void PointerWidgets::volumeReleased()
{
    m_pointer.VolumeDragging = false;
}

void PointerWidgets::volumeMoved(float x, bool onVol1)
{
    if (m_pointer.VolumeDragging)
        setVolumeAt(x, onVol1);
}

void PointerWidgets::setVolumeAt(float x, bool onVol1)
{
    // The speaker shows again, though the player's mute state stays.
    if (onVol1)
        m_session.setMuted(false);
    // For example, x = 1500 on a 2000-twip slider gives level 75, which both players and the
    // session receive.
    const pointer::VolumeDrag drag = pointer::volumeAt(x, m_view.volumeSliderWidth());
    m_view.showVolumeAt(drag.x);
    m_tvPlayer.setVolume(drag.wmpVolume);
    // The second player is set only when the session says it is in use, while the session's level
    // is always updated.
    if (m_session.secondInUse())
        m_tvPlayer2.SetVolume(drag.VolumeLevel);
    m_session.setVolumeLevel(drag.VolumeLevel);
}

void PointerWidgets::setVolumeLevel(int percent)
{
    // Converts the percent into a slider position: 40 on a 2000-twip slider gives x = 800, which
    // volumeAt turns back into 40. Passing false leaves the mute state alone.
    setVolumeAt(float(percent) / 100.0f * m_view.volumeSliderWidth(), false);
}

void PointerWidgets::stepVolume(int notches)
{
    // The notch count is passed through unchanged, unlike wheelOverVolume, which flips it.
    setVolumeLevel(pointer::volumeAfterWheel(m_session.volumeLevel(), notches));
}

void PointerWidgets::toggleMute()
{
    const auto showMuted = [this](bool muted) {
        m_session.setMuted(muted);
        // The tooltip is set only when the rule yields a text for the chosen state.
        if (const auto tip = m_rule.apply(muted ? QStringLiteral("点击解除静音") : QStringLiteral("点击静音")))
            m_view.setMuteToolTip(*tip);
    };
    // Each playing player is toggled on its own. For the second, the muted state shown is the
    // session's realMuted, flipped alongside, not a value read back from the player.
    if (m_tvPlayer.playState() == WmpControl::Playing) {
        m_tvPlayer.setMute(!m_tvPlayer.mute());
        showMuted(m_tvPlayer.mute());
    }
    if (m_tvPlayer2.GetPlayState() == RealControl::Playing) {
        m_tvPlayer2.SetMute(!m_tvPlayer2.GetMute());
        m_session.setRealMuted(!m_session.realMuted());
        showMuted(m_session.realMuted());
    }
}

// --- Wheel -------------------------------------------------------------------------

void PointerWidgets::wheelOverVolume(int angleDelta, bool onVol1)
{
    const int notches = m_wheel.take(angleDelta);
    if (notches == 0)
        return; // part of a notch: it counts with the next
    // take returns positive notches for a downward turn, so they are negated: one notch down from
    // 50 gives 45.
    const int level = pointer::volumeAfterWheel(m_session.volumeLevel(), -notches);
    // Over vol1 the drag path also clears the session's muted state, while setVolumeLevel leaves
    // it alone.
    if (onVol1)
        setVolumeAt(float(level) / 100.0f * m_view.volumeSliderWidth(), true);
    else
        setVolumeLevel(level);
}

bool PointerWidgets::wheelOverList(int angleDelta)
{
    // The buffer is shared with the slider, so partial turns over the slider and over the list add
    // together.
    const int notches = m_wheel.take(angleDelta);
    if (notches == 0)
        return true; // part of a notch: it counts with the next
    // With the list hidden, the whole notches are already consumed from the buffer but false is
    // returned.
    if (!m_view.channelListShown())
        return false;
    pointer::ScrollBar bar = m_view.scrollBar();
    pointer::wheelScroll(bar, notches);
    moveScrollBar(bar);
    return true;
}

} // namespace kestova
