/*
 * Builds and shows one reused QMenu for the channel buttons and for the recent channels. An event
 * filter on the list catches context-menu events and finds the channel button under the click. It
 * then calls openFor, which lists the favourite toggle, the recent channels as a submenu, and each
 * block of entries others added. openRecent shows the recent channels alone, from an action in the
 * filter field. Every opening clears the previous contents first.
 */
#include "mainwindow/ChannelMenu.h"

#include "catalogue/CatalogueService.h"
#include "catalogue/ChannelDisplayName.h"
#include "mainwindow/ChannelMemory.h"
#include "mainwindow/FavouritesStrip.h"
#include "mainwindow/FinderTexts.h"
#include "mainwindow/TVscreen.h"
#include "widgets/PictureBox.h"

#include <quorvel/DravoButton.h>

#include <QAction>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QStyle>

namespace kestova {

ChannelMenu::ChannelMenu(TVscreen &window, const CatalogueService &catalogue, FavouritesStrip &favourites,
                         ChannelMemory &memory, const LocaleRule &rule)
    : QObject(&window), m_window(window), m_catalogue(catalogue), m_favourites(favourites), m_memory(memory),
      m_rule(rule), m_menu(std::make_unique<QMenu>())
{
    m_menu->setObjectName(QStringLiteral("ChannelMenu"));
    // A channel button leaves its context menu event to the list.
    window.controls().morechannel->installEventFilter(this);
    // The action exists only when a QLineEdit named ChannelFilter is found under Picture5;
    // otherwise recentAction() stays null.
    if (auto *field = window.controls().Picture5->findChild<QLineEdit *>(QStringLiteral("ChannelFilter"))) {
        m_recentAction = field->addAction(field->style()->standardIcon(QStyle::SP_ArrowDown),
                                          QLineEdit::TrailingPosition);
        m_recentAction->setObjectName(QStringLiteral("RecentChannels"));
        m_recentAction->setToolTip(finderTexts(rule).recent);
        // The drop-down opens at the field's bottom-left corner.
        connect(m_recentAction, &QAction::triggered, this,
                [this, field] { openRecent(field->mapToGlobal(QPoint(0, field->height()))); });
    }
}

ChannelMenu::~ChannelMenu() = default;

void ChannelMenu::clearMenu()
{
    m_menu->clear();
    // clear() leaves the submenus it made as children of the menu.
    for (QMenu *submenu : m_menu->findChildren<QMenu *>(Qt::FindDirectChildrenOnly))
        submenu->deleteLater();
}

void ChannelMenu::openFor(int k, const QPoint &globalPos)
{
    clearMenu();
    const FinderTexts texts = finderTexts(m_rule);
    if (m_favourites.isFavourite(k))
        m_menu->addAction(texts.removeFavourite, this, [this, k] { m_favourites.remove(k); });
    else
        m_menu->addAction(texts.addFavourite, this, [this, k] { m_favourites.add(k); });
    m_menu->addSeparator();
    addRecent(*m_menu->addMenu(texts.recent));
    // Entry blocks run in the order addEntries received them, each after its own separator, and
    // receive the channel number k.
    for (const Entries &entries : m_entries) {
        m_menu->addSeparator();
        entries(*m_menu, k);
    }
    m_menu->popup(globalPos);
}

void ChannelMenu::addEntries(Entries entries)
{
    m_entries.push_back(std::move(entries));
}

void ChannelMenu::openRecent(const QPoint &globalPos)
{
    clearMenu();
    addRecent(*m_menu);
    m_menu->popup(globalPos);
}

void ChannelMenu::addRecent(QMenu &menu)
{
    const std::vector<int> recent = m_memory.recentChannels();
    // An empty list shows one disabled line, so neither the menu nor the submenu opens empty.
    if (recent.empty())
        menu.addAction(finderTexts(m_rule).noRecent)->setEnabled(false);
    for (const int k : recent) {
        const Channel *channel = m_catalogue.channel(k);
        // A recent number that has no channel in the catalogue is skipped.
        if (!channel)
            continue;
        // Names from lists: an "&" is no accelerator.
        QString text = channelDisplayName(m_catalogue.caption(*channel));
        // A name such as "A&B" becomes "A&&B" and shows as A&B.
        text.replace(QLatin1Char('&'), QStringLiteral("&&"));
        menu.addAction(text, this, [this, k] { m_window.commands().startChannel(k); });
    }
}

bool ChannelMenu::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::ContextMenu)
        return false;
    auto *menuEvent = static_cast<QContextMenuEvent *>(event);
    const QWidget *list = m_window.controls().morechannel;
    // Walks up from the widget under the click towards the list, so a click on a child of a button
    // still finds that button. Each level is compared with every button from 1 to channelCount().
    for (const QWidget *w = list->childAt(menuEvent->pos()); w && w != list; w = w->parentWidget()) {
        for (int k = 1; k <= m_window.channelCount(); ++k) {
            if (m_window.ChangeChannel(k) == w) {
                openFor(k, menuEvent->globalPos());
                return true;
            }
        }
    }
    (void)watched;
    // A click on no button passes on to the list unchanged.
    return false;
}

} // namespace kestova
