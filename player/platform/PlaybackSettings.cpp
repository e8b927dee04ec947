#include "platform/PlaybackSettings.h"

#include "platform/SettingsStore.h"

namespace kestova {

namespace {

bool readSwitch(const SettingsStore &store, const QString &key, bool fallback)
{
    const std::optional<QVariant> v = store.value(key);
    if (!v)
        return fallback;
    const QString text = v->toString().trimmed().toLower();
    if (text == QLatin1String("1") || text == QLatin1String("true"))
        return true;
    if (text == QLatin1String("0") || text == QLatin1String("false"))
        return false;
    return fallback; // edited by hand into something else
}

QString switchText(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

PlaybackSettings readPlaybackSettings(const SettingsStore &store)
{
    const PlaybackSettings defaults;
    PlaybackSettings s;
    s.FailOver = readSwitch(store, FailOverKey, defaults.FailOver);
    s.Reconnect = readSwitch(store, ReconnectKey, defaults.Reconnect);
    s.Statistics = readSwitch(store, StatisticsKey, defaults.Statistics);
    return s;
}

bool writePlaybackSettings(SettingsStore &store, const PlaybackSettings &settings)
{
    store.setString(FailOverKey, switchText(settings.FailOver));
    store.setString(ReconnectKey, switchText(settings.Reconnect));
    store.setString(StatisticsKey, switchText(settings.Statistics));
    return store.sync();
}

} // namespace kestova
