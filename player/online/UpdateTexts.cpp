/*
 * Picks an update text for the locale: nothing off Chinese systems, otherwise the rule's
 * conversion, leaving a leading "-->" untouched.
 */
#include "online/UpdateTexts.h"

namespace kestova::updatetexts {

std::optional<QString> localeText(const LocaleRule &rule, const QString &text)
{
    if (!rule.isChinese())
        return std::nullopt;
    if (text.startsWith(LinePrefix))
        return LinePrefix + rule.convert(text.sliced(LinePrefix.size()));
    return rule.convert(text);
}

} // namespace kestova::updatetexts
