/*
 * Sets labels, window titles and message boxes to plain text, first cleaned and bounded by
 * displayText or displayLines.
 */
#include "platform/PlainTextWidgets.h"

#include <QLabel>
#include <QMessageBox>
#include <QWidget>

namespace kestova {

void showPlainText(QLabel &label, QStringView text, qsizetype maxLength)
{
    label.setTextFormat(Qt::PlainText);
    label.setText(displayText(text, maxLength));
}

void setPlainWindowTitle(QWidget &window, QStringView title)
{
    QString shown = displayText(title, DisplayLineMaxLength);
    // A pair of placeholders shows one.
    shown.replace(QLatin1String("[*]"), QLatin1String("[*][*]"));
    window.setWindowTitle(shown);
}

void setPlainMessage(QMessageBox &box, QStringView text)
{
    box.setTextFormat(Qt::PlainText);
    // displayLines rather than displayText keeps the message's line breaks, within the
    // 4096-character bound.
    box.setText(displayLines(text, DisplayMessageMaxLength));
}

} // namespace kestova
