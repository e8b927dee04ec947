#pragma once

// The programme guide wired to a real main window: now and next on the
// channel buttons' tooltips, the running programme after the channel's name
// in the window's title, a channel's start told over the full-screen
// picture, the guide window (from the video area's menu, a channel button's
// menu or the Guide command) and fetching guides now (GuideRefresh). The
// guide itself comes from the GuideService, which fetches and reads off the
// UI thread; this only looks things up in the index it hands over. Lives as
// a child of the window.

#include "online/ChannelGuide.h"
#include "mainwindow/ProgrammeGuideWindow.h"

#include "platform/LocaleRule.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <memory>

class QMenu;

namespace kestova {

class CatalogueService;
class GuideService;
class RealControl;
class TVscreen;
class WmpControl;

// How long a channel's start shows over the full-screen picture.
inline constexpr int ChannelStartTextMs = 3000;

class ChannelMenu;

class TVscreenGuide final : public QObject
{
    Q_OBJECT
public:
    struct Players
    {
        WmpControl &first;
        RealControl &second;
    };

    // videoMenu: the video area's menu, which gets the guide's two entries;
    // may be null.
    TVscreenGuide(TVscreen &window, GuideService &service, const CatalogueService &catalogue, Players players,
                  LocaleRule rule, QMenu *videoMenu = nullptr, GuideClock clock = {});
    ~TVscreenGuide() override;

    // What channel k's button shows as its tooltip: its own tooltip with
    // now and next under it, one a line.
    QString channelToolTip(int k) const;
    // The guide window on channel k (1..), or on the channel playing (0).
    void showGuideWindow(int k = 0);
    ProgrammeGuideWindow *guideWindow() const { return m_guideWindow; }
    const ChannelGuide &channelGuide() const { return m_guide; }
    // The guide's entry goes into the window's channel menu, which then
    // answers a channel button's right click instead of a menu of the
    // guide's own.
    void offerIn(ChannelMenu &channelMenu);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watchChannelButtons();
    void guideChanged();
    void showTitle();
    void tellStartInFullScreen();
    qint64 nowSeconds() const;
    // The channel of button k; null for none.
    int buttonIndex(QObject *button) const;

    TVscreen &m_window;
    GuideService &m_service;
    const CatalogueService &m_catalogue;
    Players m_players;
    LocaleRule m_rule;
    GuideClock m_clock;
    ChannelGuide m_guide;
    QPointer<ProgrammeGuideWindow> m_guideWindow;
    bool m_menuOffered = false;           // the window's channel menu has the entry
    std::unique_ptr<QMenu> m_channelMenu; // a channel button's right-click menu
    int m_channelMenuFor = 0;             // ... and the channel it is for
    QString m_guideWindowChannel; // the name of the list's channel the window shows
    QTimer m_minute;              // the running programme changes at its own time
    bool m_startPending = false;  // a channel started and has not played yet
};

} // namespace kestova
