#include "engine/MpvVideoOutput.h"

#include "engine/MpvVideoWidget.h"

namespace kestova {

MpvVideoOutput::~MpvVideoOutput()
{
    m_fullScreen.leave();
    delete m_video.data();
}

QWidget *MpvVideoOutput::widget()
{
    if (!m_video)
        m_video = makeVideoWidget(m_handle).release();
    return m_video;
}

} // namespace kestova
