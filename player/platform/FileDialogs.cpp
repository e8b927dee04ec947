/*
 * Converts the program's bar-separated filter lists into Qt name filters and shows Qt's own
 * open-file dialog with them.
 */
#include "platform/FileDialogs.h"

#include <QFileDialog>

namespace kestova {

QStringList qtFileFilters(const QString &barSeparatedFilters)
{
    QStringList parts = barSeparatedFilters.split(QLatin1Char('|'));
    // A bar also ends the list.
    if (!parts.isEmpty() && parts.last().isEmpty())
        parts.removeLast();
    QStringList filters;
    // Descriptions sit at even indexes with their patterns after them, and a last description with
    // no patterns is left out. Example: "Video(*.avi;*.mpg)|*.avi;*.mpg|" splits into three parts;
    // the empty last part is dropped, giving "Video(*.avi;*.mpg) (*.avi *.mpg)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts.at(i + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString &pattern : patterns)
            pattern = pattern.trimmed();
        filters << parts.at(i) + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return filters;
}

std::optional<QString> QtFileDialogs::openFile(QWidget *parent, const QString &title,
                                               const QString &barSeparatedFilters)
{
    QFileDialog dialog(parent, title);
    dialog.setObjectName(QStringLiteral("BrwFileDg"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::ReadOnly, false);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    const QStringList filters = qtFileFilters(barSeparatedFilters);
    dialog.setNameFilters(filters);
    if (!filters.isEmpty())
        dialog.selectNameFilter(filters.first());
    // Returns nothing both on cancel and when the dialog was accepted with no file selected.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().first();
}

} // namespace kestova
