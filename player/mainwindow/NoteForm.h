#pragma once

#include "platform/LocaleRule.h"
#include "platform/Twips.h"

#include <QString>
#include <QWidget>

#include <optional>

namespace kestova {

class NoticeBrowser;
class UrlFetcher;
class UrlOpener;

// The notice window: the maker's notice page (the site address +
// "/note.htm") in an HTML view NoteWeb that fills the window but for 100
// twips each way. Shown modeless by load(); unloaded when closed.
class NoteForm : public QWidget
{
    Q_OBJECT
public:
    NoteForm(QString siteAddress, UrlFetcher &fetcher, UrlOpener &opener, LocaleRule localeRule,
             QWidget *parent = nullptr);
    ~NoteForm() override;

    // Navigates NoteWeb to the notice page, shows the window and sizes the
    // view.
    void load();

    // The window's inner size in twips. A size set here is kept exactly;
    // a resize by the user is measured in pixels.
    void resizeTwips(float width, float height);
    float innerWidthTwips() const;
    float innerHeightTwips() const;

    NoticeBrowser *NoteWeb() const { return m_noteWeb; }
    // NoteWeb's place in twips, as last laid out.
    TwipsRect noteWebGeometry() const { return m_noteWebRect; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void sizeBrowser();

    QString m_siteAddress;
    NoticeBrowser *m_noteWeb = nullptr;
    TwipsRect m_noteWebRect;
    // The twips size last asked for, while the window has its pixels.
    std::optional<std::pair<float, float>> m_requestedTwips;
};

} // namespace kestova
