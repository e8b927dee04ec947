#pragma once

#include "platform/LocaleRule.h"

#include <QObject>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QMenu;
class QPoint;

namespace kestova {

class CatalogueService;
class ChannelMemory;
class FavouritesStrip;
class TVscreen;

// The menu a right click on a channel button opens: the channel into or out
// of the favourites, and the recent channels, each starting as its button
// does. The recent channels also drop down from the filter field's clock
// button. Lives as a child of the window.
class ChannelMenu final : public QObject
{
    Q_OBJECT
public:
    ChannelMenu(TVscreen &window, const CatalogueService &catalogue, FavouritesStrip &favourites,
                ChannelMemory &memory, const LocaleRule &rule);
    ~ChannelMenu() override;

    // The menu of channel k, opened at a place on the screen.
    void openFor(int k, const QPoint &globalPos);
    // The recent channels alone.
    void openRecent(const QPoint &globalPos);
    // Entries others add for channel k (the guide's window, say), after the
    // menu's own: one right click, one menu.
    using Entries = std::function<void(QMenu &menu, int k)>;
    void addEntries(Entries entries);
    // The menu last opened (shown or not).
    QMenu &menu() const { return *m_menu; }
    QAction *recentAction() const { return m_recentAction; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void addRecent(QMenu &menu);
    void clearMenu();

    TVscreen &m_window;
    const CatalogueService &m_catalogue;
    FavouritesStrip &m_favourites;
    ChannelMemory &m_memory;
    const LocaleRule m_rule;
    std::unique_ptr<QMenu> m_menu;
    std::vector<Entries> m_entries;
    QAction *m_recentAction = nullptr; // in the filter field
};

} // namespace kestova
