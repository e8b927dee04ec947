#pragma once

// Widgets showing text from outside the program: always as plain text,
// cleaned and bounded as displayText does (platform/DisplayText.h).

#include "platform/DisplayText.h"

#include <QStringView>

class QLabel;
class QMessageBox;
class QWidget;

namespace kestova {

// The longest line that joins a literal and a value (the status line, a
// window title).
inline constexpr qsizetype DisplayLineMaxLength = 2 * DisplayTextMaxLength;
// The longest message a box shows.
inline constexpr qsizetype DisplayMessageMaxLength = 4096;

// The label shows the text as written, never as markup: one line.
void showPlainText(QLabel &label, QStringView text, qsizetype maxLength = DisplayLineMaxLength);

// The window's title: one line, and a "[*]" in it shown as written (Qt
// takes it for the place of the modified mark).
void setPlainWindowTitle(QWidget &window, QStringView title);

// The box's message as written, never as markup, its lines kept.
void setPlainMessage(QMessageBox &box, QStringView text);

} // namespace kestova
