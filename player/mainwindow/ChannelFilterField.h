#pragma once

#include "catalogue/ChannelFilter.h"
#include "platform/LocaleRule.h"

#include <QObject>

#include <vector>

class QLineEdit;

namespace kestova {

class CatalogueService;
class TVscreen;

// The field above the channel list that narrows it as the user types: the
// buttons of the channels whose number, name or pinyin match stay, best
// match first, laid out as the whole list is; the others are hidden.
// Ctrl+F or "/" puts the cursor in it (expanding the panel when the list is
// hidden); Enter starts the first channel shown through the channel
// command, Esc clears the field (and, empty, leaves it), Down goes on to
// the first button listed. It follows the
// channels the window shows: a new list is filtered by the text standing.
// Lives as a child of the window.
class ChannelFilterField final : public QObject
{
    Q_OBJECT
public:
    // The band the field takes at the top of the list, in twips.
    static constexpr float HeaderTwips = 375;

    ChannelFilterField(TVscreen &window, const CatalogueService &catalogue, const LocaleRule &rule);

    QLineEdit &field() const { return *m_field; }
    // The channels the list shows, in their order on it.
    const std::vector<int> &shown() const { return m_shown; }
    // Shows the list and puts the cursor in the field, its text selected.
    void focusField();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void followCatalogue();
    // Shows the channels the text finds, the list scrolled to its top.
    void apply();
    void placeField();
    void startFirst();

    TVscreen &m_window;
    const CatalogueService &m_catalogue;
    ChannelFilter m_filter;
    QLineEdit *m_field = nullptr; // owned by the list's viewport
    std::vector<int> m_shown;
    // Whether the list shows fewer channels than the catalogue holds, in
    // another order or in the filter's own layout.
    bool m_filtered = false;
};

} // namespace kestova
