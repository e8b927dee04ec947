/*
 * A skin picture control that paints up to three layers, in order: a faint accent glow under the
 * pointer, the picture stretched over the whole rectangle, and a dotted focus ring for command
 * images. Hover and focus events only record state and ask for a repaint, and paintEvent reads
 * that state. setCommand also registers the accessibility factory, so command images appear to
 * assistive technology as buttons.
 */
#include "widgets/SkinImage.h"

#include "widgets/Skin.h"
#include "widgets/SkinImageAccessible.h"

#include <QPainter>
#include <QPen>

namespace kestova {

SkinImage::SkinImage(const QString &picture, QWidget *parent)
    : ControlSurface(parent), m_picture(picture)
{
    setAttribute(Qt::WA_Hover);
}

void SkinImage::setPicture(const QString &name)
{
    // An unchanged name returns early and skips the repaint.
    if (name == m_picture)
        return;
    m_picture = name;
    update();
}

void SkinImage::setCommand(bool on)
{
    m_command = on;
    setFocusPolicy(on ? Qt::TabFocus : Qt::NoFocus);
    // The install runs only once per process, so calling it for every command image costs nothing
    // extra; turning command off leaves it installed, because the factory itself returns nullptr
    // for non-command images.
    if (on)
        installSkinImageAccessible();
    update();
}

void SkinImage::paintEvent(QPaintEvent *)
{
    const bool focusRing = m_command && hasFocus();
    // With no picture, no glow and no ring, it returns before a painter is created, so an empty
    // image stays a transparent layer.
    if (m_picture.isEmpty() && !(m_hoverLight && m_hover) && !focusRing)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The glow is drawn only while enabled, at alpha 56 of 255 so the accent stays faint.
    if (m_hoverLight && m_hover && isEnabled()) {
        QColor glow = skin::Accent;
        glow.setAlpha(56);
        painter.setPen(Qt::NoPen);
        painter.setBrush(glow);
        // Insetting by half a pixel puts the antialiased rounded outline on pixel centres, inside
        // the widget.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    }
    if (!m_picture.isEmpty())
        skin::paintPicture(painter, rect(), m_picture);
    if (focusRing) {
        painter.setPen(QPen(skin::Accent, 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    }
}

void SkinImage::focusInEvent(QFocusEvent *event)
{
    // Repaints so the focus ring appears; focusOutEvent repaints to remove it.
    update();
    ControlSurface::focusInEvent(event);
}

void SkinImage::focusOutEvent(QFocusEvent *event)
{
    update();
    ControlSurface::focusOutEvent(event);
}

void SkinImage::enterEvent(QEnterEvent *event)
{
    m_hover = true;
    // The hover state is always recorded, but a repaint is asked for only when the glow depends on
    // it.
    if (m_hoverLight)
        update();
    ControlSurface::enterEvent(event);
}

void SkinImage::leaveEvent(QEvent *event)
{
    m_hover = false;
    if (m_hoverLight)
        update();
    ControlSurface::leaveEvent(event);
}

} // namespace kestova
