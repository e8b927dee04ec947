// Whether a sound output is there to be tried, read from a folder made to
// look like a system with or without one.
#include "platform/SoundOutputPresence.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace kestova;

namespace {

// Describes one system: an optional environment variable, an optional file made under the root,
// whether the runtime folder comes from XDG_RUNTIME_DIR or from the fallback, and the expected
// answer.
struct PresenceCase
{
    const char *name;
    const char *variable;  // set in the environment ("NAME=value"), or empty
    const char *file;      // made under the fixture's root, or empty
    bool runtimeFromEnv;   // XDG_RUNTIME_DIR names the runtime folder
    bool present;
};

class SoundOutputPresence : public ::testing::TestWithParam<PresenceCase>
{
protected:
    QTemporaryDir root;

    // Builds SoundPlaces entirely under the temporary root and starts from an empty environment,
    // so nothing of the machine running the test leaks in. Exactly one runtime folder is offered:
    // xdg through XDG_RUNTIME_DIR, or run as the fallback.
    SoundPlaces places(const PresenceCase &c)
    {
        SoundPlaces p;
        p.environment = QProcessEnvironment();
        if (c.runtimeFromEnv)
            p.environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), root.filePath(QStringLiteral("xdg")));
        else
            p.runtimeFallback = root.filePath(QStringLiteral("run"));
        if (*c.variable) {
            // "PULSE_SERVER=" splits into the name and an empty value, which the
            // EmptyVariableNamesNothing case expects to count as absent.
            const QStringList v = QString::fromLatin1(c.variable).split(QLatin1Char('='));
            p.environment.insert(v[0], v[1]);
        }
        p.home = root.filePath(QStringLiteral("home"));
        p.deviceFolder = root.filePath(QStringLiteral("dev/snd"));
        p.ossDevice = root.filePath(QStringLiteral("dev/dsp"));
        p.alsaSystemConfig = root.filePath(QStringLiteral("etc/asound.conf"));
        for (const char *folder : {"xdg", "run", "home", "dev/snd", "etc"})
            QDir(root.path()).mkpath(QString::fromLatin1(folder));
        // What every machine has whether it plays sound or not.
        QFile(root.filePath(QStringLiteral("dev/snd/controlC0"))).open(QIODevice::WriteOnly);
        // A control device, a capture device whose name ends in c, and a bus socket are made in
        // every case, so the Nothing cases show these alone do not count; a playback device such
        // as pcmC1D3p does.
        QFile(root.filePath(QStringLiteral("dev/snd/pcmC0D0c"))).open(QIODevice::WriteOnly);
        QFile(root.filePath(QStringLiteral("xdg/bus"))).open(QIODevice::WriteOnly);
        // Opening with WriteOnly creates an empty file, which the temporary QFile closes when
        // destroyed.
        if (*c.file) {
            const QString path = root.filePath(QString::fromLatin1(c.file));
            QDir().mkpath(QFileInfo(path).path());
            QFile(path).open(QIODevice::WriteOnly);
        }
        return p;
    }
};

} // namespace

TEST_P(SoundOutputPresence, IsToldFromTheSystemsTraces)
{
    ASSERT_TRUE(root.isValid());
    EXPECT_EQ(soundOutputPresent(places(GetParam())), GetParam().present);
}

// Each case's name becomes the test name suffix. PulseSocketOfAnotherRuntime puts the socket under
// run while XDG_RUNTIME_DIR points at xdg, so only the runtime folder in use is searched.
INSTANTIATE_TEST_SUITE_P(
    Systems, SoundOutputPresence,
    ::testing::Values(
        PresenceCase{"Nothing", "", "", true, false},
        PresenceCase{"NothingNoRuntimeVariable", "", "", false, false},
        PresenceCase{"PulseSocket", "", "xdg/pulse/native", true, true},
        PresenceCase{"PulseSocketInTheUsersRunFolder", "", "run/pulse/native", false, true},
        PresenceCase{"PulseSocketOfAnotherRuntime", "", "run/pulse/native", true, false},
        PresenceCase{"PipeWireSocket", "", "xdg/pipewire-0", true, true},
        PresenceCase{"JackSocket", "", "xdg/jack_default_0_0", true, true},
        PresenceCase{"PulseServerNamed", "PULSE_SERVER=tcp:10.0.0.2", "", true, true},
        PresenceCase{"SdlDriverNamed", "SDL_AUDIODRIVER=alsa", "", true, true},
        PresenceCase{"EmptyVariableNamesNothing", "PULSE_SERVER=", "", true, false},
        PresenceCase{"AlsaPlaybackDevice", "", "dev/snd/pcmC1D3p", true, true},
        PresenceCase{"OssDevice", "", "dev/dsp", true, true},
        PresenceCase{"SystemAlsaConfiguration", "", "etc/asound.conf", true, true},
        PresenceCase{"UsersAlsaConfiguration", "", "home/.asoundrc", true, true}),
    [](const auto &info) { return std::string(info.param.name); });
