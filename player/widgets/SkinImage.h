#pragma once

#include "widgets/ControlSurface.h"

namespace kestova {

// An image control: shows one skin picture over its whole rectangle and
// raises pointer events. Command images light up under the pointer.
class SkinImage : public ControlSurface
{
    Q_OBJECT
public:
    explicit SkinImage(const QString &picture = {}, QWidget *parent = nullptr);

    // The skin picture's name ("speak", "tv_play"); empty shows nothing, so
    // the control is a transparent layer that still takes the pointer.
    QString picture() const { return m_picture; }
    void setPicture(const QString &name);

    void setHoverLight(bool on) { m_hoverLight = on; }

    // A command image (tv_play, the speaker...): Tab reaches it and a ring
    // shows it has the focus, and assistive technology sees a push button,
    // named by its accessible name or else its tooltip, whose press action
    // clicks it (SkinImageAccessible).
    void setCommand(bool on);
    bool isCommand() const { return m_command; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QString m_picture;
    bool m_hoverLight = false;
    bool m_hover = false;
    bool m_command = false;
};

} // namespace kestova
