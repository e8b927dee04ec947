#pragma once

#include <QProcessEnvironment>
#include <QString>

namespace kestova {

// Where this system would show a sound output a player could open: the
// environment (sound servers named there) and the places their sockets and
// devices live.
struct SoundPlaces
{
    QProcessEnvironment environment;
    // The user's runtime folder when the environment names none.
    QString runtimeFallback;
    QString home;
    QString deviceFolder = QStringLiteral("/dev/snd");
    QString ossDevice = QStringLiteral("/dev/dsp");
    QString alsaSystemConfig = QStringLiteral("/etc/asound.conf");
};

// This process's environment and the system's places.
SoundPlaces soundPlacesOfThisSystem();

// Whether any sound output is there to be tried: a sound server's socket
// (PulseAudio, PipeWire, JACK) or one named in the environment, a playback
// device of the kernel's (ALSA, OSS), or an ALSA configuration of the
// system's or the user's own (which may send the sound anywhere). Without
// any of them every sound output the player tries fails, and trying them
// one after the other holds back the start of every medium: the player
// goes straight to its silent output instead.
bool soundOutputPresent(const SoundPlaces &places);

} // namespace kestova
