/*
 * Turns a drop's MIME data into inputs, and prefers the URL list over plain text when the drop
 * carries both.
 */
#include "mainwindow/DroppedInputs.h"

#include <QMimeData>
#include <QUrl>

namespace kestova {

QStringList droppedInputs(const QMimeData &data)
{
    QStringList inputs;
    if (data.hasUrls()) {
        for (const QUrl &url : data.urls()) {
            if (url.isLocalFile())
                inputs << url.toLocalFile();
            else if (url.isValid() && !url.scheme().isEmpty())
                inputs << url.toString(QUrl::FullyEncoded);
        }
        // Returns here even when no URL qualified, so the drop's text is never consulted.
        return inputs;
    }
    if (data.hasText()) {
        for (const QString &line : data.text().split(u'\n')) {
            const QString text = line.trimmed();
            if (text.contains(QLatin1StringView("://")) || text.startsWith(u'/'))
                inputs << text;
        }
    }
    return inputs;
}

} // namespace kestova
