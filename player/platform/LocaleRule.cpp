/*
 * Builds the system's locale rule, pairing its locale with the GbToBig5 converter.
 */
#include "platform/LocaleRule.h"

#include "platform/GB2BIG5.h"

namespace kestova {

LocaleRule LocaleRule::fromSystem()
{
    return LocaleRule{readSystemLocale(), [](const QString &text) { return GbToBig5(text); }};
}

} // namespace kestova
