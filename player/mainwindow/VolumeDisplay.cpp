/*
 * Turns a volume level into the boxes that draw it: the level in percent becomes a knob position
 * in twips, from which the green level and blue knob boxes are laid out.
 */
#include "mainwindow/VolumeDisplay.h"

#include <cmath>

namespace kestova {

std::vector<VolumeBox> volumeDisplay(int percent, float vol1Width)
{
    // The knob position is the level's share of the vol1 width, rounded half to even: 25 percent
    // of a width of 10 is 2.5, which gives 2, not 3.
    return volumeDisplayAt(float(std::nearbyint(double(percent) / 100.0 * double(vol1Width))));
}

std::vector<VolumeBox> volumeDisplayAt(float X)
{
    return {
        {VolumeBox::vol1, 0, X, VolumeLevelColour},
        {VolumeBox::vol2, X, X + 10, VolumeKnobColour},
        {VolumeBox::vol1, X, X + 10, VolumeKnobColour},
    };
}

} // namespace kestova
