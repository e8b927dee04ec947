#pragma once

// The texts of the channel finder (the filter field, the channel menu, the
// favourites strip) by the locale rule: as written on a PRC system,
// converted on a Taiwan system, in English elsewhere.

#include "platform/LocaleRule.h"

#include <QString>

namespace kestova {

struct FinderTexts
{
    QString filterPlaceholder; // the empty filter field
    QString filterToolTip;
    QString addFavourite;      // a channel's menu
    QString removeFavourite;
    QString recent;            // the submenu and the field's drop-down
    QString noRecent;          // ... when nothing was watched yet
    QString restartNote;       // under the language choice
};
FinderTexts finderTexts(const LocaleRule &rule);

} // namespace kestova
