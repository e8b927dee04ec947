#pragma once

#include "playback/PlaybackView.h"

namespace kestova {

class TVscreen;
struct TVscreenControls;
struct PointerState;

// PlaybackView over the real main window: its clock, progress bar, layers
// and sub-channel buttons, and the progress bar's drag.
class TVscreenPlaybackView final : public PlaybackView
{
public:
    TVscreenPlaybackView(TVscreen &window, const PointerState &pointer)
        : m_window(window), m_pointer(pointer)
    {
    }

    void setPlayTimeText(const QString &text) override;
    void clearProgress() override;
    void drawProgress(int xTwips) override;
    float picture1Width() const override;
    float picture3Width() const override;
    void setTvFitVisible(bool visible) override;
    void setMaskit2Visible(bool visible) override;
    void setSubchannelGroupVisible(bool visible) override;
    void setSubchannelToolTip(int k, const QString &toolTip) override;
    void setSubchannelVisible(int k, bool visible) override;
    bool isSeekDragging() const override;
    void processPendingEvents() override;

private:
    const TVscreenControls &ui() const;

    TVscreen &m_window;
    const PointerState &m_pointer;
};

} // namespace kestova
