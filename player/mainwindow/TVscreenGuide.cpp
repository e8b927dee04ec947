/*
 * Puts a GuideService's index to work in the main window. It copies the service's guide into
 * m_guide and filters the channel buttons' tooltip and right-click events. It adds the running
 * programme to the window title and keeps one ProgrammeGuideWindow. The constructor wires service,
 * session, timer and command signals, and watches the buttons already built. Every lookup takes
 * its time from m_clock. m_startPending links a channel change to the next Playing state, and
 * m_menuOffered hands right clicks to the window's channel menu.
 */
#include "mainwindow/TVscreenGuide.h"

#include "mainwindow/ChannelMenu.h"

#include "catalogue/CatalogueService.h"
#include "engine/RealControl.h"
#include "engine/WmpControl.h"
#include "online/GuideService.h"
#include "online/GuideSourceTexts.h"
#include "online/GuideTexts.h"
#include "online/XmltvTime.h"
#include "mainwindow/TVscreen.h"
#include "platform/PlainTextWidgets.h"
#include "playback/PlaybackSession.h"

#include <quorvel/DisplayText.h>
#include <quorvel/DravoButton.h>

#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QMenu>
#include <QToolTip>

namespace kestova {

namespace {

// A tooltip of several lines, each shown as written: escaped, never taken
// for markup.
QString plainLinesToolTip(const QString &text)
{
    // Each line goes through displayText and is HTML-escaped, so "a < b" becomes "a &lt; b"; the
    // white-space:pre paragraph keeps the lines' spacing, and the tags make Qt show it as rich
    // text.
    QStringList lines;
    for (const QString &line : text.split(QLatin1Char('\n')))
        lines << quorvel::displayText(line).toHtmlEscaped();
    return QStringLiteral("<p style=\"white-space:pre\">") + lines.join(QStringLiteral("<br>"))
           + QStringLiteral("</p>");
}

} // namespace

TVscreenGuide::TVscreenGuide(TVscreen &window, GuideService &service, const CatalogueService &catalogue,
                             Players players, LocaleRule rule, QMenu *videoMenu, GuideClock clock)
    : QObject(&window), m_window(window), m_service(service), m_catalogue(catalogue), m_players(players),
      m_rule(std::move(rule)), m_clock(std::move(clock))
{
    m_guide.setGuide(service.guide());
    connect(&service, &GuideService::guideChanged, this, &TVscreenGuide::guideChanged);
    // Only an open guide window gets its source lines here; a new window gets them in
    // showGuideWindow.
    connect(&service, &GuideService::sourcesChanged, this, [this] {
        if (m_guideWindow)
            m_guideWindow->setSourceLines(guideSourceLines(m_service.sources(), m_rule, m_clock.zone));
    });
    // Rebuilt buttons are new objects, so the filter is installed on every rebuild as well as once
    // now.
    connect(&window, &TVscreen::channelButtonsBuilt, this, &TVscreenGuide::watchChannelButtons);
    watchChannelButtons();

    // After the window's own connection, so the title it set gets the
    // programme added.
    PlaybackSession &session = window.session();
    connect(&session, &PlaybackSession::titleChanged, this, &TVscreenGuide::showTitle);
    // Only a listed channel arms the start announcement; any other channel clears it.
    connect(&session, &PlaybackSession::channelChanged, this, [this] {
        m_startPending = m_window.session().channel().listed();
        showTitle();
    });
    connect(&session, &PlaybackSession::playStateChanged, this, [this](PlayState state) {
        // The announcement runs once, on the first Playing after a channel change; showTitle runs
        // for every state, so stopping drops the programme from the title.
        if (state == PlayState::Playing && m_startPending) {
            m_startPending = false;
            tellStartInFullScreen();
        }
        showTitle();
    });
    // A 30-second check lets the title and an open guide window follow a programme change at most
    // half a minute late.
    m_minute.setInterval(30 * 1000);
    connect(&m_minute, &QTimer::timeout, this, [this] {
        showTitle();
        if (m_guideWindow && m_guideWindow->isVisible())
            m_guideWindow->followClock();
    });
    m_minute.start();

    using Id = Commands::Id;
    window.commands().bind(Id::Guide, this, [this] { showGuideWindow(0); });
    window.commands().bind(Id::GuideRefresh, this, [this] { m_service.refreshNow(); });
    if (videoMenu) {
        videoMenu->addSeparator();
        connect(videoMenu->addAction(guideMenuText(m_rule)), &QAction::triggered, this,
                [this] { m_window.commands().run(Commands::Id::Guide); });
        connect(videoMenu->addAction(guideRefreshMenuText(m_rule)), &QAction::triggered, this,
                [this] { m_window.commands().run(Commands::Id::GuideRefresh); });
    }
}

TVscreenGuide::~TVscreenGuide() = default;

qint64 TVscreenGuide::nowSeconds() const
{
    return m_clock.now().toSecsSinceEpoch();
}

void TVscreenGuide::watchChannelButtons()
{
    // A button filtered twice would not matter, but the filter goes once.
    for (int k = 1; k <= m_window.channelCount(); ++k) {
        quorvel::DravoButton *button = m_window.ChangeChannel(k);
        button->removeEventFilter(this);
        button->installEventFilter(this);
    }
}

int TVscreenGuide::buttonIndex(QObject *button) const
{
    for (int k = 1; k <= m_window.channelCount(); ++k)
        if (m_window.ChangeChannel(k) == button)
            return k;
    return 0;
}

QString TVscreenGuide::channelToolTip(int k) const
{
    const quorvel::DravoButton *button = m_window.ChangeChannel(k);
    const Channel *channel = m_catalogue.channel(k);
    if (!button || k < 1 || !channel)
        return {};
    return toolTipWithGuide(button->toolTip(), m_guide.nowNext(makerChannelQuery(*channel), nowSeconds()),
                            m_clock.zone, m_rule);
}

void TVscreenGuide::offerIn(ChannelMenu &channelMenu)
{
    m_menuOffered = true;
    // The guard is a QPointer, so entries built after this object is destroyed add nothing; k is
    // copied into each action.
    channelMenu.addEntries([guide = QPointer<TVscreenGuide>(this)](QMenu &menu, int k) {
        if (guide)
            menu.addAction(guideMenuText(guide->m_rule), guide, [guide, k] { guide->showGuideWindow(k); });
    });
}

bool TVscreenGuide::eventFilter(QObject *watched, QEvent *event)
{
    // Returning false passes every other event, and every unwatched object, on to its target
    // unchanged.
    if (event->type() != QEvent::ToolTip && event->type() != QEvent::ContextMenu)
        return false;
    const int k = buttonIndex(watched);
    if (k < 1)
        return false;
    if (event->type() == QEvent::ContextMenu) {
        if (m_menuOffered)
            return false; // the window's channel menu has the entry
        // Opened without a loop of its own: the buttons may be made anew
        // while it shows.
        if (!m_channelMenu) {
            m_channelMenu = std::make_unique<QMenu>();
            connect(m_channelMenu->addAction(guideMenuText(m_rule)), &QAction::triggered, this,
                    [this] { showGuideWindow(m_channelMenuFor); });
        }
        // One menu serves every button: m_channelMenuFor is read when the action fires, so it
        // opens the guide for the last button right-clicked.
        m_channelMenuFor = k;
        m_channelMenu->popup(static_cast<QContextMenuEvent *>(event)->globalPos());
        return true;
    }
    const QString text = channelToolTip(k);
    if (!text.contains(QLatin1Char('\n')))
        return false; // nothing from the guide: the button shows its own
    auto *button = static_cast<QWidget *>(watched);
    QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(), plainLinesToolTip(text), button, {},
                       button->toolTipDuration());
    return true;
}

void TVscreenGuide::guideChanged()
{
    m_guide.setGuide(m_service.guide());
    showTitle();
    if (m_guideWindow && m_guideWindow->isVisible()) {
        // The same channel, the day kept.
        const QString name = m_guideWindowChannel;
        for (int k = 1; k <= m_catalogue.count(); ++k)
            if (m_catalogue.channel(k)->name == name) {
                showGuideWindow(k);
                return;
            }
        showGuideWindow(0);
    }
}

void TVscreenGuide::showTitle()
{
    const PlaybackSession &session = m_window.session();
    if (session.title().isEmpty())
        return;
    const GuideProgramme *now = nullptr;
    // The programme is looked up only for a listed channel that is not stopped; otherwise now
    // stays null and the title carries no programme.
    if (session.channel().listed() && session.playState() != PlayState::Stopped)
        now = m_guide.nowNext(makerChannelQuery(session.channel()), nowSeconds()).now;
    const QString title = titleWithProgramme(session.title(), now);
    // Setting it only on a change avoids rewriting the title on every 30-second tick.
    if (m_window.windowTitle() != title)
        setPlainWindowTitle(m_window, title);
}

void TVscreenGuide::tellStartInFullScreen()
{
    if (!m_window.isFullScreen())
        return;
    const PlaybackSession &session = m_window.session();
    const Channel &channel = session.channel();
    if (!channel.listed())
        return;
    const QString text = channelStartText(channel.displayName(),
                                          m_guide.nowNext(makerChannelQuery(channel), nowSeconds()), m_clock.zone,
                                          m_rule);
    // The text goes to whichever player the session has in use, for ChannelStartTextMs (3000 ms).
    if (session.secondInUse())
        m_players.second.showOnScreenText(text, ChannelStartTextMs);
    else
        m_players.first.showOnScreenText(text, ChannelStartTextMs);
}

void TVscreenGuide::showGuideWindow(int k)
{
    const PlaybackSession &session = m_window.session();
    const Channel *channel = k > 0 ? m_catalogue.channel(k) : nullptr;
    // With k = 0 and no listed channel playing, channel stays null and the window opens with an
    // empty name and guide id.
    if (k == 0 && session.channel().listed())
        channel = &session.channel();
    if (!m_guideWindow) {
        m_guideWindow = new ProgrammeGuideWindow(m_rule, m_clock, &m_window);
        // Delete-on-close nulls the QPointer once the window is closed, so the next call builds a
        // new one.
        m_guideWindow->setAttribute(Qt::WA_DeleteOnClose);
        m_window.registerWindowToUnload(m_guideWindow);
    }
    const kestova::GuideWindow span = m_service.currentWindow();
    const QDate first = guideDateTime(span.from, m_clock.zone).date();
    // The end is taken as exclusive, so a span ending exactly at midnight gives the day before as
    // its last date.
    const QDate last = guideDateTime(span.to - 1, m_clock.zone).date();
    const GuideChannel *guideChannel = channel ? m_guide.channelOf(makerChannelQuery(*channel)) : nullptr;
    // guideChanged reads this name to reopen the window on the same channel.
    m_guideWindowChannel = channel ? channel->name : QString();
    m_guideWindow->setChannel(channel ? channel->displayName() : QString(), m_guide.guide(),
                              guideChannel ? guideChannel->id : QString(), first, last);
    m_guideWindow->setSourceLines(guideSourceLines(m_service.sources(), m_rule, m_clock.zone));
    m_guideWindow->show();
    m_guideWindow->raise();
    m_guideWindow->activateWindow();
}

} // namespace kestova
