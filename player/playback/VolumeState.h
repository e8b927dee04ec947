#pragma once

#include <QtGlobal>

namespace kestova {

// The volume chosen on the slider and the "r" player's mute state: set at
// start-up, changed by the volume slider and the mute button, read and
// written by channel switching. The program keeps one for the main window.
struct VolumeState
{
    qint16 VolumeLevel = 0; // 0..100
    bool RealMuted = false;
};

} // namespace kestova
