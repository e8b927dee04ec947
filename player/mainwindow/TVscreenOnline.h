#pragma once

#include "online/ChannelListUpdate.h"
#include "online/UpdatePanelView.h"
#include "platform/LocaleRule.h"
#include "platform/UrlFetcher.h"

#include <QObject>
#include <QPointer>

#include <memory>

namespace kestova {

class About;
class CatalogueService;
class NoteForm;
class TVscreen;
class UrlOpener;

// The online services wired to a real main window: the update panel's view
// over its controls and the update of the catalogue behind Update_Tvlist,
// UpdateStart and UpdateCancel; the About window behind help, with the
// list's version and site; the notice window the update opens. Lives as a
// child of the window.
class TVscreenOnline : public QObject
{
    Q_OBJECT
public:
    // programVersion: the program's version as the start-up set it (read
    // whenever About shows). opener: the desktop's handler for the windows'
    // links; nullptr uses QDesktopServices.
    TVscreenOnline(TVscreen &window, LocaleRule localeRule, CatalogueService &catalogue,
                   const QString &programVersion, UrlOpener *opener = nullptr, FetchLimits limits = {});
    ~TVscreenOnline() override;

    ChannelListUpdate &update() { return *m_update; }
    // The About window (help), loaded on first use and again after 确定.
    void showAbout();
    // The notice window, loaded once and then only brought to the front.
    void openNotice();
    About *about() const { return m_about; }
    NoteForm *noteForm() const { return m_noteForm; }

private:
    class PanelView;

    TVscreen &m_window;
    LocaleRule m_rule;
    CatalogueService &m_catalogue;
    const QString &m_programVersion;
    std::unique_ptr<UrlOpener> m_ownOpener;
    UrlOpener *m_opener;
    HttpUrlFetcher m_pageFetcher;   // the notice page and its images
    HttpUrlFetcher m_updateFetcher; // the update's own: a cancel aborts it
    std::unique_ptr<PanelView> m_view;
    std::unique_ptr<ChannelListUpdate> m_update;
    QPointer<About> m_about;
    QPointer<NoteForm> m_noteForm;
};

} // namespace kestova
