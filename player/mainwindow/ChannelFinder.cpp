/*
 * Builds the window's channel list aids: the filter field, the favourites strip, the channel
 * memory and the channel menu, which is handed the strip and the memory. It adds an interface
 * language menu when a video menu is given. It also watches focus across the whole application and
 * scrolls the channel list so that a channel button getting focus comes into view.
 */
#include "mainwindow/ChannelFinder.h"

#include "mainwindow/ChannelFilterField.h"
#include "mainwindow/ChannelListRules.h"
#include "mainwindow/ChannelMemory.h"
#include "mainwindow/ChannelMenu.h"
#include "mainwindow/FavouritesStrip.h"
#include "mainwindow/FinderTexts.h"
#include "mainwindow/InterfaceLanguageMenu.h"
#include "mainwindow/TVscreen.h"
#include "platform/Twips.h"
#include "widgets/PictureBox.h"

#include <QApplication>

namespace kestova {

ChannelFinder::ChannelFinder(TVscreen &window, const CatalogueService &catalogue, ChannelNavigator &navigator,
                             const LocaleRule &rule, QMenu *videoMenu)
    : QObject(&window), m_window(window),
      m_filter(new ChannelFilterField(window, catalogue, rule)),
      m_favourites(new FavouritesStrip(window, window.settings(), catalogue, rule)),
      m_memory(new ChannelMemory(window.settings(), catalogue, window.session(), window.commands(), navigator,
                                 *this)),
      m_menu(new ChannelMenu(window, catalogue, *m_favourites, *m_memory, rule))
{
    if (videoMenu)
        m_language = new InterfaceLanguageMenu(*videoMenu, window.settings(), finderTexts(rule).restartNote, this);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { showFocused(now); });
}

ChannelFinder::~ChannelFinder() = default;

void ChannelFinder::showFocused(QWidget *now)
{
    const QWidget *list = m_window.controls().morechannel;
    // Only visible direct children of the list count; all other focus changes are ignored.
    if (!now || now->parentWidget() != list || now->isHidden())
        return;
    const QRect place = now->geometry();
    LayoutModel m = m_window.layout();
    pointer::ScrollBar bar = scrollBarOf(m);
    // With the gap the list keeps around its buttons, so the first row comes
    // back to where it stands at the top.
    constexpr float Gap = 60;
    // QRect::bottom() is the last pixel row, so adding 1 gives the lower edge, and the gap widens
    // the span by 60 twips on each side. When scrollToShow reports no change, the layout is left
    // untouched.
    if (!scrollToShow(bar, pixelsToTwips(place.top()) - Gap, pixelsToTwips(place.bottom() + 1) + Gap,
                      m_window.listHeader()))
        return;
    applyScrollBar(m, bar);
    m_window.setLayout(m);
}

} // namespace kestova
