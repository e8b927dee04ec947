#pragma once

class QWidget;

namespace kestova {

// Makes a top-level window stay above other windows, or no longer, in place
// and at its size. The window system is asked to change the state of the
// window that is there: QWidget::setWindowFlag would hide the window and
// make its native window anew, taking the native windows inside it (the
// video's surface) along, and the pointer would leave and come back.
void setWindowStaysOnTop(QWidget &window, bool onTop);

} // namespace kestova
