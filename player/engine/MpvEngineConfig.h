#pragma once

#include <QPointer>
#include <QString>

namespace kestova {

class HeldConnections;

// How a player's libmpv handle is set up; fixed before the handle exists.
struct MpvEngineConfig
{
    enum class Video {
        Auto, // render through OpenGL where a GL context can be had, else none
        None, // decode and drop video (vo=null)
    };
    Video video = Video::Auto;
    QString audioOutput;             // mpv "ao"; empty: libmpv's default
    // How long a server may keep a connection without a byte before the
    // source fails: long enough for a slow live server, short enough that a
    // dead one is reported while the user still waits.
    double networkTimeoutSeconds = 10;
    // Probe network sources briefly, so live streams start fast.
    bool shortNetworkProbe = true;
    // The libmpv file to load with the first handle; empty: the system's
    // (see MpvLibrary).
    QString library;
    // The program's held answers: a load of an address one is held for
    // reads it instead of asking the server again. None: every load opens.
    QPointer<HeldConnections> held;
};

} // namespace kestova
