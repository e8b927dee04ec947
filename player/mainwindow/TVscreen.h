#pragma once

// TVscreen: the player's main window. It holds the two player components,
// the channel list, the lower control strip and the update panel, restores
// its size and panel mode from the settings, lays itself out in twips, and
// implements the frame commands (always on top, fit, full screen, the
// open-media dialog, both exits). It shows the catalogue's channels and
// what the playback session says plays: the status line, the title, the
// pressed sub-channel button, the second player's video and the speaker.
// Its buttons run the window's commands; it binds its own frame commands,
// the adapters (TVscreenPlayback, TVscreenPointer, TVscreenOnline, the
// channel history) bind the rest. Its controls are for its TVscreen* files
// and for tests; the other parts of the program see narrow views.

#include "mainwindow/ActivationTexts.h"
#include "mainwindow/ChannelButtonLayout.h"
#include "mainwindow/Commands.h"
#include "mainwindow/PanelLayout.h"
#include "mainwindow/TVscreenControls.h"
#include "mainwindow/VideoCovers.h"
#include "mainwindow/WindowPlacement.h"
#include "platform/LocaleRule.h"

#include <QMargins>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace quorvel { class DravoButton; }

namespace kestova {

class CatalogueService;
class PlaybackSession;
class RealControl;
class SettingsStore;
class WmpControl;

class TVscreen : public QWidget
{
    Q_OBJECT
public:
    // Builds the window and its controls in their designed state; it is not
    // shown. Texts follow the locale rule. The session is over the same two
    // players and outlives the window.
    TVscreen(SettingsStore &settings, WmpControl &TVPlayer, RealControl &TVPlayer2, PlaybackSession &session,
             const LocaleRule &localeRule, QWidget *parent = nullptr);
    ~TVscreen() override;

    // The window's load: placement from the settings (and the expanded panel
    // when it was stored), ArrangeControls, SwitchSkin and PlayTime on top.
    // Starts Timer5.
    void load();

    // The settings store and the playback session the window was made with.
    SettingsStore &settings() const { return m_settings; }
    PlaybackSession &session() const { return m_session; }

    // What the user can do, for the buttons, the keys, the desktop's media
    // controls and the menus.
    Commands &commands() { return m_commands; }

    // The controls of the design: for the TVscreen* adapters and for tests.
    const TVscreenControls &controls() const { return m_ui; }

    // --- Channel catalogue -------------------------------------------------
    // The window shows the catalogue's channels as buttons from now on:
    // built now and again at each change. An unusable catalogue (a tv.zqv
    // that cannot be read) shows no button and hides the panel switch.
    void showCatalogue(const CatalogueService &catalogue);
    // ChangeChannel(0)'s geometry and morechannel's top and height, in twips.
    CatalogueFrame catalogueFrame() const;
    // Replaces the run-time channel buttons ChangeChannel(1..n) with one
    // button per entry inside morechannel; applies the list height; scrolls
    // the list to its top.
    void buildChannelButtons(const CatalogueLayout &layout);
    // Unloads ChangeChannel(1..n).
    void removeChannelButtons();
    // A band of that many twips at the top of the list's viewport that the
    // buttons start under (the channel filter's field stands there).
    void setListHeader(float twips) { m_listHeader = twips; }
    float listHeader() const { return m_listHeader; }
    int channelCount() const { return int(m_channels.size()); }
    // 0 is the hidden design template; 1..channelCount() the channels.
    quorvel::DravoButton *ChangeChannel(int k) const;

    void setSwitchSkinVisible(bool visible);

    // The volume display for a level in percent: green level on vol1, blue
    // knob on vol2 and vol1.
    void showVolumeLevel(int percent);
    // TVPlayer2 takes TVPlayer's rectangle; Maskit2 covers it but for the
    // bottom 300 twips.
    void alignRealPlayerToTVPlayer();

    // Window state of the frame: the layout runs once the window has been
    // activated; tv_open shows the open-media dialog next (else hides it).
    bool layoutEnabled() const { return m_layoutEnabled; }
    bool opensDialogNext() const { return m_openDialogNext; }

    // --- Layout model ----------------------------------------------------------
    // The size-dependent controls as they stand (geometry in twips, the
    // visibility read from the widgets).
    LayoutModel layout() const;
    // Moves, sizes, shows and hides the controls (and sizes the window) as the
    // model says. Code that moves a control by the twips rules (the list's
    // scroll bar, for one) takes layout(), changes it and hands it back here.
    void setLayout(const LayoutModel &model);
    // The panel switch, as a click on SwitchSkin runs it.
    void switchPanel();
    // The layout for the current size, as a resize runs it.
    void arrangeControls();

    // --- Collaborators -------------------------------------------------------------
    // The open-media dialog the tv_open image shows and hides. Until one is
    // set the window uses an empty placeholder window.
    void setOpenFileDialog(QWidget *dialog);
    QWidget *OpenFile() const;
    // The user moved the dialog away: it no longer follows the window
    // (Timer6 stops) until tv_open shows it again.
    void detachOpenFileDialog();
    // Windows that the window's unload closes after itself, in the order
    // registered (About, NoteForm, StartForm).
    void registerWindowToUnload(QWidget *window);
    // Called by both exits (by default the Quorvel library's
    // DllUnregisterServer, resolved at run time).
    void setLibraryUnregister(std::function<void()> unregister);
    // Ends the program (by default the application's event loops exit).
    void setProgramEnd(std::function<void()> end);
    // Sub-channel button index (0..15) drawn pressed, the others not (-1:
    // none); the session's source on picks it unless a paged row does.
    void showSourcePressed(int index);

Q_SIGNALS:
    // The open-media dialog was shown (true) or hidden (false) by tv_open.
    void openDialogToggled(bool shown);
    // The window is being unloaded: the program drops its references to
    // its windows and clears its catalogue after this.
    void unloaded();
    // Files or URLs were dropped on the window (local files as paths).
    void inputsDropped(const QStringList &inputs);
    // The channel buttons were made anew (the catalogue changed).
    void channelButtonsBuilt();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void wireControls();
    void bindFrameCommands();
    void applyDesignedTexts();
    void setControlText(const QString &control, TextProperty property, const QString &text);

    void activate();
    void rebuildChannelButtons();
    // What follows the playback session.
    void followSession();
    void showSecondPlayer(bool shown);
    // A stored or default size larger than the screen's available area is
    // reduced until the window with its frame fits, the panel kept.
    void fitToScreen(const QMargins &frame);
    void fitToScreenOnceShown();
    void resizeRule();
    void swithTopWindowClicked();
    void fitClicked();
    void fullScreenClicked();
    void refreshIdleScreen();
    void openImagePressed();
    void placeOpenDialog();
    // What both exits do: timers off, window hidden, placement saved,
    // player stopped, open-media dialog closed.
    void shutDown();
    void exitByCloseButton();
    void stopTimers();
    void savePlacement();
    void stopPlayer();

    // The widgets the layout model places, each with its entry in the model.
    std::vector<std::pair<QWidget *, ControlGeometry *>> layoutBindings(LayoutModel &m) const;
    void applyGeometry();
    void resizeToModel();
    QPointF clientOriginTwips() const;

    SettingsStore &m_settings;
    WmpControl &m_tvPlayer;
    RealControl &m_tvPlayer2;
    PlaybackSession &m_session;
    const LocaleRule m_rule;
    std::function<void()> m_unregisterLibrary;
    std::function<void()> m_endProgram;
    Commands m_commands;
    TVscreenControls m_ui;

    bool m_layoutEnabled = false;
    bool m_openDialogNext = true;
    // Geometry of the size-dependent controls in twips; their visibility
    // lives in the widgets.
    LayoutModel m_geometry;
    // The client size this window asked for itself; the resize it causes
    // does not run the layout.
    std::optional<QSize> m_requestedSize;
    // The size the load chose, before it was fitted to the screen; kept
    // until the window is up and its frame known.
    std::optional<TwipsSize> m_unfittedSize;
    std::optional<TwipsSize> m_loadedSize; // ... and what it became
    bool m_exiting = false;

    std::vector<quorvel::DravoButton *> m_channels; // ChangeChannel(1..n), owned by morechannel
    float m_listHeader = 0;
    std::array<std::optional<uint>, 16> m_subchannelFace; // each sub-channel button's own face colour
    QPointer<const CatalogueService> m_catalogue;
    QMetaObject::Connection m_catalogueChanges;
    QPointer<QWidget> m_openFile;
    mutable std::unique_ptr<QWidget> m_placeholderDialog; // made on first use
    std::vector<QPointer<QWidget>> m_windowsToUnload;
    // Each player's picture is told which of the window's controls lie
    // over it; the empty screen lets it through while a picture plays.
    std::vector<std::unique_ptr<VideoCovers>> m_videoCovers;
};

} // namespace kestova
