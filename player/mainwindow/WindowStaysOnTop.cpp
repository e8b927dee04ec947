#include "mainwindow/WindowStaysOnTop.h"

#include <QWidget>
#include <QWindow>

namespace kestova {

void setWindowStaysOnTop(QWidget &window, bool onTop)
{
    Qt::WindowFlags flags = window.windowFlags();
    flags.setFlag(Qt::WindowStaysOnTopHint, onTop);
    if (flags == window.windowFlags())
        return;
    // The widget's own record, which a native window made later starts from,
    // and the native window that is there now.
    window.overrideWindowFlags(flags);
    if (QWindow *native = window.windowHandle())
        native->setFlags(flags);
}

} // namespace kestova
