#pragma once

#include "playback/PlaybackView.h"

#include <array>
#include <optional>

namespace kestova {

class TVscreen;
struct TVscreenControls;
struct PointerState;

// PlaybackView over the real main window: its labels, progress bar, layers,
// sub-channel buttons and window state.
class TVscreenPlaybackView final : public PlaybackView
{
public:
    TVscreenPlaybackView(TVscreen &window, const PointerState &pointer)
        : m_window(window), m_pointer(pointer)
    {
    }

    void setInfoText(const QString &text) override;
    void setWindowTitle(const QString &title) override;
    void setPlayTimeText(const QString &text) override;
    void clearProgress() override;
    void drawProgress(int xTwips) override;
    float picture1Width() const override;
    float picture3Width() const override;
    void setTvFitVisible(bool visible) override;
    void setMaskit2Visible(bool visible) override;
    void setRealPlayerVisible(bool visible) override;
    bool isRealPlayerVisible() const override;
    void setSubchannelGroupVisible(bool visible) override;
    QString subchannelTag(int k) const override;
    void setSubchannelTag(int k, const QString &tag) override;
    void setSubchannelToolTip(int k, const QString &toolTip) override;
    void setSubchannelVisible(int k, bool visible) override;
    // Drawn in its mouse-down colour as long as its source is on.
    void setSubchannelPressed(int k) override;
    bool isMutedPictureShown() const override;
    bool isSeekDragging() const override;
    void processPendingEvents() override;

private:
    const TVscreenControls &ui() const;

    TVscreen &m_window;
    const PointerState &m_pointer;
    std::array<std::optional<uint>, 16> m_normalBack; // each button's own face colour
};

} // namespace kestova
