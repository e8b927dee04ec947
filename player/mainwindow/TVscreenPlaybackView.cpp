#include "mainwindow/TVscreenPlaybackView.h"

#include "widgets/PictureBox.h"
#include "widgets/SkinImage.h"
#include "mainwindow/PointerState.h"
#include "mainwindow/TVscreen.h"
#include "engine/RealControl.h"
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

void TVscreenPlaybackView::setPlayTimeText(const QString &text) { ui().PlayTime->setText(text); }

void TVscreenPlaybackView::clearProgress() { ui().Picture3->Cls(); }

void TVscreenPlaybackView::drawProgress(int xTwips)
{
    const float height = m_window.layout().Picture3.rect.Height;
    ui().Picture3->fillBox(0, 0, float(xTwips), height, ProgressBlue);
}

float TVscreenPlaybackView::picture1Width() const { return m_window.layout().Picture1.rect.Width; }

float TVscreenPlaybackView::picture3Width() const { return m_window.layout().Picture3.rect.Width; }

void TVscreenPlaybackView::setTvFitVisible(bool visible) { ui().tv_fit->setVisible(visible); }

void TVscreenPlaybackView::setMaskit2Visible(bool visible) { ui().Maskit2->setVisible(visible); }

void TVscreenPlaybackView::setSubchannelGroupVisible(bool visible)
{
    ui().subchannelgroup->setVisible(visible);
}

void TVscreenPlaybackView::setSubchannelToolTip(int k, const QString &toolTip)
{
    ui().subchannel[std::size_t(k)]->setToolTip(toolTip);
}

void TVscreenPlaybackView::setSubchannelVisible(int k, bool visible)
{
    ui().subchannel[std::size_t(k)]->setVisible(visible);
}

bool TVscreenPlaybackView::isSeekDragging() const { return m_pointer.SeekDragging; }

void TVscreenPlaybackView::processPendingEvents() { QCoreApplication::processEvents(); }

} // namespace kestova
