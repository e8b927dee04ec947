/*
 * Gives a path or URL a media letter by prefix and suffix rules run one after another over the
 * whole text.
 */
#include "catalogue/MediaTypeRules.h"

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

} // namespace kestova
