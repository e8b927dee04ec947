#pragma once

#include <QString>

namespace kestova {

// What channel switching and the player events do to the main window beyond
// what follows the playback session (status line, title, the pressed
// sub-channel button, the second player's video, the speaker): the clock,
// the progress bar, the layers over the video, the sub-channel buttons'
// tooltips and visibility, and the progress bar's drag.
// TVscreenPlaybackView implements it over the real window; logic tests use a
// recording fake. Geometry is in twips.
class PlaybackView
{
public:
    virtual ~PlaybackView() = default;

    // The clock `PlayTime`.
    virtual void setPlayTimeText(const QString &text) = 0;

    // Progress bar `Picture3`: clear it, or fill it in blue from the left edge
    // to x over its full height.
    virtual void clearProgress() = 0;
    virtual void drawProgress(int xTwips) = 0;
    virtual float picture1Width() const = 0; // the lower control strip
    virtual float picture3Width() const = 0; // the progress bar

    // Layers and commands over the video area.
    virtual void setTvFitVisible(bool visible) = 0;
    virtual void setMaskit2Visible(bool visible) = 0;

    // Sub-channel buttons subchannel(0..15) in `subchannelgroup`.
    virtual void setSubchannelGroupVisible(bool visible) = 0;
    virtual void setSubchannelToolTip(int k, const QString &toolTip) = 0;
    virtual void setSubchannelVisible(int k, bool visible) = 0;

    // The progress bar is being dragged (the clock leaves it alone then).
    virtual bool isSeekDragging() const = 0;

    // Lets pending window messages be processed, so a timer tick or a player
    // event may run in the middle of the caller's work.
    virtual void processPendingEvents() = 0;
};

} // namespace kestova
