/*
 * Builds the notice window and keeps its HTML view laid out in twips. The constructor sets the
 * design size through resizeTwips, which remembers the twips asked for. While the window's pixel
 * size still matches them, innerWidthTwips and innerHeightTwips return those exact twips; after a
 * user resize they convert the pixels back instead. sizeBrowser turns that inner size into
 * NoteWeb's rectangle and runs after every size change and after load shows the window.
 */
#include "mainwindow/NoteForm.h"

#include "mainwindow/NoticeBrowser.h"
#include "mainwindow/NoticePage.h"

#include <QResizeEvent>

namespace kestova {
namespace {

constexpr float DesignWidth = 9000;
constexpr float DesignHeight = 6750;

} // namespace

NoteForm::NoteForm(QString siteAddress, UrlFetcher &fetcher, UrlOpener &opener, LocaleRule localeRule,
                   QWidget *parent)
    : QWidget(parent, Qt::Window), m_siteAddress(std::move(siteAddress))
{
    setObjectName(QStringLiteral("NoteForm"));
    // Closing the window deletes it, and NoteWeb with it as its child.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(localeRule.convert(NoteFormCaption));
    m_noteWeb = new NoticeBrowser(fetcher, opener, this);
    m_noteWeb->setObjectName(QStringLiteral("NoteWeb"));
    resizeTwips(DesignWidth, DesignHeight);
}

NoteForm::~NoteForm() = default;

void NoteForm::load()
{
    m_noteWeb->Navigate(noticePageUrl(m_siteAddress));
    show();
    sizeBrowser();
}

void NoteForm::resizeTwips(float width, float height)
{
    m_requestedTwips = std::pair{width, height};
    resize(twipsToPixels(width), twipsToPixels(height));
    sizeBrowser();
}

float NoteForm::innerWidthTwips() const
{
    // The stored twips count only while the window has exactly the pixels they convert to; any
    // other width, as after a user drag, is converted from pixels.
    if (m_requestedTwips && twipsToPixels(m_requestedTwips->first) == width())
        return m_requestedTwips->first;
    return pixelsToTwips(width());
}

float NoteForm::innerHeightTwips() const
{
    if (m_requestedTwips && twipsToPixels(m_requestedTwips->second) == height())
        return m_requestedTwips->second;
    return pixelsToTwips(height());
}

void NoteForm::sizeBrowser()
{
    m_noteWebRect = noteWebRect(innerWidthTwips(), innerHeightTwips());
    m_noteWeb->setGeometry(edgesToPixels(m_noteWebRect));
}

void NoteForm::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    sizeBrowser();
}

} // namespace kestova
