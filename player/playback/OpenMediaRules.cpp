#include "playback/OpenMediaRules.h"

#include <QUrl>

#include <initializer_list>

namespace kestova {

namespace {

bool anyOf(const QString &part, std::initializer_list<const char *> texts)
{
    for (const char *text : texts) {
        if (part == QLatin1String(text))
            return true;
    }
    return false;
}

} // namespace

QString classifyMediaType(const QString &input)
{
    const QString t = input.toLower();
    const auto first = [&t](int n) { return t.left(n); };
    const auto last = [&t](int n) { return t.right(n); };

    QString type;
    if (anyOf(first(4), {"mmsu", "mmst"}))
        type = QStringLiteral("m");
    if (first(4) == QLatin1String("rtsp"))
        type = QStringLiteral("r");
    if (anyOf(last(4), {".avi", ".mpg", ".swf"}))
        type = QStringLiteral("m");
    if (anyOf(last(4), {".ram", ".smi"}))
        type = QStringLiteral("r");
    if (first(3) == QLatin1String("mms"))
        type = QStringLiteral("m");
    if (last(5) == QLatin1String(".mpeg"))
        type = QStringLiteral("m");
    if (anyOf(last(5), {".smil", ".rmvb"}))
        type = QStringLiteral("r");
    if (anyOf(last(3), {".rm", ".ra"}))
        type = QStringLiteral("r");
    return type;
}

bool isLocalMediaFile(const QString &input, const std::function<bool(const QString &)> &fileExists)
{
    static const char *const Drives[] = {"c:", "d:", "e:", "f:", "g:", "h:", "i:",
                                         "j:", "k:", "l:", "m:", "n:", "z:"};
    const QString head = input.left(2).toLower();
    for (const char *drive : Drives) {
        if (head == QLatin1String(drive))
            return true;
    }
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
