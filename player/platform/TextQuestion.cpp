/*
 * Shows a modal QInputDialog titled "Kestova" with current filled in. It returns the entered text,
 * which may be empty, or nullopt when the user cancels.
 */
#include "platform/TextQuestion.h"

#include <QInputDialog>
#include <QLineEdit>

namespace kestova {

std::optional<QString> askText(QWidget *parent, const QString &label, const QString &current)
{
    bool ok = false;
    const QString given =
        QInputDialog::getText(parent, QStringLiteral("Kestova"), label, QLineEdit::Normal, current, &ok);
    if (!ok)
        return std::nullopt;
    return given;
}

} // namespace kestova
