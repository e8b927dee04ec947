/*
 * Gathers this process's environment and the user's folders into SoundPlaces, then checks them for
 * any sound output, returning true at the first sign found. The checks go in order: servers named
 * in the environment, server sockets in the runtime folder, kernel playback devices, then ALSA
 * configuration files. Because the places are passed in, other folders and environments can be
 * checked.
 */
#include "platform/SoundOutputPresence.h"

#include <QDir>
#include <QFileInfo>

#include <unistd.h>

namespace kestova {

SoundPlaces soundPlacesOfThisSystem()
{
    SoundPlaces places;
    places.environment = QProcessEnvironment::systemEnvironment();
    // Built from the real user id, e.g. uid 1000 gives "/run/user/1000".
    places.runtimeFallback = QStringLiteral("/run/user/%1").arg(getuid());
    places.home = QDir::homePath();
    return places;
}

bool soundOutputPresent(const SoundPlaces &places)
{
    const QProcessEnvironment &env = places.environment;
    // A server or device named by the user is theirs to try.
    for (const char *name : {"PULSE_SERVER", "PIPEWIRE_REMOTE", "JACK_DEFAULT_SERVER", "SDL_AUDIODRIVER",
                             "AUDIODEV", "ALSA_CONFIG_PATH"})
        if (!env.value(QLatin1String(name)).isEmpty())
            return true;

    QString runtime = env.value(QStringLiteral("XDG_RUNTIME_DIR"));
    // runtimeFallback may be empty when a caller builds SoundPlaces by hand; the socket checks
    // below are then skipped.
    if (runtime.isEmpty())
        runtime = places.runtimeFallback;
    QStringList sockets{QStringLiteral("pulse/native"), QStringLiteral("pipewire-0")};
    const QString pulseRuntime = env.value(QStringLiteral("PULSE_RUNTIME_PATH"));
    // PULSE_RUNTIME_PATH is checked whether or not any runtime folder is known.
    if (!pulseRuntime.isEmpty() && QFileInfo::exists(pulseRuntime + QStringLiteral("/native")))
        return true;
    if (!runtime.isEmpty()) {
        for (const QString &socket : sockets)
            if (QFileInfo::exists(runtime + QLatin1Char('/') + socket))
                return true;
        // JACK's server sockets: jack_default_0_0 and the like.
        if (!QDir(runtime).entryList({QStringLiteral("jack*")}, QDir::AllEntries | QDir::System).isEmpty())
            return true;
    }
    // The kernel's playback devices: pcmC<card>D<device>p.
    const QStringList devices =
        QDir(places.deviceFolder).entryList({QStringLiteral("pcmC*p")}, QDir::AllEntries | QDir::System);
    // The pattern matches playback nodes such as pcmC0D0p but not capture nodes such as pcmC0D0c.
    if (!devices.isEmpty() || QFileInfo::exists(places.ossDevice))
        return true;
    if (QFileInfo::exists(places.alsaSystemConfig))
        return true;
    // An empty home is skipped so "/.asoundrc" at the root is never taken as the user's file.
    return !places.home.isEmpty() && QFileInfo::exists(places.home + QStringLiteral("/.asoundrc"));
}

} // namespace kestova
