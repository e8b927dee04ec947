/*
 * Wires the online services to the main window. A PanelView maps the UpdatePanelView calls that
 * ChannelListUpdate makes onto the window's prompt box, layout and cursor. The constructor binds
 * the Update and About commands and the UpdateStart and UpdateCancel buttons to that update. The
 * About and notice windows are created on first request, parented to the window and tracked by
 * QPointer, so once one is destroyed its pointer turns null and the next request builds a new one.
 * The destructor deletes those windows and the update while the fetchers and opener they use still
 * exist.
 */
#include "mainwindow/TVscreenOnline.h"

#include "mainwindow/AboutWindow.h"
#include "catalogue/CatalogueService.h"
#include "mainwindow/NoteForm.h"
#include "mainwindow/TVscreen.h"
#include "platform/MessageBoxPresenter.h"
#include "platform/UrlOpener.h"
#include "widgets/PictureBox.h"

#include <quorvel/DravoButton.h>

#include <QApplication>
#include <QLabel>

namespace kestova {

namespace {

// Where the scroll thumb s3 stands with the list at its top.
constexpr float ScrollThumbTop = 270;

} // namespace

// The update panel's view over the window's controls.
class TVscreenOnline::PanelView final : public UpdatePanelView
{
public:
    PanelView(TVscreenOnline &owner, TVscreen &window) : m_owner(owner), m_window(window), m_messages(&window) {}
    // Destroying the view while busy restores the override cursor, so a wait cursor is not left
    // behind when the update is torn down.
    ~PanelView() override { setBusy(false); }

    void setPromptLine(int line, const QString &text) override { m_window.controls().Update_Prompt(line)->setText(text); }
    void showPanel() override
    {
        m_window.controls().Update_Prompt_Box->raise();
        m_window.controls().Update_Prompt_Box->show();
    }
    void hidePanel() override { m_window.controls().Update_Prompt_Box->hide(); }
    void showMessage(const QString &text) override { m_messages.showMessage(text); }
    void resetChannelListScroll() override
    {
        // Works on a copy of the layout and writes the copy back whole: the list returns to its
        // top (morechannel at Top 0) and the thumb to ScrollThumbTop.
        LayoutModel model = m_window.layout();
        model.morechannel.rect.Top = 0;
        model.s3.rect.Top = ScrollThumbTop;
        m_window.setLayout(model);
    }
    void setBusy(bool busy) override
    {
        // Qt stacks override cursors, and each set needs exactly one restore, so a repeated value
        // is ignored. Calling setBusy(true) twice and then setBusy(false) once leaves no wait
        // cursor.
        if (busy == m_busy)
            return;
        m_busy = busy;
        if (busy)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    }
    void openNotice() override { m_owner.openNotice(); }

private:
    TVscreenOnline &m_owner;
    TVscreen &m_window;
    MessageBoxPresenter m_messages;
    bool m_busy = false;
};

TVscreenOnline::TVscreenOnline(TVscreen &window, LocaleRule localeRule, CatalogueService &catalogue,
                               const QString &programVersion, UrlOpener *opener, FetchLimits limits)
    : QObject(&window), m_window(window), m_rule(std::move(localeRule)), m_catalogue(catalogue),
      m_programVersion(programVersion), m_pageFetcher(limits), m_updateFetcher(limits)
{
    // Without an opener from the caller, a desktop opener is made and owned here, and m_opener
    // points at it for the windows made later.
    if (!opener) {
        m_ownOpener = std::make_unique<DesktopUrlOpener>();
        opener = m_ownOpener.get();
    }
    m_opener = opener;
    // The view is built before the update because the update keeps references to the view, to
    // m_updateFetcher and to m_rule.
    m_view = std::make_unique<PanelView>(*this, window);
    m_update = std::make_unique<ChannelListUpdate>(*m_view, m_updateFetcher, m_rule, catalogue);

    using Id = Commands::Id;
    window.commands().bind(Id::Update, this, [this] { m_update->openPanel(); });
    window.commands().bind(Id::About, this, [this] { showAbout(); });
    // With this as the context object, Qt drops these connections when this object is destroyed.
    connect(window.controls().UpdateStart, &quorvel::DravoButton::Click, this, [this] { m_update->start(); });
    connect(window.controls().UpdateCancel, &quorvel::DravoButton::Click, this, [this] { m_update->cancel(); });
}

TVscreenOnline::~TVscreenOnline()
{
    // The windows use this object's fetcher and opener.
    delete m_noteForm.data();
    delete m_about.data();
    // The update is released here, ahead of the view and fetcher it refers to.
    m_update.reset();
}

void TVscreenOnline::showAbout()
{
    if (!m_about) {
        // The values are given as a callback rather than copied now, so About can read the
        // catalogue's version tag and site whenever it calls it.
        m_about = new About(
            [this] {
                return AboutValues{m_programVersion, m_catalogue.versionTag(),
                                   m_catalogue.listSettings().SiteAddress};
            },
            *m_opener, m_rule, &m_window);
        m_window.registerWindowToUnload(m_about);
    }
    // Showing, raising and activating bring a reused window to the front as well as a new one.
    m_about->show();
    m_about->raise();
    m_about->activateWindow();
}

void TVscreenOnline::openNotice()
{
    // An existing notice window is only shown and raised, so load() runs once for each window
    // made.
    if (m_noteForm) {
        m_noteForm->show();
        m_noteForm->raise();
        return;
    }
    // The notice uses m_pageFetcher, apart from the update's fetcher, so cancelling an update
    // leaves the notice page's fetch alone.
    m_noteForm = new NoteForm(m_catalogue.listSettings().SiteAddress, m_pageFetcher, *m_opener, m_rule, &m_window);
    m_window.registerWindowToUnload(m_noteForm);
    m_noteForm->load();
}

} // namespace kestova
