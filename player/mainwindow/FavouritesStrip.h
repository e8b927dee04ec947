#pragma once

#include "catalogue/FavouriteChannels.h"
#include "platform/LocaleRule.h"

#include <QObject>
#include <QPoint>

#include <vector>

namespace quorvel { class DravoButton; }

namespace kestova {

class CatalogueService;
class Commands;
class SettingsStore;
class TVscreen;

// The favourites in the "+" strip (LoveChannelGroup) of the main window:
// a small button per favourite the list holds, in the user's order, right
// of the "+", as many as the strip holds whole; a click starts the channel as its list button does, a drag
// along the strip moves it, its menu takes it out. Kept in the settings
// store by channel identity, so a list update or a playlist refresh that
// numbers the channels anew keeps them. Lives as a child of the window.
class FavouritesStrip final : public QObject
{
    Q_OBJECT
public:
    FavouritesStrip(TVscreen &window, SettingsStore &settings, const CatalogueService &catalogue,
                    const LocaleRule &rule);

    bool isFavourite(int k) const;
    // Channel k joins the end of the strip, or leaves it; written at once.
    void add(int k);
    void remove(int k);
    // Moves the favourite at place `from` on the strip to place `to`.
    void move(int from, int to);

    // The strip's buttons, left to right, and the channels they start.
    const std::vector<quorvel::DravoButton *> &buttons() const { return m_buttons; }
    std::vector<int> channels() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void placeAndShow();
    void rebuild();
    void fitToStrip();
    void save();
    // The place on the strip a button dropped at x (the strip's pixels)
    // takes.
    int dropPlace(int x) const;

    TVscreen &m_window;
    SettingsStore &m_settings;
    const CatalogueService &m_catalogue;
    const LocaleRule m_rule;
    FavouriteChannels m_favourites;
    std::vector<PlacedFavourite> m_placed;
    std::vector<quorvel::DravoButton *> m_buttons; // owned by the strip
    // A drag along the strip: the place it started from, where the pointer
    // went down in the button, and whether it has moved far enough.
    int m_dragFrom = -1;
    QPoint m_pressAt;
    bool m_dragging = false;
};

} // namespace kestova
