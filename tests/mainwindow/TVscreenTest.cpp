// The main window with real Qt events: load and placement, activation,
// resize and maximize, the panel switch, always-on-top, fit and full screen,
// the open-media dialog, the channel buttons and both exits.

#include "TVscreenTestSupport.h"
#include "catalogue/CatalogueService.h"

#include "widgets/PictureBox.h"
#include "widgets/ScreenLayer.h"
#include "widgets/SkinImage.h"
#include "mainwindow/PointerState.h"
#include "mainwindow/TVscreenPlayback.h"
#include "mainwindow/WindowPlacement.h"
#include "engine/VideoCover.h"
#include "platform/PlaybackSettings.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QTimer>

#include <gtest/gtest.h>

using namespace kestova;
using namespace kestova::test;

namespace {

// Converts each dimension of a twips size on its own, the way the window's own pixel size is
// compared below.
QSize pixelSize(float W, float H) { return {twipsToPixels(W), twipsToPixels(H)}; }

} // namespace

// Neither construction nor load shows the window or enables layout; of the four timers, load
// starts Timer5 alone.
TEST(TVscreenLoad, ConstructingDoesNotShow)
{
    ScreenFixture f;
    EXPECT_FALSE(f.screen->isVisible());
    EXPECT_FALSE(f.screen->layoutEnabled());
    f.screen->load();
    EXPECT_FALSE(f.screen->isVisible());
    EXPECT_FALSE(f.screen->layoutEnabled());
    EXPECT_TRUE(f.screen->controls().Timer5->isActive());
    EXPECT_FALSE(f.screen->controls().Timer1->isActive());
    EXPECT_FALSE(f.screen->controls().Timer4->isActive());
    EXPECT_FALSE(f.screen->controls().Timer6->isActive());
}

TEST(TVscreenLoad, PlacementFromTheSettings)
{
    // Each case gives the stored settings, the twips size the window must take and whether it
    // opens with the extension panel.
    struct Case
    {
        const char *name;
        std::map<QString, QVariant> stored;
        float W, H;
        bool expanded;
    };
    // Defaults are 6875 by 7155; stored 1500 by 2000 is raised to 2000 by 3000; a missing height
    // takes the stored width's value, 7000; "Show" adds 3325 to the stored width, 6885 + 3325; a
    // width that is no number falls back to 6875 and the panel opens base despite "Show".
    const Case cases[] = {
        {"first start", {}, 6875, 7155, false},
        {"small values raised", {{"Window/Width", "1500"}, {"Window/Height", "2000"}}, 2000, 3000, false},
        {"height from the width's text", {{"Window/Width", "7000"}}, 7000, 7000, false},
        {"show opens expanded",
         {{"Window/Width", "6885"}, {"Window/Height", "7155"}, {"Window/Channel", "Show"}},
         6885 + 3325, 7155, true},
        {"width not a number", {{"Window/Width", "big"}, {"Window/Channel", "Show"}}, 6875, 7155, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh fixture per case, so no stored value carries over from the one before.
        ScreenFixture f(LocaleChinesePrc);
        f.settings.values = c.stored;
        f.start();

        const LayoutModel m = f.screen->layout();
        EXPECT_FLOAT_EQ(m.W, c.W);
        EXPECT_FLOAT_EQ(m.H, c.H);
        EXPECT_EQ(f.screen->size(), pixelSize(c.W, c.H));
        EXPECT_EQ(f.screen->controls().SwitchSkin->Tag(), c.expanded ? "expand" : "base");
        EXPECT_EQ(f.screen->controls().SwitchSkin->Caption(), c.expanded ? "<<" : ">>");
        EXPECT_EQ(f.screen->controls().Picture5->isVisible(), c.expanded);
        EXPECT_EQ(f.screen->controls().morechannel->isVisible(), c.expanded);
        EXPECT_EQ(f.screen->controls().subchannelgroup->isVisible(), c.expanded);
        // Laid out for that size: the video area is W - 275 - ext wide.
        const float ext = c.expanded ? 3325 : 0;
        // For the first case: 6875 - 275 = 6600 twips of video width.
        EXPECT_FLOAT_EQ(m.TVPlayer.rect.Width, c.W - 275 - ext);
        // The pixel width is the rounded right edge minus the rounded left edge (left at 75
        // twips), which can differ by one from rounding the width alone.
        EXPECT_EQ(f.TVPlayer.videoWidget()->width(), twipsToPixels(75 + c.W - 275 - ext) - twipsToPixels(75));
        // Never top-most at start.
        EXPECT_EQ(f.screen->controls().SwithTopWindow->Tag(), "NoTop");
        EXPECT_FALSE(f.screen->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    }
}

TEST(TVscreenLoad, ASizeChosenAfterTheLoadStaysAtTheFirstActivation)
{
    // The first activation fits the window to its screen with its real
    // frame: a panel switch made before it is not undone.
    ScreenFixture f;
    f.screen->load();
    f.screen->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.screen.get()));
    f.screen->switchPanel();
    f.activate();
    QCoreApplication::processEvents();
    EXPECT_TRUE(f.screen->layout().expanded());
    EXPECT_EQ(f.screen->layout().W, 6875 + ExtensionWidth);
    // ExtensionWidth is the same 3325 twips the panel switch adds elsewhere: 6875 + 3325 = 10200.
    EXPECT_EQ(f.screen->width(), twipsToPixels(6875 + ExtensionWidth));
}

TEST(TVscreenLoad, DesignedTextsAndControls)
{
    ScreenFixture f(LocaleChinesePrc);
    f.start();
    TVscreen &w = *f.screen;
    EXPECT_EQ(w.windowTitle(), "Kestova");
    EXPECT_EQ(w.controls().PlayTime->text(), "00:00");
    EXPECT_EQ(w.controls().Label1->text(), "+");
    EXPECT_EQ(w.controls().SwithTopWindow->Caption(), "∴");
    EXPECT_EQ(w.controls().tv_stop->toolTip(), "停止");
    EXPECT_EQ(w.controls().help->toolTip(), "关于Kestova的说明");
    EXPECT_EQ(w.controls().vol1->toolTip(), "拖动调节音量");
    EXPECT_EQ(w.controls().volume->toolTip(), "点击静音");
    EXPECT_EQ(w.controls().UpdateStart->Caption(), "开始升级");
    EXPECT_EQ(w.controls().Update_Prompt(4)->text(), "闭Kestova或者断开网络连接。");
    EXPECT_EQ(w.controls().Update_Prompt_Title->text(), "升级提示：");
    EXPECT_FALSE(w.controls().Update_Prompt_Box->isVisible());
    EXPECT_FALSE(f.mutedPictureShown());
    for (int i = 0; i < 16; ++i)
        EXPECT_FALSE(w.controls().subchannel[std::size_t(i)]->isVisible()) << i;
    // Index 0 is the design's template button; channels count from 1, so with none loaded
    // ChangeChannel(1) is null.
    EXPECT_TRUE(w.ChangeChannel(0)->isHidden());
    EXPECT_EQ(w.channelCount(), 0);
    EXPECT_EQ(w.ChangeChannel(1), nullptr);
    // The "r" player and its cover are out of use at first.
    EXPECT_FALSE(f.TVPlayer2.videoWidget()->isVisible());
    EXPECT_FALSE(w.controls().Maskit2->isVisible());
    EXPECT_TRUE(f.TVPlayer.videoWidget()->isVisible());
    EXPECT_EQ(f.TVPlayer.videoWidget()->parentWidget(), &w);
}

TEST(TVscreenActivation, SetsFlagsAndTaiwanTexts)
{
    struct Case
    {
        std::uint32_t locale;
        QString title, stopTip, helpTip, fitTip, updateTip, startCaption;
    };
    // PRC and US English keep the design's texts; Taiwan gets its own set, each expected with the
    // "big5:" prefix, and its stop, help, fit and update tips are other wordings than the PRC
    // ones.
    const Case cases[] = {
        {LocaleChinesePrc, "Kestova", "停止", "关于Kestova的说明", "合适大小", "节目单在线升级", "开始升级"},
        {LocaleEnglishUs, "Kestova", "停止", "关于Kestova的说明", "合适大小", "节目单在线升级", "开始升级"},
        {LocaleChineseTaiwan, "big5:Kestova", "big5:暂停播放", "big5:关于", "big5:匹配窗口", "big5:升级节目单",
         "big5:开始升级"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.locale);
        ScreenFixture f(c.locale);
        f.screen->load();
        EXPECT_FALSE(f.screen->layoutEnabled());
        // A press on tv_open turns the dialog's next state to "hide".
        QTest::mouseClick(f.screen->controls().tv_open, Qt::LeftButton);
        ASSERT_FALSE(f.screen->opensDialogNext());
        // The log is cleared so only activation's calls are compared: it tells TVPlayer2 it is
        // activated and nothing else.
        f.log.clear();
        f.activate();
        EXPECT_TRUE(f.screen->layoutEnabled());
        // Activation resets the dialog state, so the next tv_open press opens the dialog again.
        EXPECT_TRUE(f.screen->opensDialogNext());
        EXPECT_EQ(f.log, QStringList{"TVPlayer2.SetActivated=true"});
        EXPECT_EQ(f.screen->windowTitle(), c.title);
        EXPECT_EQ(f.screen->controls().tv_stop->toolTip(), c.stopTip);
        EXPECT_EQ(f.screen->controls().help->toolTip(), c.helpTip);
        EXPECT_EQ(f.screen->controls().tv_fit->toolTip(), c.fitTip);
        EXPECT_EQ(f.screen->controls().Update_Tvlist->toolTip(), c.updateTip);
        EXPECT_EQ(f.screen->controls().UpdateStart->Caption(), c.startCaption);
    }
}

TEST(TVscreenResize, LaysOutOnlyWhenEnabled)
{
    ScreenFixture f(LocaleChinesePrc);
    f.start();
    TVscreen &w = *f.screen;

    // Enabled: the video area follows the size.
    w.resize(600, 500);
    QCoreApplication::processEvents();
    // 600 by 500 pixels is 9000 by 7500 twips, 15 twips per pixel; Picture1 stands 1855 twips
    // above the bottom, at 5645.
    EXPECT_FLOAT_EQ(w.layout().W, 9000);
    EXPECT_FLOAT_EQ(w.layout().TVPlayer.rect.Width, 9000 - 275);
    EXPECT_FLOAT_EQ(w.layout().Picture1.rect.Top, 7500 - 1855);
    EXPECT_TRUE(w.controls().bar[1]->isVisible());

    // Too low (120 px = 1800 twips): nothing moves.
    const LayoutModel before = w.layout();
    w.resize(600, 120);
    QCoreApplication::processEvents();
    LayoutModel after = w.layout();
    EXPECT_FLOAT_EQ(after.H, 1800);
    // Only H may differ, so it is copied back before the whole model is compared.
    after.H = before.H;
    EXPECT_EQ(after, before);

    // Disabled (loaded again and not activated since): the size changes,
    // the controls stay.
    w.load();
    ASSERT_FALSE(w.layoutEnabled());
    // The width the load laid out is kept; only W follows the new 700 pixels, 10500 twips.
    const float loadedWidth = w.layout().TVPlayer.rect.Width;
    w.resize(700, 500);
    QCoreApplication::processEvents();
    EXPECT_FLOAT_EQ(w.layout().W, 10500);
    EXPECT_FLOAT_EQ(w.layout().TVPlayer.rect.Width, loadedWidth);
}

TEST(TVscreenResize, MaximizeHidesSwitchSkin)
{
    ScreenFixture f(LocaleChinesePrc);
    f.start();
    TVscreen &w = *f.screen;
    ASSERT_TRUE(w.controls().SwitchSkin->isVisible());
    w.showMaximized();
    // Maximizing goes through the window system, so each state change is awaited before the
    // switch's visibility is read.
    ASSERT_TRUE(waitUntil([&] { return w.isMaximized(); }));
    QCoreApplication::processEvents();
    EXPECT_FALSE(w.controls().SwitchSkin->isVisible());
    w.showNormal();
    ASSERT_TRUE(waitUntil([&] { return !w.isMaximized(); }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(w.controls().SwitchSkin->isVisible());
}

TEST(TVscreenPanel, SwitchByClickKeepsTheSwitchLayout)
{
    ScreenFixture f(LocaleChinesePrc);
    f.start();
    TVscreen &w = *f.screen;
    ASSERT_FLOAT_EQ(w.layout().W, 6875);

    // The switch adds 3325 twips to the width, 6875 to 10200; the height stays 7155.
    f.click(w.controls().SwitchSkin);
    QCoreApplication::processEvents();
    LayoutModel m = w.layout();
    EXPECT_FLOAT_EQ(m.W, 10200);
    EXPECT_EQ(w.size(), pixelSize(10200, 7155));
    EXPECT_EQ(w.controls().SwitchSkin->Tag(), "expand");
    EXPECT_EQ(w.controls().SwitchSkin->Caption(), "<<");
    EXPECT_EQ(w.controls().SwitchSkin->toolTip(), "基本面板");
    EXPECT_TRUE(w.layoutEnabled());
    EXPECT_TRUE(w.controls().Picture5->isVisible());
    EXPECT_TRUE(w.controls().subchannelgroup->isVisible());
    // The resize the switch caused did not lay out: bar(1) stands at
    // W - 3900 (the layout would have put it at W - 3890, one pixel further).
    EXPECT_FLOAT_EQ(m.bar[1].rect.Left, 6300);
    // 6300 twips is 420 pixels.
    EXPECT_EQ(w.controls().bar[1]->x(), 420);
    EXPECT_FALSE(w.controls().bar[2]->isVisible());
    // Still 6875 - 275: the switch did not widen the video area.
    EXPECT_FLOAT_EQ(m.TVPlayer.rect.Width, 6600);

    f.click(w.controls().SwitchSkin);
    QCoreApplication::processEvents();
    m = w.layout();
    EXPECT_FLOAT_EQ(m.W, 6875);
    EXPECT_EQ(w.controls().SwitchSkin->Tag(), "base");
    EXPECT_EQ(w.controls().SwitchSkin->Caption(), ">>");
    EXPECT_EQ(w.controls().SwitchSkin->toolTip(), "扩展面板");
    EXPECT_FALSE(w.controls().Picture5->isVisible());
    // bar(1) stays until the next layout.
    EXPECT_TRUE(w.controls().bar[1]->isVisible());
    // arrangeControls runs the layout directly, and in the base panel that hides bar(1).
    w.arrangeControls();
    EXPECT_FALSE(w.controls().bar[1]->isVisible());
}

TEST(TVscreenTopMost, ToggleCaptionToolTipAndFlag)
{
    struct Case
    {
        std::uint32_t locale;
        QString onTip, offTip;
    };
    const Case cases[] = {
        {LocaleChinesePrc, "取消紧贴屏幕播放", "紧贴屏幕播放"},
        {LocaleChineseTaiwan, "big5:取消紧贴屏幕播放", "big5:紧贴屏幕播放"},
        {LocaleEnglishUs, "紧贴屏幕播放", "紧贴屏幕播放"}, // left as designed
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.locale);
        ScreenFixture f(c.locale);
        f.start();
        quorvel::DravoButton *b = f.screen->controls().SwithTopWindow;

        // Changing window flags hides a Qt window, so after the click the window is awaited until
        // exposed and must be visible again.
        f.click(b);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(f.screen.get()));
        EXPECT_TRUE(f.screen->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        EXPECT_TRUE(f.screen->isVisible());
        EXPECT_EQ(b->Tag(), "Top");
        EXPECT_EQ(b->Caption(), "∵");
        EXPECT_EQ(b->toolTip(), c.onTip);

        QTest::qWait(10);
        f.click(b);
        EXPECT_FALSE(f.screen->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        EXPECT_TRUE(f.screen->isVisible());
        EXPECT_EQ(b->Tag(), "NoTop");
        EXPECT_EQ(b->Caption(), "∴");
        EXPECT_EQ(b->toolTip(), c.offTip);
    }
}

TEST(TVscreenCommands, FitTogglesOnlyWhilePlaying)
{
    struct Case
    {
        int state;
        QStringList calls;
    };
    // Only while playing does fit reach the player, the first click stretching and the second
    // undoing it; paused or stopped, nothing is logged.
    const Case cases[] = {
        {WmpControl::Playing, {"TVPlayer.stretchToFit=true", "TVPlayer.stretchToFit=false"}},
        {WmpControl::Paused, {}},
        {WmpControl::Stopped, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.state);
        ScreenFixture f;
        f.start();
        f.TVPlayer.state = c.state;
        f.log.clear();
        f.click(f.screen->controls().tv_fit);
        QTest::qWait(10);
        f.click(f.screen->controls().tv_fit);
        EXPECT_EQ(f.log, c.calls);
        // Either way the player ends unstretched: the two clicks cancel out or never reach it.
        EXPECT_FALSE(f.TVPlayer.stretch);
    }
}

TEST(TVscreenCommands, FullScreenAsksThePlayingPlayer)
{
    struct Case
    {
        int wmpState, realState;
        QStringList image, maskit, maskit2;
    };
    const QStringList wmp{"TVPlayer.fullScreen=true"};
    const QStringList real{"TVPlayer2.SetFullScreen"};
    // The image asks every player in state 3; Maskit asks only the first player, and only in state
    // 3; Maskit2 asks the second player whatever its state.
    const Case cases[] = {
        {3, 0, wmp, wmp, real},
        {0, 3, real, {}, real},
        {3, 3, wmp + real, wmp, real},
        {6, 2, {}, {}, real}, // buffering: nothing but Maskit2, which never checks
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.wmpState << "/" << c.realState);
        ScreenFixture f;
        f.start();
        f.TVPlayer.state = c.wmpState;
        f.TVPlayer2.state = c.realState;

        f.log.clear();
        f.click(f.screen->controls().tv_fullscreen);
        EXPECT_EQ(f.log, c.image);

        f.log.clear();
        f.doubleClick(f.screen->controls().Maskit);
        EXPECT_EQ(f.log, c.maskit);

        // Maskit2 starts hidden, so it is shown and raised for the double click to reach it.
        f.screen->controls().Maskit2->show();
        f.screen->controls().Maskit2->raise();
        f.log.clear();
        f.doubleClick(f.screen->controls().Maskit2);
        EXPECT_EQ(f.log, c.maskit2);
    }
}

TEST(TVscreenCommands, TheRealPlayersPictureWithoutItsCoverTakesTheDoubleClick)
{
    // With the cover hidden, the second player's own video widget takes the double click, in state
    // 0 or 3 alike.
    for (const int realState : {0, 3}) {
        ScreenFixture f;
        f.start();
        f.TVPlayer2.state = realState;
        QWidget *video = f.TVPlayer2.videoWidget();
        video->show();
        video->raise();
        f.screen->controls().Maskit2->hide();
        f.log.clear();
        f.doubleClick(video);
        EXPECT_EQ(f.log, QStringList{"TVPlayer2.SetFullScreen"}) << realState;
    }
}

TEST(TVscreenCommands, AFullScreenWindowKeepsItsLayoutAndTheImageBringsItBack)
{
    ScreenFixture f;
    f.start();
    TVscreen &w = *f.screen;
    // The expanded panel is used so the size brought back is the wider one.
    w.switchPanel();
    const LayoutModel before = w.layout();
    const QRect videoRect = f.TVPlayer.videoWidget()->geometry();
    // As a player's full screen leaves it: the window covers the screen.
    w.showFullScreen();
    // Both full screen and a changed size are awaited, since the new size comes from the window
    // system.
    ASSERT_TRUE(waitUntil([&] { return w.isFullScreen() && w.size() != pixelSize(before.W, before.H); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(w.layout().W, before.W);
    EXPECT_EQ(w.layout().H, before.H);
    EXPECT_EQ(f.TVPlayer.videoWidget()->geometry(), videoRect) << "the layout did not run";

    f.log.clear();
    // Click is emitted directly; while the window is full screen it only leaves full screen.
    Q_EMIT w.controls().tv_fullscreen->Click();
    EXPECT_FALSE(w.isFullScreen());
    EXPECT_TRUE(f.log.isEmpty()) << "the players are not asked again: " << f.log.join(", ").toStdString();
    ASSERT_TRUE(waitUntil([&] { return w.size() == pixelSize(before.W, before.H); }));
    EXPECT_EQ(w.layout().switchSkin, before.switchSkin);
    EXPECT_EQ(w.layout().TVPlayer, before.TVPlayer);
}

TEST(TVscreenCommands, ButtonsRunTheCommandsOthersBind)
{
    ScreenFixture f;
    f.start();
    Commands &commands = f.screen->commands();
    const TVscreenControls &c = f.screen->controls();
    using Id = Commands::Id;
    // Each binding lasts as long as its binder object; every button's command records that
    // button's object name.
    QObject binder;
    QStringList ran;
    const std::pair<QWidget *, Id> buttons[] = {
        {c.tv_play, Id::Play}, {c.tv_stop, Id::Stop}, {c.volume, Id::Mute},
        {c.help, Id::About},   {c.Update_Tvlist, Id::Update},
    };
    for (const auto &[button, id] : buttons)
        commands.bind(id, &binder, [&ran, name = button->objectName()] { ran << name; });
    for (const auto &[button, id] : buttons)
        f.click(button);
    EXPECT_EQ(ran, (QStringList{"tv_play", "tv_stop", "volume", "help", "Update_Tvlist"}));

    // A command whose binder is gone does nothing; nor one nobody bound.
    ran.clear();
    {
        QObject gone;
        // This binding, to a binder that dies at the block's end, replaces the first Play binding:
        // after it neither run nor a click on tv_play records anything.
        commands.bind(Id::Play, &gone, [&ran] { ran << "gone"; });
    }
    EXPECT_FALSE(commands.run(Id::Play));
    f.click(c.tv_play);
    EXPECT_TRUE(ran.isEmpty());
    EXPECT_FALSE(commands.run(Id::NextChannel));
}

TEST(TVscreenCommands, TheVideoMenusChoicesAreToggleCommands)
{
    ScreenFixture f;
    const LocaleRule rule{LocaleChinesePrc, {}};
    CatalogueService catalogue(QString(), QString(), rule);
    PointerState pointer;
    auto *playback = new TVscreenPlayback(*f.screen, catalogue, pointer, rule);
    f.start();
    Commands &commands = f.screen->commands();
    using Toggle = Commands::Toggle;
    PlaybackMenu &menu = playback->menu();
    // A right click on the video opens the menu with the commands' states.
    const auto openMenu = [&] {
        QWidget *area = f.screen->controls().TVPlayerVideo;
        const QPoint p = area->rect().center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, p, area->mapToGlobal(p));
        QCoreApplication::sendEvent(area, &event);
        // The context menu event is sent straight to the video area; the menu's showing is awaited
        // for up to 2 seconds.
        return waitUntil([&] { return menu.menu().isVisible(); }, 2000);
    };
    // Checks in the order FailOver, Reconnect, Statistics, PreConnect, the same order as the
    // PlaybackSettings fields compared below.
    const auto checks = [&] {
        return std::vector<bool>{menu.failOverAction()->isChecked(), menu.reconnectAction()->isChecked(),
                                 menu.statisticsAction()->isChecked(), menu.preConnectAction()->isChecked()};
    };

    EXPECT_FALSE(commands.isOn(Toggle::FailOver));
    EXPECT_FALSE(commands.isOn(Toggle::Reconnect));
    // Of the four choices only Statistics starts on.
    EXPECT_TRUE(commands.isOn(Toggle::Statistics));
    EXPECT_FALSE(commands.isOn(Toggle::PreConnect));
    ASSERT_TRUE(openMenu());
    EXPECT_EQ(checks(), (std::vector<bool>{false, false, true, false}));

    // An entry runs its command: playback and the settings store take it.
    menu.failOverAction()->trigger();
    menu.menu().close();
    EXPECT_TRUE(commands.isOn(Toggle::FailOver));
    EXPECT_TRUE(playback->playback().settings().failOver);
    // The choice reaches both the playback part's settings and the store the fixture holds.
    EXPECT_TRUE(readPlaybackSettings(f.settings).failOver);

    // Run from elsewhere, the commands change the same choices, and the
    // menu shows them when it opens next.
    EXPECT_TRUE(commands.run(Toggle::Statistics));
    EXPECT_TRUE(commands.set(Toggle::Reconnect, true));
    EXPECT_TRUE(commands.run(Toggle::PreConnect));
    const PlaybackSettings expected{true, true, false, true};
    EXPECT_EQ(playback->playback().settings(), expected);
    EXPECT_EQ(readPlaybackSettings(f.settings), expected);
    ASSERT_TRUE(openMenu());
    EXPECT_EQ(checks(), (std::vector<bool>{true, true, false, true}));
    menu.menu().close();

    // A choice nobody keeps is off and cannot be turned on.
    Commands bare;
    EXPECT_FALSE(bare.set(Toggle::Reconnect, true));
    EXPECT_FALSE(bare.run(Toggle::Reconnect));
    EXPECT_FALSE(bare.isOn(Toggle::Reconnect));
}

TEST(TVscreenCommands, TheWindowCarriesOutItsFrameCommands)
{
    ScreenFixture f;
    f.start();
    Commands &commands = f.screen->commands();
    using Id = Commands::Id;
    ASSERT_FALSE(f.screen->layout().expanded());
    EXPECT_TRUE(commands.run(Id::PanelSwitch));
    EXPECT_TRUE(f.screen->layout().expanded());
    EXPECT_TRUE(commands.run(Id::Open));
    EXPECT_TRUE(f.screen->OpenFile()->isVisible());
    // Open runs the same toggle as tv_open, so a second run hides the dialog.
    EXPECT_TRUE(commands.run(Id::Open));
    EXPECT_FALSE(f.screen->OpenFile()->isVisible());
    f.TVPlayer.state = WmpControl::Playing;
    f.log.clear();
    EXPECT_TRUE(commands.run(Id::Fit));
    EXPECT_TRUE(commands.run(Id::FullScreen));
    EXPECT_EQ(f.log, (QStringList{"TVPlayer.stretchToFit=true", "TVPlayer.fullScreen=true"}));
    EXPECT_TRUE(commands.run(Id::Exit));
    EXPECT_EQ(f.log.last(), "end");
}

// The open-media dialog's frame stands beside tv_open, its bottom level with
// the image's bottom.
namespace {
// Compares the dialog frame's left edge with the image's right edge, and its bottom with the
// image's bottom, in global pixels with one pixel of slack; QRect::bottom is one less than top
// plus height, hence the + 1.
bool besideOpenImage(const TVscreen &screen, const QWidget &dialog)
{
    const QWidget *image = screen.controls().tv_open;
    const QPoint imageRightBottom = image->mapToGlobal(QPoint(image->width(), image->height()));
    const QRect frame = dialog.frameGeometry();
    return std::abs(frame.left() - imageRightBottom.x()) <= 1
        && std::abs(frame.bottom() + 1 - imageRightBottom.y()) <= 1;
}
} // namespace

TEST(TVscreenOpenDialog, PressesShowAndHide)
{
    ScreenFixture f;
    f.start();
    QWidget *dialog = f.screen->OpenFile();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->isVisible());

    f.press(f.screen->controls().tv_open);
    EXPECT_TRUE(dialog->isVisible());
    // Timer6 runs only while the dialog is open; hiding stops it.
    EXPECT_TRUE(f.screen->controls().Timer6->isActive());
    EXPECT_FALSE(f.screen->opensDialogNext());
    // Timer6 corrects the place once the window system gave the dialog its frame.
    EXPECT_TRUE(waitUntil([&] { return besideOpenImage(*f.screen, *dialog); }))
        << dialog->frameGeometry().left() << "," << dialog->frameGeometry().bottom();

    f.press(f.screen->controls().tv_open);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_FALSE(f.screen->controls().Timer6->isActive());
    EXPECT_TRUE(f.screen->opensDialogNext());

    // Activation in between: the second press shows it again.
    f.press(f.screen->controls().tv_open);
    f.activate();
    f.press(f.screen->controls().tv_open);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(f.screen->controls().Timer6->isActive());
}

TEST(TVscreenOpenDialog, FollowsTheWindow)
{
    ScreenFixture f;
    f.start();
    // A plain tool window of 200 by 90 pixels takes the dialog's place, so only its placement is
    // tested.
    QWidget dialog(nullptr, Qt::Tool);
    dialog.resize(200, 90);
    f.screen->setOpenFileDialog(&dialog);
    f.press(f.screen->controls().tv_open);
    ASSERT_TRUE(dialog.isVisible());
    ASSERT_TRUE(waitUntil([&] { return besideOpenImage(*f.screen, dialog); }));
    const QPoint first = dialog.pos();

    // The dialog keeps its offset: moving the window by 40 by 25 pixels moves it by the same
    // amount.
    f.screen->move(f.screen->pos() + QPoint(40, 25));
    EXPECT_TRUE(waitUntil([&] { return dialog.pos() == first + QPoint(40, 25); }))
        << dialog.pos().x() << "," << dialog.pos().y() << " from " << first.x() << "," << first.y();
}

TEST(TVscreenChannels, BuildReplaceAndClick)
{
    ScreenFixture f;
    f.start();
    TVscreen &w = *f.screen;
    const CatalogueFrame frame = w.catalogueFrame();
    EXPECT_EQ(frame.templateButton, (TwipsRect{60, 60, 1410, 285}));
    EXPECT_FLOAT_EQ(frame.morechannelTop, 0);
    EXPECT_FLOAT_EQ(frame.morechannelHeight, 6285);

    CatalogueLayout first;
    first.buttons = {
        {1, {60, 60, 1410, 285}, "一台", "No.1 一台"},
        {2, {1530, 60, 1410, 285}, "二台", "No.2 二台"},
        {3, {60, 405, 2895, 285}, "宽行", "No.3 宽行"},
    };
    first.morechannelHeight = 7000;
    // The panel is scrolled to -500 first; building puts it back at the top with the layout's
    // height of 7000.
    LayoutModel scrolled = w.layout();
    scrolled.morechannel.rect.Top = -500;
    w.setLayout(scrolled);
    w.buildChannelButtons(first);

    ASSERT_EQ(w.channelCount(), 3);
    for (const ChannelButtonEntry &entry : first.buttons) {
        quorvel::DravoButton *b = w.ChangeChannel(entry.index);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->Caption(), entry.caption);
        EXPECT_EQ(b->toolTip(), entry.toolTip);
        EXPECT_EQ(b->parentWidget(), w.controls().morechannel);
        EXPECT_FALSE(b->isHidden());
        EXPECT_EQ(b->x(), twipsToPixels(entry.geometry.Left));
        EXPECT_EQ(b->y(), twipsToPixels(entry.geometry.Top));
        // The width is the rounded right edge minus the rounded left edge, as in the placement
        // test.
        EXPECT_EQ(b->width(), twipsToPixels(entry.geometry.Left + entry.geometry.Width) - b->x());
    }
    EXPECT_FLOAT_EQ(w.layout().morechannel.rect.Height, 7000);
    EXPECT_FLOAT_EQ(w.layout().morechannel.rect.Top, 0);
    EXPECT_EQ(w.controls().morechannel->height(), twipsToPixels(7000));

    // Clicking a channel in the expanded panel runs the command of its number.
    f.click(w.controls().SwitchSkin);
    f.recordChannelStarts();
    f.click(w.ChangeChannel(2));
    EXPECT_EQ(f.channelsStarted, QList<int>{2});

    // A rebuild replaces the buttons; no height leaves the list's height.
    CatalogueLayout second;
    second.buttons = {{1, {60, 60, 1410, 285}, "新台", "No.1 新台"}};
    // Button 3 is removed by the rebuild but deleted later, so deferred deletions are run before
    // checking that it is gone.
    QPointer<quorvel::DravoButton> old = w.ChangeChannel(3);
    w.buildChannelButtons(second);
    EXPECT_EQ(w.channelCount(), 1);
    EXPECT_EQ(w.ChangeChannel(2), nullptr);
    EXPECT_EQ(w.ChangeChannel(1)->Caption(), "新台");
    EXPECT_FLOAT_EQ(w.layout().morechannel.rect.Height, 7000);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(old.isNull());
}

TEST(TVscreenChannels, TheButtonsFollowTheCatalogue)
{
    ScreenFixture f;
    f.start();
    TVscreen &w = *f.screen;
    CatalogueService catalogue(QString(), QString(), LocaleRule{LocaleChinesePrc, markBig5});
    catalogue.setCatalogue(ChannelCatalogue(parseChannels("一台|http://a|m##二台|http://b|r"),
                                            {"20261201", "http://site.example", {}, {}, {}}));
    // showCatalogue builds the buttons now and again on each setCatalogue, as the checks below
    // show.
    w.showCatalogue(catalogue);
    ASSERT_EQ(w.channelCount(), 2);
    EXPECT_EQ(w.ChangeChannel(2)->Caption(), "二台");
    EXPECT_EQ(w.ChangeChannel(2)->toolTip(), "No.2 二台");
    // The template stays what the design made it: no channel, no tag.
    EXPECT_TRUE(w.ChangeChannel(0)->isHidden());
    EXPECT_TRUE(w.ChangeChannel(0)->Tag().isEmpty());

    // Each change of the catalogue is shown.
    catalogue.setCatalogue(ChannelCatalogue(parseChannels("新台|http://n|m")));
    ASSERT_EQ(w.channelCount(), 1);
    EXPECT_EQ(w.ChangeChannel(1)->Caption(), "新台");

    // A catalogue whose scrambled list is unusable: no button, no panel switch.
    ASSERT_TRUE(w.controls().SwitchSkin->isVisibleTo(&w));
    // isVisibleTo the window reads the switch's own visibility, apart from whether the window
    // itself is on screen.
    catalogue.setCatalogue({}, false);
    EXPECT_EQ(w.channelCount(), 0);
    EXPECT_FALSE(w.controls().SwitchSkin->isVisibleTo(&w));
}

TEST(TVscreenChannels, SubchannelClicks)
{
    ScreenFixture f;
    f.start();
    TVscreen &w = *f.screen;

    // The sub-channel buttons belong to the expanded panel; button 4 is shown by hand since no
    // sources are loaded.
    f.click(w.controls().SwitchSkin);
    w.controls().subchannel[std::size_t(4)]->show();
    QObject binder;
    QList<int> selected;
    // bindSource receives the clicked sub-channel's index.
    w.commands().bindSource(&binder, [&selected](int i) { selected << i; });
    f.click(w.controls().subchannel[std::size_t(4)]);
    EXPECT_EQ(selected, QList<int>{4});

    w.setSwitchSkinVisible(false);
    // setSwitchSkinVisible hides the switch even in the expanded panel.
    EXPECT_FALSE(w.controls().SwitchSkin->isVisible());
}

TEST(TVscreenPlayers, VolumeDisplayAndPlayerGeometry)
{
    ScreenFixture f;
    f.start();
    TVscreen &w = *f.screen;

    // At level 50 the green bar is 780 twips wide and the 10-twip blue knob starts where it ends;
    // vol2 holds one 10 by 255 twips knob at the same place.
    w.showVolumeLevel(50);
    ASSERT_EQ(w.controls().vol1->drawing().size(), 2u);
    EXPECT_EQ(w.controls().vol1->drawing()[0].twips, QRectF(0, 0, 780, 135));
    EXPECT_EQ(w.controls().vol1->drawing()[0].colour, QColor(0, 255, 0));
    EXPECT_EQ(w.controls().vol1->drawing()[1].twips, QRectF(780, 0, 10, 135));
    EXPECT_EQ(w.controls().vol1->drawing()[1].colour, QColor(0, 0, 255));
    ASSERT_EQ(w.controls().vol2->drawing().size(), 1u);
    EXPECT_EQ(w.controls().vol2->drawing()[0].twips, QRectF(780, 0, 10, 255));
    // Drawn pixels: green at the left of vol1, blue at the knob.
    const QImage vol1 = w.controls().vol1->grab().toImage();
    // At 15 twips per pixel, pixel 10 lies in the green and pixel 52 (780 / 15) is the knob's
    // first column.
    EXPECT_EQ(QColor(vol1.pixel(10, 4)), QColor(0, 255, 0));
    EXPECT_EQ(QColor(vol1.pixel(52, 4)), QColor(0, 0, 255));

    LayoutModel m = w.layout();
    // The second player is moved away first so the alignment has something to undo.
    m.TVPlayer2.rect = {10410, 480, 2715, 2625};
    w.setLayout(m);
    w.alignRealPlayerToTVPlayer();
    m = w.layout();
    EXPECT_EQ(m.TVPlayer2.rect, m.TVPlayer.rect);
    // The cover matches the player but for 300 twips, 20 pixels, at the bottom.
    EXPECT_EQ(m.Maskit2.rect, (TwipsRect{m.TVPlayer.rect.Left, m.TVPlayer.rect.Top, m.TVPlayer.rect.Width,
                                         m.TVPlayer.rect.Height - 300}));
    EXPECT_EQ(f.TVPlayer2.videoWidget()->geometry(), f.TVPlayer.videoWidget()->geometry());
    EXPECT_EQ(w.controls().Maskit2->height(), f.TVPlayer.videoWidget()->height() - 20);

}

TEST(TVscreenPlayers, TheWindowShowsWhatTheSessionSaysPlays)
{
    ScreenFixture f;
    f.start();
    TVscreen &w = *f.screen;
    PlaybackSession &session = f.session;
    QWidget *second = f.TVPlayer2.videoWidget();
    ASSERT_TRUE(second->isHidden());

    session.setStatusText("开始搜索-->一台");
    session.setTitle("Kestova---一台");
    EXPECT_EQ(w.controls().info->text(), "开始搜索-->一台");
    EXPECT_EQ(w.windowTitle(), "Kestova---一台");

    // The second player's video shows while it is in use, over the first's
    // and under its cover.
    session.setPlayer(PlayerInUse::Second);
    EXPECT_FALSE(second->isHidden());
    // children() lists the window's child widgets in stacking order, lowest first, so a smaller
    // index means further below.
    const QObjectList stack = w.children();
    EXPECT_LT(stack.indexOf(second), stack.indexOf(w.controls().Maskit2));
    session.setPlayer(PlayerInUse::None);
    EXPECT_TRUE(second->isHidden());

    // The source on is the pressed sub-channel button; none beyond the sixteenth.
    const auto pressed = [&w] {
        QList<int> down;
        for (int i = 0; i < 16; ++i) {
            const quorvel::DravoButton *b = w.controls().subchannel[std::size_t(i)];
            // A button counts as pressed when its back colour equals its mouse-down colour.
            if (b->BackColor() == b->MouseDownColor())
                down << i;
        }
        return down;
    };
    // Twenty sources but only sixteen sub-channel buttons, so source 17 presses none.
    session.setSources(QStringList(20, "http://h/s"), "m");
    session.setCurrentSource(2);
    EXPECT_EQ(pressed(), QList<int>{2});
    session.setCurrentSource(17);
    EXPECT_EQ(pressed(), QList<int>{});
    session.setCurrentSource(0);
    EXPECT_EQ(pressed(), QList<int>{0});
    session.clearCurrentSource();
    EXPECT_EQ(pressed(), QList<int>{});

    // The speaker shows the muted picture exactly while the session is muted.
    session.setMuted(true);
    EXPECT_TRUE(f.mutedPictureShown());
    session.setMuted(false);
    EXPECT_FALSE(f.mutedPictureShown());
    // After unmuting, the volume image is the speaker picture again.
    EXPECT_EQ(w.controls().volume->picture(), w.controls().speak->picture());
}

TEST(TVscreenPlayers, TheEmptyScreenCoversTheWholeVideo)
{
    // No column of the last frame may stay visible beside the empty screen,
    // whatever the window's size and panel.
    ScreenFixture f;
    f.start();
    TVscreen &w = *f.screen;
    const QWidget *video = f.TVPlayer.videoWidget();
    const QWidget *maskit = w.controls().Maskit;
    // Three sizes in both panels; when expanded the extension's pixels are added, keeping the
    // video area at about the base width for that size.
    for (const QSize size : {QSize(458, 477), QSize(503, 611), QSize(777, 500)}) {
        for (const bool expanded : {false, true}) {
            if (w.layout().expanded() != expanded)
                w.switchPanel();
            w.resize(size + QSize(expanded ? twipsToPixels(ExtensionWidth) : 0, 0));
            QCoreApplication::processEvents();
            // Only the part of the video inside the window counts.
            const QRect picture = video->geometry() & w.rect();
            EXPECT_TRUE(maskit->geometry().contains(picture))
                << size.width() << "x" << size.height() << (expanded ? " expanded" : " base") << ": screen "
                << maskit->geometry().x() << "," << maskit->geometry().y() << " " << maskit->width() << "x"
                << maskit->height() << ", video " << picture.x() << "," << picture.y() << " " << picture.width()
                << "x" << picture.height();
        }
    }
}

TEST(TVscreenPlayers, EmptyScreenFollowsThePlayerState)
{
    struct Case
    {
        int state;
        bool idle;
    };
    // Only states 2 and 3 take the empty screen away; 0, 1, 6, 8 and 10 show it.
    const Case cases[] = {{0, true}, {1, true}, {2, false}, {3, false}, {6, true}, {8, true}, {10, true}};
    ScreenFixture f;
    f.start();
    for (const Case &c : cases) {
        f.TVPlayer.state = c.state;
        // The window reacts to the signal, so it is emitted after each state change.
        Q_EMIT f.TVPlayer.StatusChange();
        EXPECT_EQ(f.screen->controls().Maskit->idle(), c.idle) << c.state;
    }
}

TEST(TVscreenPlayers, EachPictureIsToldWhatLiesOverIt)
{
    // A picture drawn on a native surface would lie over every control of
    // the window: it is told which part of it the window's controls cover.
    ScreenFixture f;
    f.start();
    TVscreen &w = *f.screen;
    // Events are processed first so the covered region has been worked out again before it is
    // read.
    const auto told = [](const QWidget &video) {
        QCoreApplication::processEvents();
        return videoCovered(video);
    };
    QWidget *video = f.TVPlayer.videoWidget();
    const QRegion whole(video->rect());
    EXPECT_EQ(told(*video), whole) << "nothing plays: the empty screen covers the picture";
    // The progress panel below the picture reaches a pixel into it (the
    // design's twips), and stays drawn there.
    const QRegion panelBelow = QRegion(w.controls().Picture1->geometry().translated(-video->pos())) & whole;
    f.TVPlayer.state = 3;
    Q_EMIT f.TVPlayer.StatusChange();
    EXPECT_EQ(told(*video), panelBelow) << "a picture plays: the empty screen lets it through";

    QWidget *panel = w.controls().Update_Prompt_Box;
    panel->show();
    // The open prompt box adds its own overlap to the progress panel's.
    EXPECT_EQ(told(*video), (QRegion(panel->geometry().translated(-video->pos())) & whole) | panelBelow);
    panel->hide();
    EXPECT_EQ(told(*video), panelBelow);

    // The "r" player's picture over the "m" player's, under its cover but
    // for its bottom 300 twips.
    w.alignRealPlayerToTVPlayer();
    QWidget *real = f.TVPlayer2.videoWidget();
    QWidget *cover = w.controls().Maskit2;
    real->show();
    real->raise();
    cover->show();
    cover->raise();
    // The second player, raised over the first, covers it whole.
    EXPECT_EQ(told(*video), whole);
    // 300 twips is the 20-pixel strip the cover leaves uncovered.
    EXPECT_EQ(told(*real), QRegion(0, 0, real->width(), real->height() - 20));
    cover->hide();
    EXPECT_EQ(told(*real), QRegion());
    real->hide();
    EXPECT_EQ(told(*video), panelBelow);
}

TEST(TVscreenExit, CloseButtonOrder)
{
    ScreenFixture f;
    f.start();
    f.click(f.screen->controls().SwitchSkin); // expanded at 10200
    f.press(f.screen->controls().tv_open);
    QWidget *dialog = f.screen->OpenFile();
    ASSERT_TRUE(dialog->isVisible());
    f.screen->controls().Timer1->start();
    f.screen->controls().Timer4->start();
    QSignalSpy unloaded(f.screen.get(), &TVscreen::unloaded);

    f.log.clear();
    f.click(f.screen->controls().tv_close);
    // On the close button the unregister call comes first, then the settings are written and
    // synced, and only then is the player stopped and closed.
    EXPECT_EQ(f.log, (QStringList{"DllUnregisterServer", "settings.Window/Height=7155",
                                  "settings.Window/Channel=Show", "settings.Window/Width=6885", "settings.sync",
                                  "TVPlayer.controls.stop", "TVPlayer.close", "end"}));
    EXPECT_FALSE(f.screen->isVisible());
    EXPECT_FALSE(dialog->isVisible());
    // Every timer, Timer5 that load started included, is stopped.
    for (QTimer *t : {f.screen->controls().Timer1, f.screen->controls().Timer4, f.screen->controls().Timer5, f.screen->controls().Timer6})
        EXPECT_FALSE(t->isActive());
    // No unload handler runs after the close button.
    f.screen->close();
    EXPECT_EQ(f.log.last(), "end");
    EXPECT_EQ(unloaded.count(), 0);
}

TEST(TVscreenExit, WindowCloseOrder)
{
    ScreenFixture f;
    f.start();
    f.screen->resize(500, 480); // 7500 x 7200, base panel
    QCoreApplication::processEvents();
    CatalogueLayout catalogue;
    catalogue.buttons = {{1, {60, 60, 1410, 285}, "一台", "No.1 一台"}};
    f.screen->buildChannelButtons(catalogue);
    QWidget about;
    about.show();
    // Windows registered to unload are hidden along with the main window.
    f.screen->registerWindowToUnload(&about);
    QSignalSpy unloaded(f.screen.get(), &TVscreen::unloaded);

    f.log.clear();
    f.screen->close();
    // Through a window close the settings come first and the unregister call after the player is
    // closed, the reverse of the close button's order.
    EXPECT_EQ(f.log, (QStringList{"settings.Window/Height=7200", "settings.Window/Channel=Hide",
                                  "settings.Window/Width=7500", "settings.sync", "TVPlayer.controls.stop",
                                  "TVPlayer.close", "DllUnregisterServer", "end"}));
    EXPECT_FALSE(f.screen->isVisible());
    EXPECT_FALSE(about.isVisible());
    EXPECT_EQ(f.screen->channelCount(), 0);
    EXPECT_EQ(unloaded.count(), 1);
    // Timer5, started by load, is stopped by the window close as by the close button.
    EXPECT_FALSE(f.screen->controls().Timer5->isActive());
}

TEST(TVscreenExit, StoredPlacementRoundTrip)
{
    // Closing in the expanded panel at 10200 stores 6885 and "Show"; the
    // next start opens at 6885 + 3325.
    std::map<QString, QVariant> stored;
    {
        ScreenFixture f;
        f.start();
        f.click(f.screen->controls().SwitchSkin);
        f.click(f.screen->controls().tv_close);
        stored = f.settings.values;
    }
    EXPECT_EQ(stored["Window/Width"], QVariant("6885"));
    EXPECT_EQ(stored["Window/Channel"], QVariant("Show"));
    ScreenFixture next;
    next.settings.values = stored;
    next.start();
    // Ten twips wider than the 10200 the window was closed at.
    EXPECT_FLOAT_EQ(next.screen->layout().W, 10210);
    EXPECT_EQ(next.screen->controls().SwitchSkin->Tag(), "expand");
}
