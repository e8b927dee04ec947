#pragma once

#include "app/StartForm.h"
#include "app/StartupTrace.h"
#include "catalogue/CatalogueService.h"
#include "mainwindow/PointerState.h"
#include "platform/LocaleRule.h"
#include "playback/PlaybackSession.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace kestova {

class ChannelFinder;
class ChannelNavigator;
class ChannelSourceProber;
class DesktopIntegration;
class ExternalOpen;
class GuideService;
class MessageBoxPresenter;
class MessageBoxQuestion;
class MpvLibraryPreload;
class MpvRealControl;
class MpvWmpControl;
class OpenFile;
class ProgramSubscriptions;
class TVscreenPointer;
class RealControl;
class WmpControl;
class QtFileDialogs;
class QtSettingsStore;
class SourceProbeService;
class HeldConnections;
class TVscreenOnline;
class TVscreenPlayback;
class TVscreenGuide;

// The running program: the settings, the locale rule, the catalogue service
// and the window state the parts share, the two player components, the
// splash and, once the splash's timer has fired, the main window with
// playback wired to it. The members are released in the reverse order of
// their creation, so the main window goes before the players it shows and
// the state its parts refer to.
class KestovaProgram final : public StartupHost
{
public:
    explicit KestovaProgram(const QString &programDirectory);
    ~KestovaProgram() override;

    KestovaProgram(const KestovaProgram &) = delete;
    KestovaProgram &operator=(const KestovaProgram &) = delete;

    // Loads and shows the splash; half a second later it runs the start-up
    // sequence.
    void start();

    // The program's channels and the folder their lists are read from.
    CatalogueService &catalogue() { return m_catalogue; }

    TVscreen &loadMainWindow() override;
    void showMainWindow() override;
    void startupStepDone(const char *step) override;

    // Files and URLs from the command line, opened once the start-up has
    // shown the main window and it has been painted.
    void openWhenStarted(const QStringList &inputs);
    // Media plays as confirmed in the open-media dialog, playlists are
    // offered for import (see ExternalOpen). Drops on the window come here.
    void openInputs(const QStringList &inputs);

    // What tests look at once the start-up has run.
    TVscreen *mainWindow() const { return m_window.get(); }
    // Once the window has been painted.
    GuideService *guideService() const { return m_guideService.get(); }
    TVscreenGuide *guide() const { return m_guide; }
    // The playlist subscriptions, with the window.
    ProgramSubscriptions *subscriptions() const { return m_subscriptions; }
    WmpControl &TVPlayer() const;
    RealControl &TVPlayer2() const;

private:
    // What the main window's first look does not need: the desktop's media
    // controls, libmpv loaded beside the running window, the command line's
    // inputs.
    void startAfterFirstPaint();
    // The programme guide: the service fetching and reading guides in the
    // background, and the window's part that shows them.
    void startGuide();
    // The guide addresses the subscriptions' playlists name, read off the
    // UI thread and handed to the guide service, which then starts.
    void readSubscriptionGuideAddresses();
    // The input in the dialog's text field, confirmed with its option.
    void playAsOpened(const QString &input);

    StartupTrace m_startupTrace; // made first: it times the players and windows
    const LocaleRule m_localeRule;
    // Holds the program directory; the list update may move it to the
    // per-user folder when the program's own folder is read-only.
    CatalogueService m_catalogue;
    PointerState m_pointer;
    QString m_programVersion;
    std::unique_ptr<QtSettingsStore> m_settings;
    std::unique_ptr<QtFileDialogs> m_fileDialogs;
    // Answers kept going for the player that opens their source next (the
    // race's winner); made before the players and gone after them.
    std::unique_ptr<HeldConnections> m_held;
    std::unique_ptr<MpvWmpControl> m_tvPlayer;
    std::unique_ptr<MpvRealControl> m_tvPlayer2;
    // What plays, over the two players; made before anything else follows them.
    std::unique_ptr<PlaybackSession> m_session;
    std::unique_ptr<StartForm> m_startForm;
    // The probes of a channel's sources raced for its start; they outlive
    // the window, whose playback holds the race.
    std::unique_ptr<SourceProbeService> m_probes;
    std::unique_ptr<ChannelSourceProber> m_prober;
    // Made once the window shows; goes after the window, whose guide part
    // looks at it.
    std::unique_ptr<GuideService> m_guideService;
    std::unique_ptr<TVscreen> m_window;
    TVscreenPlayback *m_playback = nullptr;     // a child of m_window
    TVscreenOnline *m_online = nullptr;         // a child of m_window
    ChannelNavigator *m_channels = nullptr;     // a child of m_window
    ChannelFinder *m_finder = nullptr;          // a child of m_window
    TVscreenPointer *m_pointerWidgets = nullptr; // a child of m_window
    DesktopIntegration *m_desktop = nullptr;    // a child of m_window, once painted
    TVscreenGuide *m_guide = nullptr;           // a child of m_window, once painted
    ProgramSubscriptions *m_subscriptions = nullptr; // a child of m_window
    // After the window: the dialog goes first, it starts the window's players.
    std::unique_ptr<OpenFile> m_openFile;
    // Boxes over the window, and what opens inputs from outside with them.
    std::unique_ptr<MessageBoxPresenter> m_messages;
    std::unique_ptr<MessageBoxQuestion> m_questions;
    std::unique_ptr<ExternalOpen> m_externalOpen;
    QStringList m_startInputs;
    std::unique_ptr<MpvLibraryPreload> m_mpvPreload; // its end waits for the loading
};

} // namespace kestova
