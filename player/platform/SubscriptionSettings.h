#pragma once

#include <QString>

#include <chrono>

namespace kestova {

class SettingsStore;

// How the user's playlist subscriptions are kept up to date, in the settings
// store under "Subscriptions/...": a subscription from the web is taken
// again at start once its copy is older than refreshHours (0: at every
// start).
struct SubscriptionSettings
{
    int refreshHours = 24;

    std::chrono::seconds refreshAge() const { return std::chrono::hours(refreshHours); }

    friend bool operator==(const SubscriptionSettings &, const SubscriptionSettings &) = default;
};

inline const QString RefreshHoursKey = QStringLiteral("Subscriptions/RefreshHours");

// A whole number of hours up to a year; anything else keeps the default.
SubscriptionSettings readSubscriptionSettings(const SettingsStore &store);
// Writes them and pushes them out; false when the store could not.
bool writeSubscriptionSettings(SettingsStore &store, const SubscriptionSettings &settings);

} // namespace kestova
