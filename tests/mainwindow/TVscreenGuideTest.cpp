// The programme guide wired to the real main window (offscreen, fake
// players): a gzip guide served by a local server is fetched, cached and
// matched to the catalogue's channels, and shows on the channel buttons'
// tooltips, after the channel's name in the title, over the full-screen
// picture when a channel starts, and in the guide window.
#include "TVscreenTestSupport.h"

#include "catalogue/CatalogueService.h"
#include "online/GuideCache.h"
#include "online/GuideService.h"
#include "mainwindow/ProgrammeGuideWindow.h"
#include "mainwindow/TVscreenGuide.h"

#include "guide/GuideTestSupport.h"
#include "support/LocalHttpServer.h"

#include <gtest/gtest.h>

#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QTextDocument>
#include <QToolButton>
#include <QToolTip>

using namespace kestova;
using namespace kestova::test;

namespace {

// Now is 13 December 12:00 Beijing time. CCTV-1 is in Beijing time; the
// second channel's times are in UTC, and its next title looks like markup.
const char *const GuideText = R"(<?xml version="1.0" encoding="UTF-8"?>
<tv>
  <channel id="cctv1.cn"><display-name>CCTV-1</display-name><display-name>CCTV1 综合</display-name></channel>
  <channel id="hunan"><display-name lang="zh">湖南卫视</display-name></channel>
  <programme channel="cctv1.cn" start="20261213110000 +0800" stop="20261213123000 +0800"><title>午间新闻</title></programme>
  <programme channel="cctv1.cn" start="20261213123000 +0800" stop="20261213130000 +0800"><title>今日说法</title><sub-title>第12集</sub-title></programme>
  <programme channel="cctv1.cn" start="20261213233000 +0800" stop="20261214003000 +0800"><title>晚间新闻</title></programme>
  <programme channel="cctv1.cn" start="20261214080000 +0800" stop="20261214090000 +0800"><title>朝闻天下</title></programme>
  <programme channel="hunan" start="20261213033000 +0000" stop="20261213050000 +0000"><title>快乐大本营</title></programme>
  <programme channel="hunan" start="20261213050000 +0000" stop="20261213060000 +0000"><title>&lt;b&gt;天天向上&lt;/b&gt;</title></programme>
</tv>
)";

QString plainText(const QString &html)
{
    QTextDocument document;
    document.setHtml(html);
    return document.toPlainText();
}

// The window with three channels (the second in its traditional form, the
// third unknown to the guide), a guide service over a local server and the
// window's guide part, the clock held at Beijing's noon.
struct GuideScreen
{
    GuideScreen()
    {
        server.serve("/guide.xml.gz", HttpAnswer::text(gzipped(GuideText), "application/gzip"));
        catalogue.setCatalogue(ChannelCatalogue(parseChannels(
            u8("CCTV 1|http://127.0.0.1/1|m##湖南衛視|http://127.0.0.1/2|m##没有节目|http://127.0.0.1/3|m"))));
        fixture.start();
        fixture.screen->showCatalogue(catalogue);
        GuideServiceOptions options;
        options.cacheFolder = folders.path("cache/guides");
        options.now = [] { return guideNow(); };
        options.zone = beijing();
        service = std::make_unique<GuideService>(fixture.settings, options);
        guide = new TVscreenGuide(*fixture.screen, *service, catalogue, {fixture.TVPlayer, fixture.TVPlayer2},
                                  LocaleRule{LocaleChinesePrc, markBig5}, &menu, GuideClock{[this] { return now; }, beijing()});
    }

    // Starts the service and waits for the guide it reads.
    bool loadGuide()
    {
        service->addUserAddress(address());
        service->start();
        return waitUntil([this] { return service->guide()->channels().size() == 2; }, 20000);
    }

    QString address() const { return server.url("/guide.xml.gz"); }

    // What the tooltip of channel k's button shows, through a real tooltip
    // event.
    QString toolTipShown(int k)
    {
        QToolTip::hideText();
        QWidget *button = fixture.screen->ChangeChannel(k);
        const QPoint at = button->rect().center();
        QHelpEvent event(QEvent::ToolTip, at, button->mapToGlobal(at));
        QApplication::sendEvent(button, &event);
        return QToolTip::isVisible() ? plainText(QToolTip::text()) : QString();
    }

    // Channel k started, as channel switching tells the session, and the
    // player in use moving to state.
    void start(int k, const QString &title)
    {
        fixture.session.setTitle(title);
        fixture.session.startedChannel(*catalogue.channel(k), catalogue.caption(*catalogue.channel(k)));
    }
    void firstPlayerState(int state)
    {
        fixture.TVPlayer.state = state;
        emit fixture.TVPlayer.StatusChange();
    }

    static QString u8(const char *text) { return QString::fromUtf8(text); }

    QDateTime now = guideNow(); // the window's clock
    OwnUserFolders folders;
    LocalHttpServer server;
    ScreenFixture fixture;
    CatalogueService catalogue{folders.path("program"), folders.path("data"), LocaleRule{LocaleChinesePrc, markBig5}};
    QMenu menu;
    std::unique_ptr<GuideService> service;
    TVscreenGuide *guide = nullptr; // a child of the window
};

} // namespace

TEST(TVscreenGuide, AServedGuideIsCachedMatchedAndShownOnTheChannelTooltips)
{
    GuideScreen s;
    ASSERT_TRUE(s.server.listening());
    // Nothing from a guide yet: the buttons show their own tooltips.
    EXPECT_EQ(s.toolTipShown(1), GuideScreen::u8("No.1 CCTV 1"));
    ASSERT_TRUE(s.loadGuide()) << s.service->sources().value(0).fetchFailure;
    EXPECT_TRUE(GuideCache(s.folders.path("cache/guides")).fetchedAt(s.address()).has_value());

    const struct
    {
        int k;
        const char *shown;
    } cases[] = {
        // Matched by a display name folded (punctuation and spaces dropped).
        {1, "No.1 CCTV 1\n正在播出 11:00 午间新闻\n接下来 12:30 今日说法"},
        // Traditional against simplified; UTC times in Beijing time; a title
        // that looks like markup shows as written.
        {2, "No.2 湖南衛視\n正在播出 11:30 快乐大本营\n接下来 13:00 <b>天天向上</b>"},
        // Not in the guide: the button's own tooltip.
        {3, "No.3 没有节目"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.k);
        EXPECT_EQ(s.toolTipShown(c.k), GuideScreen::u8(c.shown));
        EXPECT_EQ(s.guide->channelToolTip(c.k), GuideScreen::u8(c.shown));
    }
}

TEST(TVscreenGuide, AFetchOnDemandThatBreaksOffKeepsTheGuideShown)
{
    GuideScreen s;
    ASSERT_TRUE(s.loadGuide());
    HttpAnswer broken;
    broken.kind = HttpAnswer::Kind::BreakOff;
    broken.body = gzipped(GuideText);
    broken.breakAfter = 10;
    s.server.serve("/guide.xml.gz", broken);
    const int before = s.server.requestsFor("/guide.xml.gz");
    ASSERT_TRUE(s.fixture.screen->commands().run(Commands::Id::GuideRefresh));
    ASSERT_TRUE(waitUntil([&] { return s.server.requestsFor("/guide.xml.gz") > before && !s.service->busy(); }, 20000));
    EXPECT_FALSE(s.service->sources().value(0).fetchFailure.isEmpty());
    EXPECT_EQ(s.toolTipShown(1), GuideScreen::u8("No.1 CCTV 1\n正在播出 11:00 午间新闻\n接下来 12:30 今日说法"));
    // The guide window says why, and what it still shows.
    s.guide->showGuideWindow(1);
    ASSERT_NE(s.guide->guideWindow(), nullptr);
    const QString said = s.guide->guideWindow()->sourcesLabel()->text();
    EXPECT_TRUE(said.startsWith(GuideScreen::u8("127.0.0.1：获取失败（"))) << said;
    EXPECT_TRUE(said.contains(GuideScreen::u8("）；2 个频道，6 个节目，"))) << said;
    EXPECT_EQ(s.guide->guideWindow()->list()->count(), 3);
}

TEST(TVscreenGuide, ThePlayingProgrammeFollowsTheTitleAndAStartInFullScreenIsToldOverThePicture)
{
    GuideScreen s;
    ASSERT_TRUE(s.loadGuide());
    const QString title = GuideScreen::u8("Kestova---CCTV 1");

    // In the window: the title gets the programme while the channel is on,
    // nothing is drawn over the picture.
    s.start(1, title);
    EXPECT_EQ(s.fixture.screen->windowTitle(), title); // not on yet
    s.firstPlayerState(WmpControl::Transitioning);
    EXPECT_EQ(s.fixture.screen->windowTitle(), title + GuideScreen::u8(" - 午间新闻"));
    s.firstPlayerState(WmpControl::Playing);
    EXPECT_EQ(s.fixture.screen->windowTitle(), title + GuideScreen::u8(" - 午间新闻"));
    EXPECT_EQ(s.fixture.TVPlayer.onScreenText, QString());
    s.firstPlayerState(WmpControl::Stopped);
    EXPECT_EQ(s.fixture.screen->windowTitle(), title);

    // In full screen: a start is told once the picture plays, by the player
    // in use; a channel the guide does not know shows its name alone.
    s.fixture.screen->showFullScreen();
    ASSERT_TRUE(s.fixture.screen->isFullScreen());
    s.firstPlayerState(WmpControl::Transitioning);
    s.start(2, GuideScreen::u8("Kestova---湖南衛視"));
    EXPECT_EQ(s.fixture.TVPlayer.onScreenText, QString());
    s.firstPlayerState(WmpControl::Playing);
    EXPECT_EQ(s.fixture.TVPlayer.onScreenText,
              GuideScreen::u8("湖南衛視\n正在播出 11:30 快乐大本营\n接下来 13:00 <b>天天向上</b>"));
    EXPECT_EQ(s.fixture.TVPlayer.onScreenMs, ChannelStartTextMs);

    s.fixture.session.setPlayer(PlayerInUse::Second);
    s.fixture.TVPlayer2.state = RealControl::Contacting;
    emit s.fixture.TVPlayer2.OnPlayStateChange(RealControl::Stopped, RealControl::Contacting);
    s.start(3, GuideScreen::u8("Kestova---没有节目"));
    s.fixture.TVPlayer2.state = RealControl::Playing;
    emit s.fixture.TVPlayer2.OnPlayStateChange(RealControl::Contacting, RealControl::Playing);
    EXPECT_EQ(s.fixture.TVPlayer2.onScreenText, GuideScreen::u8("没有节目"));
    EXPECT_EQ(s.fixture.screen->windowTitle(), GuideScreen::u8("Kestova---没有节目"));
}

TEST(TVscreenGuide, TheGuideWindowShowsADayMarksWhatRunsAndStepsThroughTheKeptDays)
{
    GuideScreen s;
    ASSERT_TRUE(s.loadGuide());
    // From the video area's menu, on the channel playing.
    s.start(1, GuideScreen::u8("Kestova---CCTV 1"));
    const QList<QAction *> actions = s.menu.actions();
    ASSERT_GE(actions.size(), 2);
    EXPECT_EQ(actions.at(actions.size() - 2)->text(), GuideScreen::u8("节目指南..."));
    actions.at(actions.size() - 2)->trigger();
    ProgrammeGuideWindow *window = s.guide->guideWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    EXPECT_EQ(window->windowTitle(), GuideScreen::u8("节目指南 - CCTV 1"));

    const auto rows = [window] {
        QStringList texts;
        for (int i = 0; i < window->list()->count(); ++i)
            texts << window->list()->item(i)->text();
        return texts;
    };
    EXPECT_EQ(window->heading()->text(), GuideScreen::u8("12月13日 星期日（今天）"));
    EXPECT_EQ(rows(), QStringList({GuideScreen::u8("▶ 11:00-12:30  午间新闻"),
                                   GuideScreen::u8("    12:30-13:00  今日说法 · 第12集"),
                                   GuideScreen::u8("    23:30-00:30  晚间新闻")}));
    EXPECT_EQ(window->currentRow(), 0);
    EXPECT_TRUE(window->list()->item(0)->font().bold());
    // The clock moves on to the next programme.
    s.now = guideNow().addSecs(45 * 60);
    window->followClock();
    EXPECT_EQ(window->currentRow(), 1);
    EXPECT_EQ(rows().value(1), GuideScreen::u8("▶ 12:30-13:00  今日说法 · 第12集"));
    EXPECT_FALSE(window->list()->item(0)->font().bold());
    s.now = guideNow();
    window->followClock();

    // The next day holds the programme across midnight too.
    QTest::mouseClick(window->nextButton(), Qt::LeftButton);
    EXPECT_EQ(window->heading()->text(), GuideScreen::u8("12月14日 星期一（明天）"));
    EXPECT_EQ(rows(), QStringList({GuideScreen::u8("    23:30-00:30  晚间新闻"),
                                   GuideScreen::u8("    08:00-09:00  朝闻天下")}));
    EXPECT_EQ(window->currentRow(), -1);

    // The kept days run from yesterday to three days after today.
    for (int i = 0; i < 5; ++i)
        QTest::mouseClick(window->nextButton(), Qt::LeftButton);
    EXPECT_EQ(window->day(), QDate(2026, 12, 16));
    EXPECT_FALSE(window->nextButton()->isEnabled());
    EXPECT_EQ(rows(), QStringList({GuideScreen::u8("这一天没有节目信息")}));
    for (int i = 0; i < 6; ++i)
        QTest::mouseClick(window->previousButton(), Qt::LeftButton);
    EXPECT_EQ(window->day(), QDate(2026, 12, 12));
    EXPECT_FALSE(window->previousButton()->isEnabled());

    // A channel chosen in its button's menu.
    QWidget *button = s.fixture.screen->ChangeChannel(2);
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, button->rect().center(),
                                button->mapToGlobal(button->rect().center()));
    QApplication::sendEvent(button, &menuEvent);
    auto *popup = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(popup->actions().size(), 1);
    popup->actions().first()->trigger();
    popup->close();
    EXPECT_EQ(window->windowTitle(), GuideScreen::u8("节目指南 - 湖南衛視"));
    EXPECT_EQ(window->day(), QDate(2026, 12, 13)); // another channel starts on today
    EXPECT_EQ(rows().size(), 2);

    // A chosen channel the guide does not list.
    s.guide->showGuideWindow(3);
    EXPECT_EQ(window->windowTitle(), GuideScreen::u8("节目指南 - 没有节目"));
    EXPECT_EQ(rows(), QStringList({GuideScreen::u8("节目指南里没有这个频道")}));
}
