/*
 * Makes the player's video widget on first use, passes medium and picture state on to it where it
 * renders video, and relays its first-frame signal to the registered handler.
 */
#include "engine/MpvVideoOutput.h"

#include "engine/MpvVideoWidget.h"

namespace kestova {

MpvVideoOutput::~MpvVideoOutput()
{
    m_fullScreen.leave();
    // The QPointer is null if a host already deleted the widget, and deleting null does nothing.
    delete m_video.data();
}

QWidget *MpvVideoOutput::widget()
{
    if (!m_video) {
        m_video = makeVideoWidget(m_handle).release();
        if (auto *rendered = qobject_cast<MpvVideoWidget *>(m_video.data()))
            QObject::connect(rendered, &MpvVideoWidget::firstFrame, rendered, [this](quint64 medium) {
                if (m_drawn)
                    m_drawn(medium);
            });
        // Applies a picture state set before the widget existed.
        setPictureShown(m_pictureShown);
    }
    return m_video;
}

void MpvVideoOutput::newMedium(quint64 medium)
{
    if (auto *rendered = qobject_cast<MpvVideoWidget *>(m_video.data()))
        rendered->newMedium(medium);
}

void MpvVideoOutput::setPictureShown(bool shown)
{
    m_pictureShown = shown;
    if (auto *rendered = qobject_cast<MpvVideoWidget *>(m_video.data()))
        rendered->setPictureShown(shown);
}

} // namespace kestova
