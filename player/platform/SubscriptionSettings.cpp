/*
 * Reads and writes the subscription refresh period under RefreshHoursKey. A bad stored value
 * leaves the default in place.
 */
#include "platform/SubscriptionSettings.h"

#include "platform/SettingsStore.h"

namespace kestova {

namespace {

// 8784 hours, the hours in a leap year.
constexpr int MaxRefreshHours = 366 * 24;

} // namespace

SubscriptionSettings readSubscriptionSettings(const SettingsStore &store)
{
    SubscriptionSettings settings;
    if (const std::optional<QVariant> v = store.value(RefreshHoursKey)) {
        bool number = false;
        // Going through text reads both a stored number and hand-written text. For example, " 48 "
        // gives 48, while "1.5", "-3" or "9000" keep 24.
        const int hours = v->toString().trimmed().toInt(&number);
        if (number && hours >= 0 && hours <= MaxRefreshHours)
            settings.refreshHours = hours;
    }
    return settings;
}

bool writeSubscriptionSettings(SettingsStore &store, const SubscriptionSettings &settings)
{
    store.setString(RefreshHoursKey, QString::number(settings.refreshHours));
    return store.sync();
}

} // namespace kestova
