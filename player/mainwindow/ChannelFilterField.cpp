/*
 * Puts a filter line edit at the top of the channel list's viewport and lays the channel buttons
 * out again whenever its text changes. followCatalogue hands the filter the catalogue's numbers
 * and names each time the window builds new buttons, then applies the standing text. apply works
 * out which channel numbers to show, lays them out below the field's band, shows or hides the
 * buttons and scrolls the list to its top. m_filtered tells apply whether a filtered layout is on
 * the list, so an empty text restores the full layout once and then does nothing.
 */
#include "mainwindow/ChannelFilterField.h"

#include "catalogue/CatalogueService.h"
#include "catalogue/NameFolding.h"
#include "mainwindow/ChannelListRules.h"
#include "mainwindow/FinderTexts.h"
#include "mainwindow/TVscreen.h"
#include "platform/Twips.h"
#include "widgets/PictureBox.h"

#include <quorvel/DravoButton.h>

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QShortcut>

namespace kestova {

ChannelFilterField::ChannelFilterField(TVscreen &window, const CatalogueService &catalogue, const LocaleRule &rule)
    : QObject(&window), m_window(window), m_catalogue(catalogue)
{
    const TVscreenControls &ui = window.controls();
    m_field = new QLineEdit(ui.Picture5);
    m_field->setObjectName(QStringLiteral("ChannelFilter"));
    const FinderTexts texts = finderTexts(rule);
    m_field->setPlaceholderText(texts.filterPlaceholder);
    m_field->setToolTip(texts.filterToolTip);
    m_field->setAccessibleName(texts.filterPlaceholder);
    m_field->setClearButtonEnabled(true);
    m_field->installEventFilter(this);
    // The viewport is watched too, so that resizing it places the field again.
    ui.Picture5->installEventFilter(this);
    window.setListHeader(HeaderTwips);
    placeField();

    connect(m_field, &QLineEdit::textChanged, this, &ChannelFilterField::apply);
    connect(m_field, &QLineEdit::returnPressed, this, &ChannelFilterField::startFirst);
    connect(&window, &TVscreen::channelButtonsBuilt, this, &ChannelFilterField::followCatalogue);
    // Shortcuts parented to the window work wherever the focus is inside it.
    for (const QKeySequence &keys : {QKeySequence(Qt::CTRL | Qt::Key_F), QKeySequence(Qt::Key_Slash)}) {
        auto *shortcut = new QShortcut(keys, &window);
        connect(shortcut, &QShortcut::activated, this, &ChannelFilterField::focusField);
    }
    // Starts in step with the buttons the window has already built.
    followCatalogue();
}

void ChannelFilterField::focusField()
{
    // When the list's viewport is hidden, the panel switch command shows it first, so the field
    // can take the focus.
    if (m_window.controls().Picture5->isHidden())
        m_window.commands().run(Commands::Id::PanelSwitch);
    m_field->setFocus(Qt::ShortcutFocusReason);
    m_field->selectAll();
}

void ChannelFilterField::followCatalogue()
{
    std::vector<FilterChannel> channels;
    channels.reserve(std::size_t(m_catalogue.count()));
    for (const Channel &channel : m_catalogue.catalogue().channels())
        channels.push_back({channel.number, channel.name});
    m_filter.setChannels(channels);
    // The window laid the new buttons out whole.
    m_filtered = false;
    m_shown.clear();
    for (int k = 1; k <= m_window.channelCount(); ++k)
        m_shown.push_back(k);
    apply();
}

void ChannelFilterField::apply()
{
    // Text that folds to nothing for matching counts as no filter, just like an empty field.
    const bool narrowing = !foldForMatching(m_field->text()).isEmpty();
    if (!narrowing && !m_filtered)
        return; // the whole list stands as the window laid it out
    const int count = m_window.channelCount();
    m_shown = narrowing ? m_filter.matches(m_field->text()) : std::vector<int>{};
    if (!narrowing) {
        for (int k = 1; k <= count; ++k)
            m_shown.push_back(k);
    }
    CatalogueFrame frame = m_window.catalogueFrame();
    frame.morechannelTop = m_window.listHeader(); // laid out from the list's top
    const ShownLayout layout = layoutShownChannels(m_catalogue.catalogue().channels(), m_shown, frame);

    // The buttons change while the list is hidden: the list is repainted
    // once as a whole, not region by region for each of up to 1000 opaque
    // buttons shown or hidden.
    QWidget *list = m_window.controls().morechannel;
    const bool listShown = !list->isHidden();
    if (listShown)
        list->hide();
    // Indexed by button number 1..count; slot 0 is unused.
    std::vector<bool> keep(std::size_t(count) + 1, false);
    for (const ChannelButtonEntry &entry : layout.buttons) {
        quorvel::DravoButton *button = m_window.ChangeChannel(entry.index);
        if (!button)
            continue;
        keep[std::size_t(entry.index)] = true;
        const QRect place = edgesToPixels(entry.geometry);
        // Only what changes is moved or shown, sparing needless geometry and show events.
        if (button->geometry() != place)
            button->setGeometry(place);
        if (button->isHidden())
            button->show();
    }
    for (int k = 1; k <= count; ++k) {
        quorvel::DravoButton *button = m_window.ChangeChannel(k);
        if (!keep[std::size_t(k)] && !button->isHidden())
            button->hide();
    }
    if (listShown)
        list->show();
    // The list model takes the filtered height, its scroll bar goes back to the top, and the
    // window applies both together.
    LayoutModel m = m_window.layout();
    m.morechannel.rect.Height = layout.listHeight;
    pointer::ScrollBar bar = scrollBarOf(m);
    pointer::scrollToTop(bar);
    applyScrollBar(m, bar);
    m_window.setLayout(m);
    // Set last, so that a later empty text knows the full layout must be restored.
    m_filtered = narrowing;
}

void ChannelFilterField::startFirst()
{
    // Enter does nothing when there is no filter text or when nothing matches.
    if (foldForMatching(m_field->text()).isEmpty() || m_shown.empty())
        return;
    m_window.commands().startChannel(m_shown.front());
}

void ChannelFilterField::placeField()
{
    const QWidget *viewport = m_window.controls().Picture5;
    const int band = twipsToPixels(HeaderTwips);
    // Inset by 3 pixels at each side and 2 above and below within the band: a 200-pixel viewport
    // gives a field 194 pixels wide at x 3, and a viewport under 6 pixels wide gives width 0.
    m_field->setGeometry(3, 2, std::max(0, viewport->width() - 6), band - 4);
    m_field->raise();
}

bool ChannelFilterField::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window.controls().Picture5) {
        if (event->type() == QEvent::Resize)
            placeField();
        // Returns false, so the viewport still handles its own resize.
        return false;
    }
    if (watched != m_field)
        return false;
    // Accepting a ShortcutOverride keeps window shortcuts from taking the key, so Qt sends it on
    // as a KeyPress that the branches below handle.
    const bool override = event->type() == QEvent::ShortcutOverride;
    if (!override && event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<QKeyEvent *>(event)->key();
    if (key == Qt::Key_Down || key == Qt::Key_Up) {
        // Not the channel steps while the user types: Down goes on to the
        // first button listed, Up stays.
        if (override) {
            event->accept();
            return true;
        }
        if (key == Qt::Key_Down && !m_shown.empty())
            if (QWidget *first = m_window.ChangeChannel(m_shown.front()))
                first->setFocus(Qt::TabFocusReason);
        return true;
    }
    if (key == Qt::Key_Escape) {
        // Esc belongs to the field while it has the focus.
        if (override) {
            event->accept();
            return true;
        }
        // Clearing emits textChanged, so apply restores the whole list; a second Esc on the now
        // empty field hands the focus back to the window.
        if (!m_field->text().isEmpty())
            m_field->clear();
        else
            m_window.setFocus(Qt::OtherFocusReason);
        return true;
    }
    return false;
}

} // namespace kestova
