#include "app/KestovaProgram.h"

#include "engine/HeldConnections.h"
#include "engine/MpvHandleManager.h"
#include "engine/MpvLibraryPreload.h"
#include "engine/MpvRealControl.h"
#include "engine/MpvWmpControl.h"
#include "online/GuideService.h"
#include "mainwindow/OpenFile.h"
#include "mainwindow/TVscreenPointer.h"
#include "mainwindow/TVscreenPreConnect.h"
#include "mainwindow/TVscreen.h"
#include "mainwindow/AboutWindow.h"
#include "mainwindow/ChannelFinder.h"
#include "mainwindow/ChannelMemory.h"
#include "mainwindow/ChannelNavigator.h"
#include "mainwindow/KeyboardShortcuts.h"
#include "mainwindow/NoteForm.h"
#include "mainwindow/TVscreenGuide.h"
#include "mainwindow/TVscreenOnline.h"
#include "mainwindow/TVscreenPlayback.h"
#include "app/ChannelSourceProber.h"
#include "app/PreConnectHolds.h"
#include "app/DesktopIntegration.h"
#include "engine/SourceProbe.h"
#include "playback/LastGoodSources.h"
#include "app/ExternalOpen.h"
#include "app/FirstPaint.h"
#include "app/ProgramSubscriptions.h"
#include "catalogue/M3uPlaylist.h"
#include "catalogue/SubscriptionStore.h"
#include "platform/MessageBoxPresenter.h"
#include "platform/MessageBoxQuestion.h"
#include "platform/ProgramDirectory.h"
#include "platform/FileDialogs.h"
#include "platform/InterfaceLanguage.h"
#include "platform/SettingsStore.h"
#include "catalogue/SubscriptionStore.h"

#include <QApplication>
#include <QIcon>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QThreadPool>
#include <QTimer>

namespace kestova {

namespace {

// A main window that is not painted by then (kept minimised) gets what
// waits for its first paint all the same.
constexpr int LatestAfterShowMs = 1000;
// The program's icon comes before the start-up sequence's windows, painted
// splash or not.
constexpr int IconLatestMs = 400;

// Each player reads an answer held for the source it loads.
MpvEngineConfig playerConfig(HeldConnections &held)
{
    MpvEngineConfig config;
    config.held = &held;
    return config;
}

} // namespace

KestovaProgram::KestovaProgram(const QString &programDirectory)
    // The user's language choice, else the system's rule.
    : m_localeRule(effectiveLocaleRule(LocaleRule::fromSystem(), readInterfaceLanguage(QtSettingsStore())))
    , m_catalogue(programDirectory, userDataDirectory(), m_localeRule)
    , m_settings(std::make_unique<QtSettingsStore>())
    , m_fileDialogs(std::make_unique<QtFileDialogs>())
    , m_held(std::make_unique<HeldConnections>())
    , m_tvPlayer(std::make_unique<MpvWmpControl>(playerConfig(*m_held)))
    , m_tvPlayer2(std::make_unique<MpvRealControl>(playerConfig(*m_held)))
    , m_session(std::make_unique<PlaybackSession>(*m_tvPlayer, *m_tvPlayer2))
{
    m_startupTrace.mark("players made");
    // Channel lists may name clips relative to the program directory, which
    // an update may move.
    const auto followProgramDirectory = [this] {
        m_tvPlayer->setBaseDirectory(m_catalogue.programDirectory());
        m_tvPlayer2->setBaseDirectory(m_catalogue.programDirectory());
    };
    followProgramDirectory();
    QObject::connect(&m_catalogue, &CatalogueService::changed, &m_catalogue, followProgramDirectory);
    m_startForm = std::make_unique<StartForm>(*this, *m_settings, *m_tvPlayer, *m_tvPlayer2,
                                              StartupTargets{m_catalogue, *m_session, m_programVersion},
                                              m_localeRule);
}

KestovaProgram::~KestovaProgram() = default;

void KestovaProgram::start()
{
    afterFirstPaint(
        *m_startForm,
        [this](bool painted) {
            if (painted)
                m_startupTrace.mark("splash painted");
            // The program's icon, drawn from its SVG at every size the window
            // system keeps, held up the splash's first paint by milliseconds:
            // the splash shows none (a splash has no place in a task bar), the
            // windows after it do.
            QApplication::setWindowIcon(QIcon(QStringLiteral(":/skin/kestova.svg")));
            // Whether video can be drawn through OpenGL is settled now, while
            // the splash waits for its timer, not when the main window makes
            // its video widgets: the check loads the graphics driver, tens of
            // milliseconds the main window's first paint need not wait for.
            openGlAvailable();
            m_startupTrace.mark("OpenGL checked");
        },
        IconLatestMs);
    m_startForm->load();
    m_startForm->show();
    m_startupTrace.mark("splash shown");
}

TVscreen &KestovaProgram::loadMainWindow()
{
    if (m_window)
        return *m_window;
    m_startupTrace.mark("start-up sequence");
    m_window = std::make_unique<TVscreen>(*m_settings, *m_tvPlayer, *m_tvPlayer2, *m_session, m_localeRule);
    m_window->registerWindowToUnload(m_startForm.get());
    QObject::connect(m_window.get(), &TVscreen::unloaded, m_window.get(), [this] { m_catalogue.setCatalogue({}); });
    m_startupTrace.mark("main window made");
    m_window->load();
    m_startupTrace.mark("main window laid out");
    m_playback = new TVscreenPlayback(*m_window, m_catalogue, m_pointer, m_localeRule);
    SourceProbeConfig probes;
    probes.baseDirectory = m_catalogue.programDirectory();
    probes.held = m_held.get();
    m_probes = std::make_unique<SourceProbeService>(probes);
    m_prober = std::make_unique<ChannelSourceProber>(*m_probes);
    m_playback->raceSources(*m_prober, LastGoodSources::defaultFilePath());
    // With its choice on, the channel under the pointer is asked for before
    // the click, and the player takes the held answer at the click.
    new TVscreenPreConnect(*m_window, *m_playback, m_catalogue, preConnectHolds(*m_held));
    m_pointerWidgets = new TVscreenPointer(*m_window, m_pointer, m_localeRule);
    m_channels = new ChannelNavigator(m_catalogue, *m_session, m_window->commands(), m_window.get());
    new KeyboardShortcuts(*m_window, m_window->commands(), *m_channels, *m_session);
    m_finder = new ChannelFinder(*m_window, m_catalogue, *m_channels, m_localeRule, &m_playback->menu().menu());
    // The open-media dialog is loaded hidden with the window.
    m_openFile = std::make_unique<OpenFile>(m_playback->playback().openMedia(), *m_fileDialogs, m_localeRule);
    m_window->setOpenFileDialog(m_openFile.get());
    QObject::connect(m_openFile.get(), &OpenFile::detached, m_window.get(), &TVscreen::detachOpenFileDialog);

    m_online = new TVscreenOnline(*m_window, m_localeRule, m_catalogue, m_programVersion);

    m_messages = std::make_unique<MessageBoxPresenter>(m_window.get());
    m_questions = std::make_unique<MessageBoxQuestion>(m_window.get(), m_localeRule);
    m_externalOpen = std::make_unique<ExternalOpen>(m_localeRule, *m_questions, *m_messages, m_catalogue,
                                                    [this](const QString &input) { playAsOpened(input); });
    // Playlists handed over become subscriptions, which the channel list's
    // menu shows in the maker's catalogue's place.
    m_subscriptions = new ProgramSubscriptions({*m_window, m_catalogue, *m_session, *m_settings, *m_questions,
                                                *m_externalOpen},
                                               m_localeRule, SubscriptionStore::defaultFolder());
    // A playlist named in the open-media dialog is handled as one handed
    // over (an HLS stream's own comes back to the dialog and plays).
    m_openFile->setPlaylistHandler([this](const QString &input) {
        if (!hasPlaylistExtension(input))
            return false;
        QTimer::singleShot(0, m_window.get(), [this, input] { openInputs({input}); });
        return true;
    });
    // After the drop has ended, so the dragging program is not kept waiting.
    QObject::connect(m_window.get(), &TVscreen::inputsDropped, m_window.get(),
                     [this](const QStringList &inputs) { openInputs(inputs); }, Qt::QueuedConnection);
    return *m_window;
}

void KestovaProgram::openWhenStarted(const QStringList &inputs)
{
    m_startInputs += inputs;
}

void KestovaProgram::openInputs(const QStringList &inputs)
{
    if (m_externalOpen && !inputs.isEmpty())
        m_externalOpen->open(inputs);
}

void KestovaProgram::startGuide()
{
    m_guideService = std::make_unique<GuideService>(*m_settings);
    m_guide = new TVscreenGuide(*m_window, *m_guideService, m_catalogue, {*m_tvPlayer, *m_tvPlayer2}, m_localeRule,
                                m_playback ? &m_playback->menu().menu() : nullptr);
    // One right click on a channel button, one menu: the finder's, with the
    // guide's entry.
    if (m_finder)
        m_guide->offerIn(m_finder->channelMenu());
    // The user's addresses are read from the settings by the service; it
    // starts once the subscriptions' are read too (so what is cached is read
    // once, with every address), and takes them again when the lists change.
    readSubscriptionGuideAddresses();
    QObject::connect(&m_catalogue, &CatalogueService::changed, m_guideService.get(),
                     [this] { readSubscriptionGuideAddresses(); });
    m_startupTrace.mark("guide started");
}

void KestovaProgram::readSubscriptionGuideAddresses()
{
    // The answer goes through the application object, which outlives the
    // global pool's tasks; the service may be gone by then.
    QThreadPool::globalInstance()->start(
        [service = QPointer<GuideService>(m_guideService.get()), folder = SubscriptionStore::defaultFolder()]() mutable {
            SubscriptionStore store(folder);
            store.load();
            QMetaObject::invokeMethod(qApp, [service = std::move(service), addresses = store.guideAddresses()] {
                if (!service)
                    return;
                service->setSubscriptionAddresses(addresses);
                service->start(); // nothing when started already
            });
        });
}

void KestovaProgram::playAsOpened(const QString &input)
{
    // Through the dialog's own confirmation, so the desktop's controls learn
    // the title as they do for a typed input.
    m_openFile->openInput(input);
}

WmpControl &KestovaProgram::TVPlayer() const
{
    return *m_tvPlayer;
}

RealControl &KestovaProgram::TVPlayer2() const
{
    return *m_tvPlayer2;
}

void KestovaProgram::startupStepDone(const char *step)
{
    m_startupTrace.mark(step);
}

void KestovaProgram::showMainWindow()
{
    // One watch for the trace and the rest, so the trace's mark comes first.
    afterFirstPaint(
        *m_window,
        [this](bool painted) {
            if (painted)
                m_startupTrace.mark("main window painted");
            startAfterFirstPaint();
        },
        LatestAfterShowMs);
    m_window->show();
    m_window->activateWindow();
    m_window->raise();
    m_startupTrace.mark("main window shown");
}

void KestovaProgram::startAfterFirstPaint()
{
    // The desktop's media controls, and no screen saver while a picture plays.
    m_desktop = new DesktopIntegration({*m_window, m_window->commands(), m_catalogue, *m_session}, m_window.get());
    m_startupTrace.mark("desktop integration");

    m_mpvPreload = std::make_unique<MpvLibraryPreload>();
    QObject::connect(m_mpvPreload.get(), &MpvLibraryPreload::finished, m_window.get(),
                     [this](bool loaded) { m_startupTrace.mark(loaded ? "libmpv loaded" : "libmpv not loaded"); });
    m_mpvPreload->start();

    // The kept sound and the last channel, when the user chose them; inputs
    // handed over start after it and win.
    m_finder->memory().restoreAtStart();

    startGuide();

    // Subscriptions from the web that are due are taken again meanwhile.
    m_subscriptions->startAfterFirstPaint();

    // The start-up's handler has long returned; the media controls see
    // what the inputs start.
    if (!m_startInputs.isEmpty())
        openInputs(std::exchange(m_startInputs, {}));
}

} // namespace kestova
