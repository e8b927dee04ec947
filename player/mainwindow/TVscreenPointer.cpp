/*
 * Adapts the main window to PointerWidgets, which holds the pointer rules. Mouse signals from the
 * progress bar, the scroll arrows, the scroll thumb and both volume pictures are forwarded to it,
 * and wheel events reach it through this object's event filter. This object is also
 * PointerWidgets' view, through private inheritance: it draws the progress fill, changes the
 * scroll bar through a copy of the layout model, runs Timer4 and draws the volume picture. The
 * mute and volume commands are bound to the same widgets. The filter follows channel buttons added
 * to morechannel later, so rebuilt buttons also scroll the list with the wheel.
 */
#include "mainwindow/TVscreenPointer.h"

#include "mainwindow/ChannelListRules.h"

#include "mainwindow/TVscreen.h"
#include "mainwindow/VolumeDisplay.h"
#include "widgets/PictureBox.h"
#include "widgets/SkinImage.h"

#include <QChildEvent>
#include <QLabel>
#include <QTimer>
#include <QWheelEvent>

namespace kestova {

namespace {

// The progress fill, Windows colour value 16711680 (0x00BBGGRR): blue.
const QColor ProgressBlue(0, 0, 255);

} // namespace

TVscreenPointer::TVscreenPointer(TVscreen &window, PointerState &pointer, const LocaleRule &localeRule)
    : QObject(&window)
    , m_window(window)
    , m_widgets(*this, *window.controls().TVPlayer, *window.controls().TVPlayer2, window.session(), pointer,
                localeRule)
{
    wire();
    bindCommands();
}

const TVscreenControls &TVscreenPointer::ui() const
{
    return m_window.controls();
}

void TVscreenPointer::wire()
{
    const TVscreenControls &c = ui();
    // Lambdas capture a pointer to the member, which lives as long as this object, and connecting
    // with this as context drops them along with it.
    PointerWidgets *w = &m_widgets;

    connect(c.Picture3, &PictureBox::MouseDown, this, [w] { w->seekPressed(); });
    // Only the x coordinate of the move is passed on for seeking.
    connect(c.Picture3, &PictureBox::MouseMove, this, [w](int, QPointF at) { w->seekMoved(float(at.x())); });
    connect(c.Picture3, &PictureBox::MouseUp, this, [w] { w->seekReleased(); });

    // The init-capture copies the structured binding's value into each lambda: s1 passes true and
    // s2 false.
    for (const auto &[arrow, up] : {std::pair{c.s1, true}, std::pair{c.s2, false}}) {
        connect(arrow, &SkinImage::MouseDown, this, [w, up = up] { w->arrowPressed(up); });
        connect(arrow, &SkinImage::MouseUp, this, [w, up = up] { w->arrowReleased(up); });
    }
    // Timer4 repeats the scroll while an arrow is held; setScrollTimerRunning starts and stops it.
    connect(c.Timer4, &QTimer::timeout, this, [w] { w->scrollTick(); });

    connect(c.s3, &SkinImage::MouseDown, this, [w](int, QPointF at) { w->thumbPressed(float(at.y())); });
    connect(c.s3, &SkinImage::MouseMove, this, [w](int, QPointF at) { w->thumbMoved(float(at.y())); });
    connect(c.s3, &SkinImage::MouseUp, this, [w] { w->thumbReleased(); });

    // Volume slider: a press on either picture starts the drag.
    for (PictureBox *slider : {c.vol1, c.vol2}) {
        // Moves pass which picture the x was measured in, vol1 or vol2.
        const bool onVol1 = slider == c.vol1;
        connect(slider, &PictureBox::MouseDown, this, [w] { w->volumePressed(); });
        connect(slider, &PictureBox::MouseMove, this,
                [w, onVol1](int, QPointF at) { w->volumeMoved(float(at.x()), onVol1); });
        connect(slider, &PictureBox::MouseUp, this, [w] { w->volumeReleased(); });
        // The sliders are filtered as well, so a wheel over them changes the volume (see
        // eventFilter).
        slider->installEventFilter(this);
    }

    // The wheel over the list, its channel buttons (made and unmade with
    // every catalogue, so they are watched as they are added) and the scroll
    // bar scrolls the list.
    for (QWidget *widget : std::initializer_list<QWidget *>{c.Picture5, c.morechannel, c.s1, c.s2, c.s3, c.s4})
        widget->installEventFilter(this);
    // Buttons already in morechannel are watched here, and later ones through ChildAdded in
    // eventFilter.
    for (QObject *button : c.morechannel->children())
        button->installEventFilter(this);
}

void TVscreenPointer::bindCommands()
{
    using Id = Commands::Id;
    Commands &commands = m_window.commands();
    PointerWidgets *w = &m_widgets;
    commands.bind(Id::Mute, this, [w] { w->toggleMute(); });
    // As the slider's wheel turns a notch.
    commands.bind(Id::VolumeUp, this, [w] { w->stepVolume(+1); });
    commands.bind(Id::VolumeDown, this, [w] { w->stepVolume(-1); });
    commands.bindVolume(this, [w](int level) { w->setVolumeLevel(level); });
}

bool TVscreenPointer::eventFilter(QObject *watched, QEvent *event)
{
    const TVscreenControls &c = ui();
    // A new child of the channel list gets this filter at once, and returning false lets the event
    // go on.
    if (event->type() == QEvent::ChildAdded && watched == c.morechannel) {
        static_cast<QChildEvent *>(event)->child()->installEventFilter(this);
        return false;
    }
    if (event->type() != QEvent::Wheel)
        return QObject::eventFilter(watched, event);
    const int delta = static_cast<QWheelEvent *>(event)->angleDelta().y();
    // A wheel over a slider is always consumed. For example, a notch up (delta 120) over vol2
    // becomes wheelOverVolume(120, false).
    if (watched == c.vol1 || watched == c.vol2) {
        m_widgets.wheelOverVolume(delta, watched == c.vol1);
        return true;
    }
    // Elsewhere the widgets decide whether the wheel was used; when they return false the event
    // reaches the widget it was sent to.
    return m_widgets.wheelOverList(delta);
}

// --- PointerView -----------------------------------------------------------------

void TVscreenPointer::setPlayTimeText(const QString &text)
{
    ui().PlayTime->setText(text);
}

void TVscreenPointer::fillProgress(float x)
{
    // The bar is cleared first so that a smaller x shrinks the fill instead of leaving the old one
    // drawn.
    ui().Picture3->Cls();
    ui().Picture3->fillBox(0, 0, x, m_window.layout().Picture3.rect.Height, ProgressBlue);
}

float TVscreenPointer::picture1Width() const
{
    return m_window.layout().Picture1.rect.Width;
}

float TVscreenPointer::picture3Width() const
{
    return m_window.layout().Picture3.rect.Width;
}

pointer::ScrollBar TVscreenPointer::scrollBar() const
{
    return scrollBarOf(m_window.layout());
}

void TVscreenPointer::setScrollBar(const pointer::ScrollBar &bar)
{
    // The layout is copied, changed and set whole, so setLayout gets the new list and thumb
    // positions together.
    LayoutModel m = m_window.layout();
    applyScrollBar(m, bar);
    m_window.setLayout(m);
}

bool TVscreenPointer::channelListShown() const
{
    // Only the widget's own hidden flag counts; a hidden ancestor does not.
    return !ui().Picture5->isHidden();
}

void TVscreenPointer::setScrollTimerRunning(bool running)
{
    if (running)
        ui().Timer4->start();
    else
        ui().Timer4->stop();
}

void TVscreenPointer::showVolumeAt(float x)
{
    // Both pictures are cleared before the level is drawn across them.
    ui().vol1->Cls();
    ui().vol2->Cls();
    ui().drawVolume(volumeDisplayAt(x));
}

float TVscreenPointer::volumeSliderWidth() const
{
    // The design width of vol1, not the widget's current size.
    return design::Vol1Rect.Width;
}

void TVscreenPointer::setMuteToolTip(const QString &text)
{
    ui().volume->setToolTip(text);
}

} // namespace kestova
