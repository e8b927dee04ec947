#pragma once

// What the guide window says of where its guides come from: per address,
// whether it is being fetched, what it brought, and in a clear word why it
// brought nothing or stopped early (the cached guide is kept then). Chinese
// on a Chinese system (converted on a Taiwan one), English elsewhere.

#include "online/GuideService.h"

#include "platform/LocaleRule.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QTimeZone>

namespace kestova {

// One line per address, its host first; one line saying there are none
// when there are none.
QStringList guideSourceLines(const QList<GuideSourceState> &sources, const LocaleRule &rule,
                             const QTimeZone &zone);

} // namespace kestova
