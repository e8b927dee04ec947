#include "mainwindow/PointerWidgets.h"

#include "engine/RealControl.h"
#include "engine/WmpControl.h"
#include "mainwindow/PointerState.h"
#include "mainwindow/TVscreen.h"
#include "mainwindow/VolumeDisplay.h"
#include "playback/PlaybackSession.h"
#include "playback/StatusTexts.h"
#include "widgets/PictureBox.h"
#include "widgets/SkinImage.h"

#include <QLabel>
#include <QTimer>
#include <QWheelEvent>

#include <cmath>

namespace kestova {

namespace {

// The progress fill, Windows colour value 16711680 (0x00BBGGRR): blue.
const QColor ProgressBlue(0, 0, 255);
constexpr int LeftButton = 1;

} // namespace

PointerWidgets::PointerWidgets(TVscreen &window, PointerState &pointer, const LocaleRule &localeRule)
    : QObject(&window), m_window(window), m_pointer(pointer), m_session(window.session()), m_rule(localeRule)
{
    const TVscreenControls &c = ui();

    // Progress bar.
    connect(c.Picture3, &PictureBox::MouseDown, this, [this] { m_pointer.SeekDragging = true; });
    connect(c.Picture3, &PictureBox::MouseMove, this, [this](int, QPointF at) {
        if (m_pointer.SeekDragging)
            seekTo(float(at.x()));
    });
    connect(c.Picture3, &PictureBox::MouseUp, this, [this] { m_pointer.SeekDragging = false; });

    // Scroll arrows: Timer4 runs while one is held.
    connect(c.s1, &SkinImage::MouseDown, this, [this] {
        m_pointer.ScrollUpHeld = true;
        ui().Timer4->start();
    });
    connect(c.s1, &SkinImage::MouseUp, this, [this] {
        m_pointer.ScrollUpHeld = false;
        ui().Timer4->stop();
    });
    connect(c.s2, &SkinImage::MouseDown, this, [this] {
        m_pointer.ScrollDownHeld = true;
        ui().Timer4->start();
    });
    connect(c.s2, &SkinImage::MouseUp, this, [this] {
        m_pointer.ScrollDownHeld = false;
        ui().Timer4->stop();
    });
    connect(c.Timer4, &QTimer::timeout, this, &PointerWidgets::onTimer4);

    // Thumb.
    connect(c.s3, &SkinImage::MouseDown, this, [this](int, QPointF at) {
        m_pointer.ThumbGrabY = qint16(std::nearbyint(at.y()));
        m_pointer.ThumbDragging = true;
    });
    connect(c.s3, &SkinImage::MouseMove, this, [this](int, QPointF at) {
        if (m_pointer.ThumbDragging)
            onThumbMove(float(at.y()));
    });
    connect(c.s3, &SkinImage::MouseUp, this, [this] { m_pointer.ThumbDragging = false; });

    // Volume slider: a press on either picture starts the drag.
    for (PictureBox *slider : {c.vol1, c.vol2}) {
        const bool onVol1 = slider == c.vol1;
        connect(slider, &PictureBox::MouseDown, this, [this] { m_pointer.VolumeDragging = true; });
        connect(slider, &PictureBox::MouseMove, this, [this, onVol1](int, QPointF at) {
            if (m_pointer.VolumeDragging)
                setVolumeAt(float(at.x()), onVol1);
        });
        connect(slider, &PictureBox::MouseUp, this, [this] { m_pointer.VolumeDragging = false; });
        slider->installEventFilter(this);
    }

    connect(c.volume, &SkinImage::Click, this, &PointerWidgets::toggleMute);

    // The wheel over the list, its channel buttons (made and unmade with
    // every catalogue, so they are watched as they are added) and the scroll
    // bar scrolls the list.
    for (QWidget *w : std::initializer_list<QWidget *>{c.Picture5, c.morechannel, c.s1, c.s2, c.s3, c.s4})
        w->installEventFilter(this);
    for (QObject *button : c.morechannel->children())
        button->installEventFilter(this);
}

const TVscreenControls &PointerWidgets::ui() const
{
    return m_window.controls();
}

// --- Progress bar ------------------------------------------------------------

void PointerWidgets::seekTo(float x)
{
    const TVscreenControls &c = ui();
    const LayoutModel layout = m_window.layout();
    WmpControl &player = *c.TVPlayer;
    RealControl &player2 = *c.TVPlayer2;
    if (player.playState() == WmpControl::Playing) {
        c.PlayTime->setText(player.currentPositionString());
        const double duration = player.duration();
        if (const auto seconds = pointer::wmpSeekSeconds(x, duration, layout.Picture1.rect.Width)) {
            c.Picture3->Cls();
            c.Picture3->fillBox(0, 0, x, layout.Picture3.rect.Height, ProgressBlue);
            player.setCurrentPosition(*seconds);
        }
    } else if (player2.GetPlayState() > 0) {
        // The clock the drag shows is the one the playing clock shows.
        if (const auto clock = status::realClockText(player2.GetPosition()))
            c.PlayTime->setText(*clock);
        if (const auto ms = pointer::realSeekMilliseconds(x, layout.Picture3.rect.Width, player2.GetLength())) {
            c.Picture3->Cls();
            c.Picture3->fillBox(0, 0, x, layout.Picture3.rect.Height, ProgressBlue);
            player2.SetPosition(*ms);
        }
    }
}

// --- Channel list scroll bar ---------------------------------------------------

pointer::ScrollBar PointerWidgets::scrollBar() const
{
    const LayoutModel m = m_window.layout();
    pointer::ScrollBar bar;
    bar.s1Height = m.s1.rect.Height;
    bar.s3Top = m.s3.rect.Top;
    bar.s3Height = m.s3.rect.Height;
    bar.s4Height = m.s4.rect.Height;
    bar.morechannelTop = m.morechannel.rect.Top;
    bar.morechannelHeight = m.morechannel.rect.Height;
    bar.picture5Height = m.Picture5.rect.Height;
    return bar;
}

void PointerWidgets::applyScrollBar(const pointer::ScrollBar &bar)
{
    LayoutModel m = m_window.layout();
    if (m.s3.rect.Top == bar.s3Top && m.morechannel.rect.Top == bar.morechannelTop)
        return;
    m.s3.rect.Top = bar.s3Top;
    m.morechannel.rect.Top = bar.morechannelTop;
    m_window.setLayout(m);
}

void PointerWidgets::onTimer4()
{
    pointer::ScrollBar bar = scrollBar();
    pointer::scrollTick(bar, m_pointer.ScrollUpHeld, m_pointer.ScrollDownHeld);
    applyScrollBar(bar);
}

void PointerWidgets::onThumbMove(float y)
{
    pointer::ScrollBar bar = scrollBar();
    if (!pointer::dragThumb(bar, y - float(m_pointer.ThumbGrabY)))
        m_pointer.ThumbDragging = false;
    applyScrollBar(bar);
}

// --- Volume and mute -------------------------------------------------------------

void PointerWidgets::setVolumeAt(float x, bool onVol1)
{
    const TVscreenControls &c = ui();
    // The speaker shows again, though the player's mute state stays.
    if (onVol1)
        m_session.setMuted(false);
    const pointer::VolumeDrag drag = pointer::volumeAt(x, design::Vol1Rect.Width);
    c.vol1->Cls();
    c.vol2->Cls();
    c.drawVolume(volumeDisplayAt(drag.x));
    c.TVPlayer->setVolume(drag.wmpVolume);
    if (m_session.secondInUse())
        c.TVPlayer2->SetVolume(drag.VolumeLevel);
    m_session.setVolumeLevel(drag.VolumeLevel);
}

void PointerWidgets::setVolumeLevel(int percent)
{
    setVolumeAt(float(percent) / 100.0f * design::Vol1Rect.Width, false);
}

void PointerWidgets::toggleMute()
{
    const TVscreenControls &c = ui();
    const auto showMuted = [this, &c](bool muted) {
        m_session.setMuted(muted);
        if (const auto tip = m_rule.apply(muted ? QStringLiteral("点击解除静音") : QStringLiteral("点击静音")))
            c.volume->setToolTip(*tip);
    };
    if (c.TVPlayer->playState() == WmpControl::Playing) {
        c.TVPlayer->setMute(!c.TVPlayer->mute());
        showMuted(c.TVPlayer->mute());
    }
    if (c.TVPlayer2->GetPlayState() == RealControl::Playing) {
        c.TVPlayer2->SetMute(!c.TVPlayer2->GetMute());
        m_session.setRealMuted(!m_session.realMuted());
        showMuted(m_session.realMuted());
    }
}

// --- Wheel -------------------------------------------------------------------------

bool PointerWidgets::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ChildAdded && watched == ui().morechannel) {
        static_cast<QChildEvent *>(event)->child()->installEventFilter(this);
        return false;
    }
    if (event->type() != QEvent::Wheel)
        return QObject::eventFilter(watched, event);
    const auto *wheel = static_cast<QWheelEvent *>(event);
    const int notches = m_wheel.take(wheel->angleDelta().y());
    if (notches == 0)
        return true; // part of a notch: it counts with the next
    const TVscreenControls &c = ui();
    if (watched == c.vol1 || watched == c.vol2) {
        const int level = pointer::volumeAfterWheel(m_session.volumeLevel(), -notches);
        if (watched == c.vol1)
            setVolumeAt(float(level) / 100.0f * design::Vol1Rect.Width, true);
        else
            setVolumeLevel(level);
        return true;
    }
    if (c.Picture5->isHidden())
        return false;
    pointer::ScrollBar bar = scrollBar();
    pointer::wheelScroll(bar, notches);
    applyScrollBar(bar);
    return true;
}

} // namespace kestova
