/*
 * Puts PlaybackView's calls onto the main window's widgets: the clock label, the Picture3 progress
 * bar drawn as a blue box from its left edge, the layer widgets of the two players and the
 * sub-channel buttons, indexed from 0. Sizes come from the window's layout model in twips, not
 * from widget geometry. The pointer state is only read, to tell whether the seek bar is being
 * dragged.
 */
#include "mainwindow/TVscreenPlaybackView.h"

#include "widgets/PictureBox.h"
#include "widgets/SkinImage.h"
#include "mainwindow/PointerState.h"
#include "mainwindow/TVscreen.h"
#include "engine/RealControl.h"
#include "platform/PlainTextWidgets.h"
#include "platform/Twips.h"

#include <quorvel/DravoButton.h>

#include <QCoreApplication>
#include <QLabel>

namespace kestova {

namespace {

// The progress colour, Windows colour value 16711680 (0x00BBGGRR): blue.
const QColor ProgressBlue(0, 0, 255);

} // namespace

const TVscreenControls &TVscreenPlaybackView::ui() const { return m_window.controls(); }

// Both carry names from lists and titles from the engine.
void TVscreenPlaybackView::setInfoText(const QString &text) { showPlainText(*ui().info, text); }

void TVscreenPlaybackView::setWindowTitle(const QString &title) { setPlainWindowTitle(m_window, title); }

void TVscreenPlaybackView::setPlayTimeText(const QString &text) { ui().PlayTime->setText(text); }

void TVscreenPlaybackView::clearProgress() { ui().Picture3->Cls(); }

// The fill runs from 0 to xTwips across the bar's full layout height. With a width of 3000 twips,
// an xTwips of 1500 fills half.
void TVscreenPlaybackView::drawProgress(int xTwips)
{
    const float height = m_window.layout().Picture3.rect.Height;
    ui().Picture3->fillBox(0, 0, float(xTwips), height, ProgressBlue);
}

float TVscreenPlaybackView::picture1Width() const { return m_window.layout().Picture1.rect.Width; }

float TVscreenPlaybackView::picture3Width() const { return m_window.layout().Picture3.rect.Width; }

void TVscreenPlaybackView::setTvFitVisible(bool visible) { ui().tv_fit->setVisible(visible); }

void TVscreenPlaybackView::setMaskit2Visible(bool visible) { ui().Maskit2->setVisible(visible); }

void TVscreenPlaybackView::setRealPlayerVisible(bool visible)
{
    QWidget *video = ui().TVPlayer2Video;
    // A window without the second player's video widget ignores the call.
    if (!video)
        return;
    video->setVisible(visible);
    // The "r" player lies over the "m" player's rectangle, under its cover.
    if (visible) {
        video->raise();
        // The cover is raised only when it shares the video's parent, since stacking order only
        // applies among siblings.
        if (ui().Maskit2->parentWidget() == video->parentWidget())
            ui().Maskit2->raise();
    }
}

bool TVscreenPlaybackView::isRealPlayerVisible() const
{
    const QWidget *video = ui().TVPlayer2Video;
    // isHidden reads the widget's own flag, so this is true even while an ancestor is hidden.
    return video && !video->isHidden();
}

void TVscreenPlaybackView::setSubchannelGroupVisible(bool visible)
{
    ui().subchannelgroup->setVisible(visible);
}

// k indexes the subchannel array from 0, as setSubchannelPressed does.
QString TVscreenPlaybackView::subchannelTag(int k) const { return ui().subchannel[std::size_t(k)]->Tag(); }

void TVscreenPlaybackView::setSubchannelTag(int k, const QString &tag) { ui().subchannel[std::size_t(k)]->setTag(tag); }

void TVscreenPlaybackView::setSubchannelToolTip(int k, const QString &toolTip)
{
    ui().subchannel[std::size_t(k)]->setToolTip(toolTip);
}

void TVscreenPlaybackView::setSubchannelVisible(int k, bool visible)
{
    ui().subchannel[std::size_t(k)]->setVisible(visible);
}

void TVscreenPlaybackView::setSubchannelPressed(int k)
{
    // Each button's own back colour is remembered the first time it is seen so that it can be
    // restored later. Pressing 2 and then 5 gives button 2 its stored colour back and button 5 its
    // mouse-down colour.
    for (std::size_t i = 0; i < m_normalBack.size(); ++i) {
        quorvel::DravoButton *button = ui().subchannel[i];
        if (!m_normalBack[i])
            m_normalBack[i] = button->BackColor();
        button->setBackColor(int(i) == k ? button->MouseDownColor() : *m_normalBack[i]);
    }
}

bool TVscreenPlaybackView::isMutedPictureShown() const { return m_window.isMutedPictureShown(); }

bool TVscreenPlaybackView::isSeekDragging() const { return m_pointer.SeekDragging; }

// Lets Qt handle pending events, such as repaints, before the caller continues.
void TVscreenPlaybackView::processPendingEvents() { QCoreApplication::processEvents(); }

} // namespace kestova
