/*
 * A QLabel drawn as a link, whose Click fires only for a left press and release that both land on
 * it.
 */
#include "widgets/LinkLabel.h"

#include "widgets/Skin.h"

#include <QMouseEvent>

namespace kestova {

LinkLabel::LinkLabel(QWidget *parent) : QLabel(parent)
{
    setCursor(Qt::PointingHandCursor);
    QPalette p = palette();
    p.setColor(QPalette::WindowText, skin::Accent);
    setPalette(p);
    QFont f = font();
    f.setUnderline(true);
    setFont(f);
    // Plain text, so a name is never read as markup.
    setTextFormat(Qt::PlainText);
}

void LinkLabel::mousePressEvent(QMouseEvent *event)
{
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void LinkLabel::mouseReleaseEvent(QMouseEvent *event)
{
    // A release outside the label cancels the click.
    const bool click = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    event->accept();
    if (click)
        Q_EMIT Click();
}

} // namespace kestova
