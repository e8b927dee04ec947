/*
 * Matches a FavouriteChannels list against the current catalogue and draws one button per placed
 * favourite in the LoveChannelGroup strip. Each change (add, remove, move, or a catalogue change)
 * is saved and then runs placeAndShow, which matches again, keeps renames and rebuilds every
 * button. An event filter on the strip hides buttons that a resize cuts off. Filters on the
 * buttons turn a left press, move and release into a drag that reorders favourites, and turn a
 * right click into a removal menu.
 */
#include "mainwindow/FavouritesStrip.h"

#include "catalogue/CatalogueService.h"
#include "catalogue/ChannelDisplayName.h"
#include "mainwindow/FinderTexts.h"
#include "mainwindow/TVscreen.h"
#include "platform/DisplayText.h"
#include "platform/Twips.h"
#include "widgets/ElidedName.h"
#include "widgets/PictureBox.h"
#include "widgets/Skin.h"

#include <quorvel/DravoButton.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>

namespace kestova {

namespace {

// The strip's buttons: after the "+" label, as high as the strip, as wide
// as their caption up to a limit.
constexpr float FirstLeft = 375;
// These lengths are in twips and are converted by twipsToPixels when the buttons are placed;
// CaptionPadding alone is already in pixels.
constexpr float Gap = 45;
constexpr float MaxWidth = 1410; // a channel button's width
constexpr int CaptionPadding = 12;

} // namespace

FavouritesStrip::FavouritesStrip(TVscreen &window, SettingsStore &settings, const CatalogueService &catalogue,
                                 const LocaleRule &rule)
    : QObject(&window), m_window(window), m_settings(settings), m_catalogue(catalogue), m_rule(rule),
      m_favourites(readFavouriteChannels(settings))
{
    // A catalogue change can number the channels anew, so the favourites are matched again.
    connect(&catalogue, &CatalogueService::changed, this, &FavouritesStrip::placeAndShow);
    // Watched for resizes, so buttons are hidden or shown again as the strip's width changes.
    window.controls().LoveChannelGroup->installEventFilter(this);
    placeAndShow();
}

void FavouritesStrip::fitToStrip()
{
    // A button the strip cuts off is not shown at all.
    const int width = m_window.controls().LoveChannelGroup->width();
    for (quorvel::DravoButton *button : m_buttons)
        button->setVisible(button->geometry().right() < width);
}

void FavouritesStrip::placeAndShow()
{
    const std::vector<ChannelIdentity> before = m_favourites.entries();
    m_placed = m_favourites.placeIn(channelIdentities(m_catalogue.catalogue()));
    // A favourite found renamed keeps its new name from now on.
    if (m_favourites.entries() != before)
        save();
    rebuild();
}

bool FavouritesStrip::isFavourite(int k) const
{
    const Channel *channel = m_catalogue.channel(k);
    // Membership is by identity, not number, so a renumbered list still reports the same
    // favourite.
    return channel && m_favourites.contains(channelIdentity(*channel));
}

std::vector<int> FavouritesStrip::channels() const
{
    std::vector<int> numbers;
    // Only favourites matched in the catalogue are placed, in the strip's order.
    for (const PlacedFavourite &placed : m_placed)
        numbers.push_back(placed.number);
    return numbers;
}

void FavouritesStrip::add(int k)
{
    const Channel *channel = m_catalogue.channel(k);
    // Nothing is saved or redrawn when k names no channel or the list reports no change.
    if (!channel || !m_favourites.add(channelIdentity(*channel)))
        return;
    save();
    placeAndShow();
}

void FavouritesStrip::remove(int k)
{
    const Channel *channel = m_catalogue.channel(k);
    if (!channel || !m_favourites.remove(channelIdentity(*channel)))
        return;
    save();
    placeAndShow();
}

void FavouritesStrip::move(int from, int to)
{
    const int n = int(m_placed.size());
    // Both places index the matched favourites on the strip; a place out of range, or equal
    // places, change nothing.
    if (from < 0 || from >= n || to < 0 || to >= n || from == to)
        return;
    // Places on the strip are entries of the whole list, which also keeps
    // favourites this list lacks.
    m_favourites.move(m_placed[std::size_t(from)].entry, m_placed[std::size_t(to)].entry);
    save();
    placeAndShow();
}

void FavouritesStrip::save()
{
    writeFavouriteChannels(m_settings, m_favourites); // best effort, as the other choices
}

void FavouritesStrip::rebuild()
{
    for (quorvel::DravoButton *button : m_buttons) {
        button->hide();
        button->deleteLater(); // one of them may be running its click
    }
    m_buttons.clear();
    // A drag in progress referred to the old buttons, so it is dropped.
    m_dragFrom = -1;
    m_dragging = false;
    PictureBox *strip = m_window.controls().LoveChannelGroup;
    int left = twipsToPixels(FirstLeft);
    const int height = twipsToPixels(285);
    for (const PlacedFavourite &placed : m_placed) {
        const Channel *channel = m_catalogue.channel(placed.number);
        // A placed number the catalogue cannot resolve gets no button.
        if (!channel)
            continue;
        auto *button = new quorvel::DravoButton(strip);
        button->setObjectName(QStringLiteral("Favourite%1").arg(m_buttons.size()));
        skin::styleButton(*button, skin::ButtonRole::SubChannel);
        const QString caption = channelDisplayName(m_catalogue.caption(*channel));
        const QFontMetrics metrics(button->Font());
        // Example: a caption 60 px wide gets a 72 px button; a longer caption is capped at
        // MaxWidth and elided to fit width - 6 pixels.
        const int width = std::min(metrics.horizontalAdvance(caption) + CaptionPadding, twipsToPixels(MaxWidth));
        button->setCaption(literalCaption(elideName(caption, metrics, width - 6)));
        button->setToolTip(caption);
        button->setGeometry(left, 0, width, height);
        left += width + twipsToPixels(Gap);
        button->installEventFilter(this);
        const int k = placed.number;
        connect(button, &quorvel::DravoButton::Click, this, [this, k] {
            // The click that ends a drag does not start the channel.
            if (!m_dragging)
                m_window.commands().startChannel(k);
        });
        button->show();
        m_buttons.push_back(button);
    }
    fitToStrip();
}

int FavouritesStrip::dropPlace(int x) const
{
    int place = 0;
    for (int i = 0; i < int(m_buttons.size()); ++i) {
        // Counts the other buttons whose centre lies left of x, skipping the dragged one. Example:
        // with centres at 40, 120 and 200, dragging the first and dropping at x=150 gives place 1.
        if (i != m_dragFrom && m_buttons[std::size_t(i)]->geometry().center().x() < x)
            ++place;
    }
    return place;
}

bool FavouritesStrip::eventFilter(QObject *watched, QEvent *event)
{
    // A resize of the strip only refits the buttons; the event still goes on to the strip.
    if (watched == m_window.controls().LoveChannelGroup) {
        if (event->type() == QEvent::Resize)
            fitToStrip();
        return false;
    }
    const auto at = std::find(m_buttons.begin(), m_buttons.end(), watched);
    if (at == m_buttons.end())
        return false;
    const int place = int(at - m_buttons.begin());
    auto *button = *at;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton) {
            m_dragFrom = place;
            // In the button's own coordinates.
            m_pressAt = mouse->position().toPoint();
            m_dragging = false;
        }
        break;
    }
    case QEvent::MouseMove: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (m_dragFrom != place || !(mouse->buttons() & Qt::LeftButton))
            break;
        const QPoint moved = mouse->position().toPoint() - m_pressAt;
        // Below the platform's drag distance, the press still counts as a click.
        if (!m_dragging && moved.manhattanLength() >= QApplication::startDragDistance())
            m_dragging = true;
        if (m_dragging) {
            // The button follows the pointer along the strip.
            button->move(button->x() + moved.x(), button->y());
            button->raise();
        }
        break;
    }
    case QEvent::MouseButtonRelease: {
        if (m_dragFrom != place || !m_dragging)
            break;
        // The release point is mapped into the strip's coordinates to pick the drop place.
        const int x = button->mapToParent(static_cast<QMouseEvent *>(event)->position().toPoint()).x();
        const int to = dropPlace(x);
        const int from = m_dragFrom;
        // After the button has finished with its release (and ignored the
        // click the drag ended in).
        QTimer::singleShot(0, this, [this, from, to] {
            // Dropped on its own place: the buttons are only laid out again.
            if (from == to)
                rebuild();
            else
                move(from, to);
        });
        break;
    }
    case QEvent::ContextMenu: {
        // The button's index is read here as a place among the matched favourites.
        const int k = m_placed[std::size_t(place)].number;
        QMenu menu;
        menu.addAction(finderTexts(m_rule).removeFavourite, this, [this, k] { remove(k); });
        menu.exec(static_cast<QContextMenuEvent *>(event)->globalPos());
        // Returning true ends the event here.
        return true;
    }
    default:
        break;
    }
    return false;
}

} // namespace kestova
