/*
 * Reads and writes the four playback switches through the settings store, each stored as the text
 * "1" or "0"; a value that is missing or not understood falls back to the default in
 * PlaybackSettings.
 */
#include "platform/PlaybackSettings.h"

#include "platform/SettingsStore.h"

namespace kestova {

namespace {

bool readSwitch(const SettingsStore &store, const QString &key, bool fallback)
{
    const std::optional<QVariant> v = store.value(key);
    if (!v)
        return fallback;
    // Trimmed and lowered first, so " TRUE " reads as true while "yes" falls back.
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
    // A default-built struct supplies each fallback, so the defaults live only in the struct's
    // initialisers.
    const PlaybackSettings defaults;
    PlaybackSettings s;
    s.failOver = readSwitch(store, FailOverKey, defaults.failOver);
    s.reconnect = readSwitch(store, ReconnectKey, defaults.reconnect);
    s.statistics = readSwitch(store, StatisticsKey, defaults.statistics);
    s.preConnect = readSwitch(store, PreConnectKey, defaults.preConnect);
    return s;
}

bool writePlaybackSettings(SettingsStore &store, const PlaybackSettings &settings)
{
    store.setString(FailOverKey, switchText(settings.failOver));
    store.setString(ReconnectKey, switchText(settings.reconnect));
    store.setString(StatisticsKey, switchText(settings.statistics));
    store.setString(PreConnectKey, switchText(settings.preConnect));
    // All four are set before sync, and sync's result is the only failure reported.
    return store.sync();
}

} // namespace kestova
