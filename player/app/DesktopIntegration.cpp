/*
 * Owns the media controls plus an MPRIS service and a screen-saver inhibitor; each change of the
 * controls sets the inhibition from whether video is playing.
 */
#include "app/DesktopIntegration.h"

#include "app/MprisService.h"
#include "platform/ScreenSaverInhibitor.h"

namespace kestova {

DesktopIntegration::DesktopIntegration(MediaControls::Parts parts, QObject *parent)
    : QObject(parent)
    , m_controls(parts)
    , m_mpris(new MprisService(m_controls, this))
    , m_screenSaver(new ScreenSaverInhibitor(QStringLiteral("Kestova"), this))
{
    connect(&m_controls, &MediaControls::changed, this,
            [this] { m_screenSaver->setInhibited(m_controls.videoPlaying()); });
}

// Deleted here rather than left to QObject's child cleanup, which would run only after m_controls
// is already destroyed.
DesktopIntegration::~DesktopIntegration()
{
    // Before the controls: the service reads them to the end.
    delete m_mpris;
    delete m_screenSaver;
}

bool DesktopIntegration::mediaPlayerOnBus() const
{
    return m_mpris->isRegistered();
}

} // namespace kestova
