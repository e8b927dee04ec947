#pragma once

#include <QtGlobal>

namespace kestova {

// What the pointer widgets of the main window remember while a button is
// held on them: which widget is being dragged or held, and where the list's
// thumb was grabbed. Playback reads SeekDragging (the clock leaves the
// progress bar alone during a drag).
struct PointerState
{
    bool SeekDragging = false;   // the progress bar Picture3
    bool ThumbDragging = false;  // the list's thumb s3
    bool ScrollUpHeld = false;   // the up arrow s1
    bool ScrollDownHeld = false; // the down arrow s2
    bool VolumeDragging = false; // the volume slider vol1/vol2
    qint16 ThumbGrabY = 0;       // twips from the thumb's top to the press
};

} // namespace kestova
