#pragma once

#include <QLabel>

namespace kestova {

// A label that works as a link: drawn in the skin's accent colour and
// underlined, with the pointing hand over it; a left press and release over
// it raise Click.
class LinkLabel : public QLabel
{
    Q_OBJECT
public:
    explicit LinkLabel(QWidget *parent = nullptr);

Q_SIGNALS:
    void Click();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool m_pressed = false;
};

} // namespace kestova
