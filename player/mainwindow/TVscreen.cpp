#include "mainwindow/TVscreen.h"

#include <QPointer>

#include "mainwindow/ActivationTexts.h"
#include "catalogue/CatalogueService.h"
#include "playback/PlaybackSession.h"
#include "mainwindow/DroppedInputs.h"
#include "mainwindow/OpenDialogPlacement.h"
#include "widgets/ElidedName.h"
#include "widgets/PictureBox.h"
#include "widgets/ScreenLayer.h"
#include "widgets/Skin.h"
#include "widgets/SkinImage.h"
#include "mainwindow/TopMostToggle.h"
#include "mainwindow/WindowStaysOnTop.h"
#include "mainwindow/VolumeDisplay.h"
#include "mainwindow/WindowPlacement.h"
#include "platform/DisplayText.h"
#include "platform/PlainTextWidgets.h"
#include "platform/QuorvelLibrary.h"
#include "engine/RealControl.h"
#include "platform/SettingsStore.h"
#include "platform/Twips.h"
#include "engine/WmpControl.h"

#include <quorvel/DravoButton.h>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScreen>
#include <QTimer>

namespace kestova {

namespace {

constexpr int PlayingState = 3;

// The frame a window manager usually draws around a window (a title bar and
// thin borders), for sizes decided before the window is framed.
const QMargins EstimatedFrame(4, 30, 4, 4);

void setVisibleIfChanged(QWidget *w, bool visible)
{
    if (w && w->isHidden() == visible)
        w->setVisible(visible);
}

} // namespace

TVscreen::TVscreen(SettingsStore &settings, WmpControl &TVPlayer, RealControl &TVPlayer2, PlaybackSession &session,
                   const LocaleRule &localeRule, QWidget *parent)
    : QWidget(parent), m_settings(settings), m_tvPlayer(TVPlayer), m_tvPlayer2(TVPlayer2), m_session(session),
      m_rule(localeRule), m_unregisterLibrary(&callQuorvelUnregister),
      m_endProgram([] { QCoreApplication::exit(0); })
{
    setObjectName(QStringLiteral("TVscreen"));
    // Files and URLs dropped anywhere on the window, its video included.
    setAcceptDrops(true);
    m_ui.setupUi(*this, m_tvPlayer, m_tvPlayer2);
    applyDesignedTexts();
    wireControls();
    followSession();
    applyGeometry();
    resizeToModel();
    m_requestedSize.reset();
    const auto seeThrough = [this](const QWidget &sibling) {
        return &sibling == m_ui.Maskit && !m_ui.Maskit->idle();
    };
    for (QWidget *video : {m_ui.TVPlayerVideo, m_ui.TVPlayer2Video})
        if (video)
            m_videoCovers.push_back(std::make_unique<VideoCovers>(*video, seeThrough));
}

TVscreen::~TVscreen()
{
    m_ui.releaseVideo(*this);
    // The parts that watch the window's controls (playback, pointer, finder,
    // guide...) go while the window is whole: the widget's own destructor
    // hides it and moves the focus, and those events would otherwise reach
    // their event filters through a window already half gone.
    QList<QPointer<QObject>> parts;
    for (QObject *child : children())
        if (!child->isWidgetType())
            parts.append(child);
    for (const QPointer<QObject> &part : parts)
        delete part.data();
}

// --- Texts and wiring ----------------------------------------------------------

void TVscreen::applyDesignedTexts()
{
    for (const ActivationText &t : activationTexts())
        setControlText(t.control, t.property, t.designed);
    m_ui.PlayTime->setText(QStringLiteral("00:00"));
    m_ui.Label1->setText(QStringLiteral("+"));
    m_ui.SwitchSkin->setCaption(QStringLiteral(">>"));
    m_ui.SwithTopWindow->setCaption(QStringLiteral("∴"));
    m_ui.Update_Prompt_Title->setText(QStringLiteral("升级提示："));
}

void TVscreen::setControlText(const QString &control, TextProperty property, const QString &text)
{
    QWidget *w = m_ui.byName(control, *this);
    if (!w)
        return;
    if (property == TextProperty::ToolTip)
        w->setToolTip(text);
    else if (w == this)
        setWindowTitle(text);
    else if (auto *button = qobject_cast<quorvel::DravoButton *>(w))
        button->setCaption(text);
    else if (auto *label = qobject_cast<QLabel *>(w))
        label->setText(text);
}

void TVscreen::wireControls()
{
    using Id = Commands::Id;
    bindFrameCommands();
    const auto command = [this](Id id) { return [this, id] { m_commands.run(id); }; };
    connect(m_ui.SwitchSkin, &quorvel::DravoButton::Click, this, command(Id::PanelSwitch));
    connect(m_ui.SwithTopWindow, &quorvel::DravoButton::Click, this, &TVscreen::swithTopWindowClicked);
    connect(m_ui.tv_fit, &SkinImage::Click, this, command(Id::Fit));
    connect(m_ui.tv_fullscreen, &SkinImage::Click, this, command(Id::FullScreen));
    connect(m_ui.Maskit, &ScreenLayer::DblClick, this, [this] {
        if (m_tvPlayer.playState() == PlayingState)
            m_tvPlayer.setFullScreen(true);
    });
    connect(m_ui.Maskit2, &PictureBox::DblClick, this, [this] { m_tvPlayer2.SetFullScreen(); });
    // Without its cover the "r" player's picture takes the double click.
    if (m_ui.TVPlayer2Video)
        m_ui.TVPlayer2Video->installEventFilter(this);
    connect(m_ui.tv_open, &SkinImage::MouseDown, this, command(Id::Open));
    connect(m_ui.Timer6, &QTimer::timeout, this, [this] {
        placeOpenDialog();
        QCoreApplication::processEvents();
    });
    connect(m_ui.tv_close, &SkinImage::Click, this, command(Id::Exit));
    connect(m_ui.tv_play, &SkinImage::Click, this, command(Id::Play));
    connect(m_ui.tv_stop, &SkinImage::Click, this, command(Id::Stop));
    connect(m_ui.volume, &SkinImage::Click, this, command(Id::Mute));
    connect(m_ui.help, &SkinImage::Click, this, command(Id::About));
    connect(m_ui.Update_Tvlist, &SkinImage::Click, this, command(Id::Update));
    for (int i = 0; i < 16; ++i)
        connect(m_ui.subchannel[std::size_t(i)], &quorvel::DravoButton::Click, this,
                [this, i] { m_commands.selectSource(i); });

    // The empty-screen look follows the "m" player's state.
    connect(&m_tvPlayer, &WmpControl::StatusChange, this, &TVscreen::refreshIdleScreen);
}

void TVscreen::bindFrameCommands()
{
    using Id = Commands::Id;
    m_commands.bind(Id::PanelSwitch, this, [this] { switchPanel(); });
    m_commands.bind(Id::Fit, this, [this] { fitClicked(); });
    m_commands.bind(Id::FullScreen, this, [this] { fullScreenClicked(); });
    m_commands.bind(Id::Open, this, [this] { openImagePressed(); });
    m_commands.bind(Id::Exit, this, [this] { exitByCloseButton(); });
}

// --- What plays ------------------------------------------------------------------

void TVscreen::followSession()
{
    // Both carry names from lists and titles from the engine: plain text.
    connect(&m_session, &PlaybackSession::statusTextChanged, m_ui.info,
            [this](const QString &text) { showPlainText(*m_ui.info, text); });
    connect(&m_session, &PlaybackSession::titleChanged, this,
            [this](const QString &title) { setPlainWindowTitle(*this, title); });
    connect(&m_session, &PlaybackSession::playerChanged, this,
            [this](PlayerInUse player) { showSecondPlayer(player == PlayerInUse::Second); });
    connect(&m_session, &PlaybackSession::currentSourceChanged, this, &TVscreen::showSourcePressed);
    connect(&m_session, &PlaybackSession::mutedChanged, this,
            [this](bool muted) { m_ui.volume->setPicture(muted ? m_ui.mute->picture() : m_ui.speak->picture()); });
    showSecondPlayer(m_session.secondInUse());
    showSourcePressed(m_session.currentSource());
}

void TVscreen::showSecondPlayer(bool shown)
{
    QWidget *video = m_ui.TVPlayer2Video;
    if (!video)
        return;
    video->setVisible(shown);
    // The "r" player lies over the "m" player's rectangle, under its cover.
    if (shown) {
        video->raise();
        if (m_ui.Maskit2->parentWidget() == video->parentWidget())
            m_ui.Maskit2->raise();
    }
}

void TVscreen::showSourcePressed(int index)
{
    // Drawn in its mouse-down colour as long as its source is on.
    for (std::size_t i = 0; i < m_subchannelFace.size(); ++i) {
        quorvel::DravoButton *button = m_ui.subchannel[i];
        if (!m_subchannelFace[i])
            m_subchannelFace[i] = button->BackColor();
        button->setBackColor(int(i) == index ? button->MouseDownColor() : *m_subchannelFace[i]);
    }
}

// --- Geometry ------------------------------------------------------------------

std::vector<std::pair<QWidget *, ControlGeometry *>> TVscreen::layoutBindings(LayoutModel &m) const
{
    return {
        {m_tvPlayer.videoWidget(), &m.TVPlayer},
        {m_ui.Maskit, &m.Maskit},
        {m_tvPlayer2.videoWidget(), &m.TVPlayer2},
        {m_ui.Maskit2, &m.Maskit2},
        {m_ui.Picture1, &m.Picture1},
        {m_ui.Picture3, &m.Picture3},
        {m_ui.morechannel, &m.morechannel},
        {m_ui.Picture5, &m.Picture5},
        {m_ui.bar[0], &m.bar[0]},
        {m_ui.bar[1], &m.bar[1]},
        {m_ui.bar[2], &m.bar[2]},
        {m_ui.LoveChannelGroup, &m.LoveChannelGroup},
        {m_ui.subchannelgroup, &m.subchannelgroup},
        {m_ui.SwitchSkin, &m.SwitchSkin},
        {m_ui.SwithTopWindow, &m.SwithTopWindow},
        {m_ui.s1, &m.s1},
        {m_ui.s2, &m.s2},
        {m_ui.s3, &m.s3},
        {m_ui.s4, &m.s4},
        {m_ui.Update_Prompt_Box, &m.Update_Prompt_Box},
    };
}

LayoutModel TVscreen::layout() const
{
    LayoutModel m = m_geometry;
    for (const auto &[widget, geometry] : layoutBindings(m))
        geometry->visible = widget && !widget->isHidden();
    m.switchSkin.tag = m_ui.SwitchSkin->Tag();
    m.switchSkin.caption = m_ui.SwitchSkin->Caption();
    m.switchSkin.toolTip = m_ui.SwitchSkin->toolTip();
    return m;
}

void TVscreen::setLayout(const LayoutModel &model)
{
    m_geometry = model;
    for (const auto &[widget, geometry] : layoutBindings(m_geometry))
        setVisibleIfChanged(widget, geometry->visible);
    if (m_ui.SwitchSkin->Tag() != model.switchSkin.tag)
        m_ui.SwitchSkin->setTag(model.switchSkin.tag);
    if (m_ui.SwitchSkin->Caption() != model.switchSkin.caption)
        m_ui.SwitchSkin->setCaption(model.switchSkin.caption);
    m_ui.SwitchSkin->setToolTip(model.switchSkin.toolTip);
    resizeToModel();
    applyGeometry();
}

void TVscreen::applyGeometry()
{
    for (const auto &[widget, geometry] : layoutBindings(m_geometry)) {
        if (!widget)
            continue;
        TwipsRect rect = geometry->rect;
        // morechannel's rules are in the window's coordinates; it lives
        // inside the viewport Picture5.
        if (widget == m_ui.morechannel) {
            rect.Left -= m_geometry.Picture5.rect.Left;
            rect.Top -= m_geometry.Picture5.rect.Top;
        }
        QRect pixels = edgesToPixels(rect);
        // The idle screen lies over TVPlayer's whole picture: its rectangle
        // ends 15 twips short of the video's right edge, where the last
        // frame would otherwise stay visible.
        if (widget == m_ui.Maskit)
            pixels = pixels.united(edgesToPixels(m_geometry.TVPlayer.rect));
        widget->setGeometry(pixels);
    }
}

void TVscreen::resizeToModel()
{
    const QSize wanted(twipsToPixels(m_geometry.W), twipsToPixels(m_geometry.H));
    if (wanted == size())
        return;
    m_requestedSize = wanted;
    resize(wanted);
}

QPointF TVscreen::clientOriginTwips() const
{
    const QPoint origin = mapToGlobal(QPoint(0, 0));
    return {pixelsToTwips(origin.x()), pixelsToTwips(origin.y())};
}

// --- Load, activation, resize -----------------------------------------------

void TVscreen::load()
{
    m_layoutEnabled = false;
    const StoredPlacement placement = readPlacement(m_settings);
    LayoutModel m = layout();
    m.W = placement.width;
    m.H = placement.height;
    setLayout(m);
    if (placement.expanded)
        switchPanel(); // exactly as a click on SwitchSkin
    m_layoutEnabled = false; // the first activation enables the layout
    // A size too large for the screen is reduced now with a frame of the
    // usual size, and once more when the window is up and its frame known.
    m_unfittedSize = TwipsSize{m_geometry.W, m_geometry.H};
    fitToScreen(EstimatedFrame);
    m_loadedSize = TwipsSize{m_geometry.W, m_geometry.H};
    arrangeControls();
    m_ui.SwitchSkin->raise();
    m_ui.PlayTime->raise();
    m_ui.Timer5->start();
}

void TVscreen::arrangeControls()
{
    LayoutModel m = layout();
    if (ArrangeControls(m)) {
        setLayout(m);
        m_ui.bar[2]->raise();
    }
}

void TVscreen::switchPanel()
{
    m_layoutEnabled = false;
    LayoutModel m = layout();
    SwitchPanel(m, m_rule);
    setLayout(m);
    m_layoutEnabled = true;
}

bool TVscreen::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_ui.TVPlayer2Video && event->type() == QEvent::MouseButtonDblClick && !isFullScreen()
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        m_tvPlayer2.SetFullScreen();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

bool TVscreen::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate)
        activate();
    return QWidget::event(event);
}

void TVscreen::fitToScreen(const QMargins &frame)
{
    const QScreen *on = screen();
    if (!on || !m_unfittedSize)
        return;
    // Sized since the load (a panel switch, the user): that size is fitted,
    // else the load's own choice.
    const TwipsSize now{m_geometry.W, m_geometry.H};
    const TwipsSize wanted = !m_loadedSize || now == *m_loadedSize ? *m_unfittedSize : now;
    const QRect available = on->availableGeometry();
    const TwipsSize fitted = kestova::fitToScreen(
        wanted, {pixelsToTwips(available.width()), pixelsToTwips(available.height())},
        {pixelsToTwips(frame.left() + frame.right()), pixelsToTwips(frame.top() + frame.bottom())},
        m_geometry.ext());
    if (fitted == now)
        return;
    // Only the window's size changes: the stored values stay as they are
    // until the window is closed.
    LayoutModel m = layout();
    m.W = fitted.width;
    m.H = fitted.height;
    setLayout(m);
    arrangeControls();
}

void TVscreen::fitToScreenOnceShown()
{
    if (!m_unfittedSize || isFullScreen() || isMaximized())
        return;
    const QRect frame = frameGeometry();
    const QRect client = geometry();
    fitToScreen(QMargins(client.left() - frame.left(), client.top() - frame.top(),
                         frame.right() - client.right(), frame.bottom() - client.bottom()));
    m_unfittedSize.reset();
    m_loadedSize.reset();
    // Where the window manager left part of the window off the screen, it
    // comes inside.
    if (const QScreen *on = screen()) {
        const QRect available = on->availableGeometry();
        const QRect now = frameGeometry();
        if (!available.contains(now) && now.width() <= available.width() && now.height() <= available.height()) {
            move(std::clamp(now.left(), available.left(), available.right() + 1 - now.width()),
                 std::clamp(now.top(), available.top(), available.bottom() + 1 - now.height()));
        }
    }
}

void TVscreen::activate()
{
    m_layoutEnabled = true;
    // The first activation comes once the window manager has framed the
    // window: its frame is known now.
    if (m_unfittedSize)
        fitToScreenOnceShown();
    m_tvPlayer2.SetActivated(true);
    if (m_rule.isTaiwan()) {
        for (const ActivationText &t : activationTexts())
            setControlText(t.control, t.property, m_rule.convert(t.activation));
    }
    m_openDialogNext = true;
}

void TVscreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A video shown full screen covers the window; the layout and the size
    // it keeps stay as they were, to come back when full screen ends.
    if (isFullScreen())
        return;
    const QSize now = event->size();
    // The model keeps its exact twips while the pixel size is the one it
    // maps to (6875 twips stay 6875, not the 6870 of 458 pixels).
    if (twipsToPixels(m_geometry.W) != now.width())
        m_geometry.W = pixelsToTwips(now.width());
    if (twipsToPixels(m_geometry.H) != now.height())
        m_geometry.H = pixelsToTwips(now.height());
    const bool requested = m_requestedSize && *m_requestedSize == now;
    m_requestedSize.reset();
    if (!requested)
        resizeRule();
}

void TVscreen::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        resizeRule();
}

void TVscreen::resizeRule()
{
    if (isMinimized() || isFullScreen() || !m_layoutEnabled)
        return;
    setVisibleIfChanged(m_ui.SwitchSkin, !isMaximized());
    arrangeControls();
}

// --- Commands ------------------------------------------------------------------

void TVscreen::swithTopWindowClicked()
{
    const auto face = kestova::toggleTopMost(m_ui.SwithTopWindow->Tag(), m_rule);
    if (!face)
        return;
    setWindowStaysOnTop(*this, face->topMost);
    m_ui.SwithTopWindow->setTag(face->tag);
    m_ui.SwithTopWindow->setCaption(face->caption);
    if (face->toolTip)
        m_ui.SwithTopWindow->setToolTip(*face->toolTip);
}

void TVscreen::fitClicked()
{
    if (m_tvPlayer.playState() == PlayingState)
        m_tvPlayer.setStretchToFit(!m_tvPlayer.stretchToFit());
}

void TVscreen::fullScreenClicked()
{
    // Again while a picture is full screen: back to the window.
    if (isFullScreen()) {
        showNormal();
        return;
    }
    if (m_tvPlayer.playState() == PlayingState)
        m_tvPlayer.setFullScreen(true);
    if (m_tvPlayer2.GetPlayState() == PlayingState)
        m_tvPlayer2.SetFullScreen();
}

void TVscreen::refreshIdleScreen()
{
    // Paused (2), playing (3) and scanning (4, 5) show a picture.
    const int state = m_tvPlayer.playState();
    m_ui.Maskit->setIdle(state < 2 || state > 5);
    for (const auto &covers : m_videoCovers)
        covers->refresh();
}

// --- Open-media dialog ---------------------------------------------------------

void TVscreen::setOpenFileDialog(QWidget *dialog)
{
    m_openFile = dialog;
    if (dialog)
        m_placeholderDialog.reset();
}

void TVscreen::detachOpenFileDialog()
{
    m_ui.Timer6->stop();
}

QWidget *TVscreen::OpenFile() const
{
    if (m_openFile)
        return m_openFile;
    if (!m_placeholderDialog) {
        m_placeholderDialog = std::make_unique<QWidget>(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint);
        m_placeholderDialog->setObjectName(QStringLiteral("OpenFile"));
        m_placeholderDialog->resize(300, 120);
    }
    return m_placeholderDialog.get();
}

void TVscreen::openImagePressed()
{
    QWidget *dialog = OpenFile();
    if (m_openDialogNext) {
        placeOpenDialog();
        dialog->show();
        m_ui.Timer6->start();
        Q_EMIT openDialogToggled(true);
    } else {
        dialog->hide();
        m_ui.Timer6->stop();
        Q_EMIT openDialogToggled(false);
    }
    m_openDialogNext = !m_openDialogNext;
}

void TVscreen::placeOpenDialog()
{
    QWidget *dialog = OpenFile();
    const TwipsRect openImage{design::CommandLeft[0], design::CommandImage.Top, design::CommandImage.Width, design::CommandImage.Height};
    const float dialogHeight = pixelsToTwips(dialog->frameGeometry().height());
    const QPointF at = openDialogPosition(clientOriginTwips(), m_geometry.Picture1.rect, openImage, dialogHeight);
    dialog->move(twipsToPixels(float(at.x())), twipsToPixels(float(at.y())));
}

// --- Channel catalogue -----------------------------------------------------------

void TVscreen::showCatalogue(const CatalogueService &catalogue)
{
    disconnect(m_catalogueChanges);
    m_catalogue = &catalogue;
    m_catalogueChanges = connect(&catalogue, &CatalogueService::changed, this, &TVscreen::rebuildChannelButtons);
    rebuildChannelButtons();
}

void TVscreen::rebuildChannelButtons()
{
    if (!m_catalogue)
        return;
    if (!m_catalogue->usable()) {
        removeChannelButtons();
        setSwitchSkinVisible(false);
        return;
    }
    buildChannelButtons(layoutChannelButtons(m_catalogue->catalogue().channels(), m_rule, catalogueFrame()));
}

CatalogueFrame TVscreen::catalogueFrame() const
{
    CatalogueFrame frame;
    frame.templateButton = design::ChannelTemplate;
    frame.morechannelTop = m_geometry.morechannel.rect.Top + m_listHeader;
    frame.morechannelHeight = m_geometry.morechannel.rect.Height;
    return frame;
}

void TVscreen::removeChannelButtons()
{
    // Buttons are deleted later: one of them may be running its click.
    for (quorvel::DravoButton *button : m_channels) {
        button->hide();
        button->deleteLater();
    }
    m_channels.clear();
}

void TVscreen::buildChannelButtons(const CatalogueLayout &catalogue)
{
    removeChannelButtons();
    m_channels.reserve(catalogue.buttons.size());
    for (const ChannelButtonEntry &entry : catalogue.buttons) {
        auto *button = new quorvel::DravoButton(m_ui.morechannel);
        skin::styleButton(*button, skin::ButtonRole::Channel);
        button->setGeometry(edgesToPixels(entry.geometry));
        // A name too long for its button is shortened with "…" (the caption's
        // box is 3 pixels in from each side); the tooltip has it whole, and
        // the button shows its tooltip as plain text itself.
        const int captionWidth = button->width() - 6;
        button->setCaption(literalCaption(elideName(entry.caption, QFontMetrics(button->Font()), captionWidth)));
        button->setToolTip(entry.toolTip);
        button->show();
        const int k = entry.index;
        connect(button, &quorvel::DravoButton::Click, this, [this, k] { m_commands.startChannel(k); });
        m_channels.push_back(button);
    }
    LayoutModel m = layout();
    if (catalogue.morechannelHeight)
        m.morechannel.rect.Height = *catalogue.morechannelHeight;
    m.morechannel.rect.Top = 0;
    m.Picture5.rect.Top = 0;
    setLayout(m);
    Q_EMIT channelButtonsBuilt();
}

quorvel::DravoButton *TVscreen::ChangeChannel(int k) const
{
    if (k == 0)
        return m_ui.ChangeChannel0;
    if (k < 1 || k > channelCount())
        return nullptr;
    return m_channels[std::size_t(k - 1)];
}

void TVscreen::setSwitchSkinVisible(bool visible)
{
    m_ui.SwitchSkin->setVisible(visible);
}

// --- Player geometry and volume display --------------------------------------------

void TVscreen::alignRealPlayerToTVPlayer()
{
    LayoutModel m = layout();
    alignRealPlayer(m);
    setLayout(m);
}

void TVscreen::showVolumeLevel(int percent)
{
    m_ui.drawVolume(volumeDisplay(percent, design::Vol1Rect.Width));
}

// --- Collaborators -------------------------------------------------------------------

void TVscreen::registerWindowToUnload(QWidget *window)
{
    m_windowsToUnload.emplace_back(window);
}

void TVscreen::setLibraryUnregister(std::function<void()> unregister)
{
    m_unregisterLibrary = std::move(unregister);
}

void TVscreen::setProgramEnd(std::function<void()> end)
{
    m_endProgram = std::move(end);
}

// --- Exits ------------------------------------------------------------------------

void TVscreen::stopTimers()
{
    for (QTimer *timer : findChildren<QTimer *>(Qt::FindDirectChildrenOnly))
        timer->stop();
}

void TVscreen::savePlacement()
{
    kestova::savePlacement(m_settings, placementAtExit(m_geometry.W, m_geometry.H, m_ui.SwitchSkin->Tag()));
}

void TVscreen::stopPlayer()
{
    m_tvPlayer.stop();
    m_tvPlayer.close();
}

void TVscreen::shutDown()
{
    m_exiting = true;
    stopTimers();
    hide();
    savePlacement();
    stopPlayer();
    // A placeholder dialog that was never made needs no closing.
    if (m_openFile)
        m_openFile->close();
    else if (m_placeholderDialog)
        m_placeholderDialog->close();
}

void TVscreen::exitByCloseButton()
{
    if (m_exiting)
        return;
    if (m_unregisterLibrary)
        m_unregisterLibrary();
    shutDown();
    // No unload handler runs after this.
    if (m_endProgram)
        m_endProgram();
}

void TVscreen::closeEvent(QCloseEvent *event)
{
    if (m_exiting) {
        event->accept();
        return;
    }
    shutDown();
    event->accept();
    // The catalogue is released after this; the window no longer follows it.
    disconnect(m_catalogueChanges);
    for (const QPointer<QWidget> &window : m_windowsToUnload) {
        if (window)
            window->close();
    }
    removeChannelButtons();
    if (m_unregisterLibrary)
        m_unregisterLibrary();
    Q_EMIT unloaded();
    if (m_endProgram)
        m_endProgram();
}

void TVscreen::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    skin::paintPanel(painter, rect(), QStringLiteral("window"));
}

void TVscreen::dragEnterEvent(QDragEnterEvent *event)
{
    if (!droppedInputs(*event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void TVscreen::dragMoveEvent(QDragMoveEvent *event)
{
    if (!droppedInputs(*event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void TVscreen::dropEvent(QDropEvent *event)
{
    const QStringList inputs = droppedInputs(*event->mimeData());
    if (inputs.isEmpty())
        return;
    event->acceptProposedAction();
    // Handled after the drop has ended (the program connects queued), so the
    // dragging application is not kept waiting by a question or a fetch.
    Q_EMIT inputsDropped(inputs);
}

} // namespace kestova
