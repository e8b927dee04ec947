/*
 * Decides whether typed input names a local file. A drive-letter prefix from a fixed list counts
 * at once, while an absolute path or a file: URL counts only if the given existence check finds
 * the file.
 */
#include "playback/OpenMediaRules.h"

#include <QUrl>

namespace kestova {

bool isLocalMediaFile(const QString &input, const std::function<bool(const QString &)> &fileExists)
{
    static const char *const Drives[] = {"c:", "d:", "e:", "f:", "g:", "h:", "i:",
                                         "j:", "k:", "l:", "m:", "n:", "z:"};
    const QString head = input.left(2).toLower();
    for (const char *drive : Drives) {
        if (head == QLatin1String(drive))
            return true;
    }
    // Without an existence check, only the drive prefixes count.
    if (!fileExists)
        return false;
    if (input.startsWith(QLatin1Char('/')))
        return fileExists(input);
    if (input.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
        const QUrl url(input);
        return url.isLocalFile() && fileExists(url.toLocalFile());
    }
    return false;
}

} // namespace kestova
