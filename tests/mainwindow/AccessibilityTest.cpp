// The main window to assistive technology and the keyboard: every command
// image and button and every channel button is a named push button whose
// press action does what its click does, and Tab moves a visible focus
// through them.

#include "TVscreenTestSupport.h"

#include "widgets/PictureBox.h"
#include "widgets/SkinImage.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <set>

using namespace kestova;
using namespace kestova::test;

namespace {

struct Fixture : ScreenFixture
{
    Fixture()
    {
        start();
        CatalogueLayout channels;
        channels.buttons = {
            {1, {60, 60, 1410, 285}, "一台", "一台", "No.1 一台", "http://127.0.0.1:9/1", "m"},
            {2, {1530, 60, 1410, 285}, "二台", "二台", "No.2 二台", "http://127.0.0.1:9/2", "m"},
        };
        screen->buildChannelButtons(channels);
        // The channel list shows in the expanded panel.
        click(screen->controls().SwitchSkin);
        // The pointer away from every control.
        movePointerTo(screen->mapToGlobal(QPoint(-40, -40)));
        QTest::mouseMove(window(), QPoint(-40, -40));
    }

    // The commands and channels by the name a screen reader gives them.
    std::vector<std::pair<QWidget *, QString>> named() const
    {
        const TVscreenControls &c = screen->controls();
        return {
            {c.tv_open, "打开文件"},      {c.tv_play, "播放"},       {c.tv_stop, "停止"},
            {c.tv_fullscreen, "全屏"},     {c.help, "关于Kestova的说明"}, {c.tv_fit, "合适大小"},
            {c.tv_close, "退出程序"},      {c.Update_Tvlist, "节目单在线升级"}, {c.volume, "点击静音"},
            // The panel switch says what it does next: the panel is expanded.
            {c.SwitchSkin, "基本面板"},   {c.SwithTopWindow, "紧贴屏幕播放"},
            {screen->ChangeChannel(1), "一台"}, {screen->ChangeChannel(2), "二台"},
        };
    }
};

QAccessibleActionInterface *actionsOf(QWidget *w)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(w);
    return iface ? iface->actionInterface() : nullptr;
}

} // namespace

TEST(TVscreenAccessibility, EveryCommandAndChannelIsANamedButtonWithAPressAction)
{
    Fixture f;
    for (const auto &[widget, name] : f.named()) {
        SCOPED_TRACE(name.toStdString());
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(widget);
        ASSERT_NE(iface, nullptr);
        EXPECT_EQ(iface->role(), QAccessible::Button);
        EXPECT_EQ(iface->text(QAccessible::Name), name);
        QAccessibleActionInterface *actions = iface->actionInterface();
        ASSERT_NE(actions, nullptr);
        EXPECT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    }
    // A channel button's description is its tooltip.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(f.screen->ChangeChannel(2))->text(QAccessible::Description),
              "No.2 二台");
}

TEST(TVscreenAccessibility, PressingDoesWhatAClickDoes)
{
    Fixture f;
    TVscreen &w = *f.screen;
    const TVscreenControls &c = w.controls();
    QSignalSpy play(&w, &TVscreen::playClicked);
    QSignalSpy help(&w, &TVscreen::helpClicked);
    QSignalSpy dialog(&w, &TVscreen::openDialogToggled);
    QSignalSpy channel(&w, &TVscreen::channelClicked);
    const QString press = QAccessibleActionInterface::pressAction();

    actionsOf(c.tv_play)->doAction(press);
    EXPECT_EQ(play.count(), 1);
    actionsOf(c.help)->doAction(press);
    EXPECT_EQ(help.count(), 1);
    // tv_open answers the press itself, as it does the pointer's.
    actionsOf(c.tv_open)->doAction(press);
    ASSERT_EQ(dialog.count(), 1);
    EXPECT_TRUE(dialog.at(0).at(0).toBool());
    actionsOf(w.ChangeChannel(2))->doAction(press);
    ASSERT_EQ(channel.count(), 1);
    EXPECT_EQ(channel.at(0).at(0).toInt(), 2);
    // The panel switch folds the panel up again.
    const QString expanded = c.SwitchSkin->Tag();
    actionsOf(c.SwitchSkin)->doAction(press);
    EXPECT_NE(c.SwitchSkin->Tag(), expanded);
}

TEST(TVscreenAccessibility, TabMovesAVisibleFocusThroughThem)
{
    Fixture f;
    f.screen->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.screen.get()));
    std::set<QWidget *> wanted;
    for (const auto &[widget, name] : f.named())
        wanted.insert(widget);

    std::set<QWidget *> reached;
    for (int i = 0; i < 60 && reached.size() < wanted.size(); ++i) {
        QTest::keyClick(f.window(), Qt::Key_Tab);
        QWidget *focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        if (!wanted.count(focus))
            continue;
        SCOPED_TRACE(focus->objectName().toStdString());
        reached.insert(focus);
        // What the focus looks like, against the same control without it.
        const QImage focused = focus->grab().toImage();
        f.screen->setFocus();
        EXPECT_NE(focus->grab().toImage(), focused);
        focus->setFocus(Qt::TabFocusReason);
    }
    EXPECT_EQ(reached.size(), wanted.size());
}
