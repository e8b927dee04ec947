#pragma once

#include "platform/LocaleRule.h"

#include <QObject>
#include <QPointer>

class QMenu;
class QWidget;

namespace kestova {

class CatalogueService;
class ChannelFilterField;
class ChannelMemory;
class ChannelMenu;
class ChannelNavigator;
class FavouritesStrip;
class InterfaceLanguageMenu;
class TVscreen;

// Finding channels in the main window, wired together: the filter field
// over the list, the favourites strip, the channel menu with the recent
// channels, what is remembered between runs, the language choice in the
// video menu, and a channel button that Tab reaches scrolled into view.
// Lives as a child of the window.
class ChannelFinder final : public QObject
{
    Q_OBJECT
public:
    // videoMenu: the video area's menu, which takes the language choice
    // (none without it).
    ChannelFinder(TVscreen &window, const CatalogueService &catalogue, ChannelNavigator &navigator,
                  const LocaleRule &rule, QMenu *videoMenu = nullptr);
    ~ChannelFinder() override;

    ChannelFilterField &filter() const { return *m_filter; }
    FavouritesStrip &favourites() const { return *m_favourites; }
    ChannelMemory &memory() const { return *m_memory; }
    ChannelMenu &channelMenu() const { return *m_menu; }
    InterfaceLanguageMenu *languageMenu() const { return m_language; }

private:
    // A channel button that took the focus is scrolled into view.
    void showFocused(QWidget *now);

    TVscreen &m_window;
    ChannelFilterField *m_filter;
    FavouritesStrip *m_favourites;
    ChannelMemory *m_memory;
    ChannelMenu *m_menu;
    InterfaceLanguageMenu *m_language = nullptr;
};

} // namespace kestova
