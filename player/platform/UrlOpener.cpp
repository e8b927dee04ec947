/*
 * Decides which addresses may go to the desktop's handler and opens only those, reporting whether
 * the address passed the check.
 */
#include "platform/UrlOpener.h"

#include <QDesktopServices>

namespace kestova {

bool isOpenableUrl(const QUrl &url)
{
    if (!url.isValid())
        return false;
    // Lower-cased so that "HTTP" passes like "http".
    const QString scheme = url.scheme().toLower();
    // A mailto address has no host; its recipient is the path, so an empty path is refused.
    if (scheme == QLatin1String("mailto"))
        return !url.path().isEmpty();
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty();
}

bool DesktopUrlOpener::openUrl(const QUrl &url)
{
    if (!isOpenableUrl(url))
        return false;
    // Its result is ignored, so true means only that the address passed.
    QDesktopServices::openUrl(url);
    return true;
}

} // namespace kestova
