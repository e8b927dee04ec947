// DravoButton under the pointer and the keyboard: hover, press and
// auto-repeat, leave detection, double clicks, keys, focus and the access key.
#include "DravoButtonPrivate.h"

#include "EventCodes.h"

#include <quorvel/DisplayText.h>

#include <QApplication>
#include <QEnterEvent>
#include <QCursor>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QShortcutEvent>
#include <QToolTip>

namespace quorvel {

bool DravoButton::hoverState() const { return d->mHover; }
int DravoButton::pressedButton() const { return d->mButton; }
bool DravoButton::repeating() const { return d->mRepeat; }
bool DravoButton::focusShown() const { return d->mHasFocus; }
bool DravoButton::leaveSeen() const { return d->mLeaveSeen; }

void DravoButtonPrivate::pointerMoved(int button, int shift, float x, float y)
{
    if (mButton == 0 && userMode() && !mHover) {
        const QPointer<DravoButton> alive(q);
        Q_EMIT q->MouseEnter();
        if (!alive)
            return;
        mSubClass->trackMouseLeave(q);
        mHover = true;
        repaintFace();
    }
    Q_EMIT q->MouseMove(button, shift, x, y);
}

void DravoButtonPrivate::buttonPressed(int button, int shift, float x, float y)
{
    mButton = button;
    if (button == 1 && !mRepeat)
        repaintFace();
    const QPointer<DravoButton> alive(q);
    Q_EMIT q->MouseDown(button, shift, x, y);
    if (alive)
        m_pressTimer.start(DravoButton::kPressIntervalMs, q);
}

void DravoButtonPrivate::buttonReleased(int button, int shift, float x, float y)
{
    mButton = 0;
    if (!mHover)
        return;
    m_pressTimer.stop();
    mHover = false;
    repaintFace();
    mRepeat = false;
    const QPointer<DravoButton> alive(q);
    Q_EMIT q->MouseUp(button, shift, x, y);
    if (alive && button == 1)
        Q_EMIT q->Click();
}

// The window system reports a pointer move when a press's implicit capture
// ends: a button released with the pointer still over it lights up again at
// once, and the second click of a double click finds it under the pointer.
void DravoButtonPrivate::captureReleased()
{
    if (QGuiApplication::mouseButtons() != Qt::NoButton || !q->isVisible() || !q->isEnabled())
        return;
    const QPoint global = QCursor::pos();
    if (QApplication::widgetAt(global) != q)
        return;
    const QPointF local = q->mapFromGlobal(QPointF(global));
    QMouseEvent move(QEvent::MouseMove, local, QPointF(global), Qt::NoButton, Qt::NoButton,
                     QGuiApplication::keyboardModifiers());
    QCoreApplication::sendEvent(q, &move);
}

// Qt reports a pointer that arrives without moving (a menu or message box
// that covered the button went away, the pointer came back to the pixel
// where it left the window) with an Enter and no move, because it drops a
// move to the position it knows already. The window system reports a move
// there, and the button takes the arrival for that first move: without it
// the button would not be in its hover state, and the release that follows
// would raise neither MouseUp nor Click.
void DravoButtonPrivate::pointerArrived(const QEnterEvent &event)
{
    if (mHover || !q->isEnabled() || !q->rect().contains(event.position().toPoint()))
        return;
    QMouseEvent move(QEvent::MouseMove, event.position(), event.globalPosition(), Qt::NoButton,
                     QGuiApplication::mouseButtons(), QGuiApplication::keyboardModifiers());
    const QPointer<DravoButton> alive(q);
    QCoreApplication::sendEvent(q, &move);
    if (alive)
        m_arrival = QPoint(int(wholePixel(event.position().x())), int(wholePixel(event.position().y())));
}

bool DravoButtonPrivate::isArrivalRepeat(const QMouseEvent &move)
{
    if (!m_arrival)
        return false;
    const QPoint at(int(wholePixel(move.position().x())), int(wholePixel(move.position().y())));
    const bool same = at == *m_arrival;
    m_arrival.reset();
    return same;
}

void DravoButton::mousePressEvent(QMouseEvent *event)
{
    d->m_arrival.reset();
    const int button = buttonCode(event->button());
    if (button == 0)
        return;
    d->buttonPressed(button, shiftBits(event->modifiers()), wholePixel(event->position().x()),
                     wholePixel(event->position().y()));
}

void DravoButton::mouseReleaseEvent(QMouseEvent *event)
{
    const int button = buttonCode(event->button());
    if (button == 0)
        return;
    const QPointer<DravoButton> alive(this);
    d->buttonReleased(button, shiftBits(event->modifiers()), wholePixel(event->position().x()),
                      wholePixel(event->position().y()));
    if (alive && event->buttons() == Qt::NoButton)
        d->captureReleased();
}

void DravoButton::mouseMoveEvent(QMouseEvent *event)
{
    if (d->isArrivalRepeat(*event))
        return;
    d->pointerMoved(buttonBits(event->buttons()), shiftBits(event->modifiers()),
                    wholePixel(event->position().x()), wholePixel(event->position().y()));
}

void DravoButton::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The hook hands double clicks on as second presses; one that still
    // arrives here is not a press of this control.
    event->accept();
}

void DravoButton::keyPressEvent(QKeyEvent *event)
{
    const QPointer<DravoButton> alive(this);
    Q_EMIT KeyDown(event->key(), shiftBits(event->modifiers()));
    if (alive && !event->text().isEmpty())
        Q_EMIT KeyPress(int(event->text().at(0).unicode()));
    event->accept();
}

void DravoButton::keyReleaseEvent(QKeyEvent *event)
{
    Q_EMIT KeyUp(event->key(), shiftBits(event->modifiers()));
    event->accept();
}

void DravoButton::focusInEvent(QFocusEvent *event)
{
    if (!d->mHover && d->m_properties.ShowFocus && d->m_properties.Appearance == btXPplus) {
        d->mHasFocus = true;
        d->repaintFace();
    }
    QWidget::focusInEvent(event);
}

void DravoButton::focusOutEvent(QFocusEvent *event)
{
    if (!d->mHover && d->m_properties.ShowFocus && d->m_properties.Appearance == btXPplus) {
        d->mHasFocus = false;
        d->repaintFace();
    }
    QWidget::focusOutEvent(event);
}

bool DravoButton::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::Enter: {
        const QPointer<DravoButton> alive(this);
        const bool handled = QWidget::event(event);
        if (alive)
            d->pointerArrived(*static_cast<QEnterEvent *>(event));
        return handled;
    }
    case QEvent::Leave:
        d->m_arrival.reset();
        break;
    default:
        break;
    }
    if (event->type() == QEvent::Shortcut) {
        const auto *se = static_cast<QShortcutEvent *>(event);
        if (d->m_shortcutId != 0 && se->shortcutId() == d->m_shortcutId) {
            Q_EMIT Click();
            return true;
        }
    }
    if (event->type() == QEvent::ToolTip) {
        // A host puts names from anywhere into the tooltip: they are shown
        // as written, never taken for markup.
        const QString tip = plainToolTip(toolTip());
        if (tip.isEmpty()) {
            event->ignore();
            return true;
        }
        QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(), tip, this, {}, toolTipDuration());
        return true;
    }
    return QWidget::event(event);
}

// Message-level handling: the press timer, leave notifications and double
// clicks, which the widget's event handlers don't see in this form.
void DravoButtonPrivate::mSubClass_NewMessage(QWidget *hWnd, WindowMessage &message, bool &Cancel)
{
    Q_UNUSED(Cancel);
    if (hWnd != q)
        return;
    switch (message.uMsg) {
    case Msg::Timer: {
        if (!m_pressTimer.isActive() || message.wParam != quintptr(m_pressTimer.timerId()))
            return;
        if (QApplication::widgetAt(QCursor::pos()) == q) {
            switch (mButton) {
            case 1: message.uMsg = Msg::LButtonDown; break;
            case 4: message.uMsg = Msg::MButtonDown; break;
            case 2: message.uMsg = Msg::RButtonDown; break;
            default: break;
            }
            mRepeat = true;
            if (message.uMsg != Msg::Timer) {
                // A press at (0, 0) without Shift or Ctrl.
                message.wParam = 1;
                message.lParam = 0;
            }
            return;
        }
        m_pressTimer.stop();
        mHover = false;
        repaintFace();
        const QPointer<DravoButton> alive(q);
        Q_EMIT q->MouseLeave();
        if (!alive)
            return;
        mLeaveSeen = true;
        mRepeat = false;
        return;
    }
    case Msg::LButtonDblClk: message.uMsg = Msg::LButtonDown; return;
    case Msg::RButtonDblClk: message.uMsg = Msg::RButtonDown; return;
    case Msg::MButtonDblClk: message.uMsg = Msg::MButtonDown; return;
    case Msg::MouseLeave:
        if (mLeaveSeen) {
            mLeaveSeen = false;
            return;
        }
        mHover = false;
        repaintFace();
        mRepeat = false;
        Q_EMIT q->MouseLeave();
        return;
    default:
        return;
    }
}

} // namespace quorvel
