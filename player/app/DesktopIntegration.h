#pragma once

#include "app/MediaControls.h"

#include <QObject>

namespace kestova {

class MprisService;
class ScreenSaverInhibitor;

// The program on the desktop: its media controls on the session bus (MPRIS)
// and the screen saver kept away while a picture plays, released when
// playback stops or pauses and when the program ends.
class DesktopIntegration : public QObject
{
    Q_OBJECT
public:
    DesktopIntegration(MediaControls::Parts parts, QObject *parent = nullptr);
    ~DesktopIntegration() override;

    MediaControls &controls() { return m_controls; }
    bool mediaPlayerOnBus() const;

private:
    MediaControls m_controls;
    MprisService *m_mpris;
    ScreenSaverInhibitor *m_screenSaver;
};

} // namespace kestova
