/*
 * Builds the About version line from fixed text around two versions, and a mailto link from an
 * address.
 */
#include "mainwindow/AboutTexts.h"

namespace kestova {

QString aboutVersionLine(const QString &programVersion, const QString &listVersion)
{
    return QStringLiteral("版本：") + programVersion + QStringLiteral(" ［节目单：") + listVersion
        + QStringLiteral("］");
}

QUrl contactMailUrl(const QString &address)
{
    return QUrl(QStringLiteral("mailto:") + address);
}

} // namespace kestova
