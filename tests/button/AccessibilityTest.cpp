// What assistive technology finds of a DravoButton, through Qt's own
// accessibility interfaces: a named push button that its press action
// clicks, and that Tab reaches with a focus rectangle drawn.
#include "ButtonTestSupport.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QScreen>

using namespace quorvel;
using namespace quorvel::test;

namespace {

// Asks Qt's accessibility framework for the widget's interface, the same way assistive technology
// would, rather than reading the button's properties directly.
QAccessibleInterface *accessibleOf(QWidget *w)
{
    return QAccessible::queryAccessibleInterface(w);
}

} // namespace

TEST(DravoButtonAccessibility, APushButtonNamedByItsCaptionOrWhatItsSymbolsMean)
{
    // Each case sets a caption, a tooltip and a host-set name, then checks the Name and
    // Accelerator that come out. For example, "Save && E&xit" turns the doubled ampersand into one
    // literal "&" and uses the single one as the access key, giving "Save & Exit" and "Alt+X".
    const struct {
        const char *what;
        QString caption, toolTip, accessibleName;
        QString name, accelerator;
    } cases[] = {
        {"a caption", "确定", {}, {}, "确定", {}},
        {"a caption with an access key", "&Open", "Opens a file", {}, "Open", "Alt+O"},
        {"an ampersand written twice", "Save && E&xit", {}, {}, "Save & Exit", "Alt+X"},
        {"a channel: caption and description", "中央一台", "No.1 中央一台", {}, "中央一台", {}},
        {"a number", "7", "No.7", {}, "7", {}},
        {"symbols say less than the tooltip", ">>", "扩展面板", {}, "扩展面板", {}},
        {"symbols without a tooltip", "∴", {}, {}, "∴", {}},
        {"the host's own name wins", ">>", "扩展面板", "Expand the panel", "Expand the panel", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // A new window for each case, so no setting from an earlier case carries over.
        HostWindow win;
        win.button->setCaption(c.caption);
        win.button->setToolTip(c.toolTip);
        // Only the last case sets a non-empty name here, and that name overrides both the caption
        // and the tooltip.
        win.button->setAccessibleName(c.accessibleName);
        QAccessibleInterface *iface = accessibleOf(win.button);
        ASSERT_NE(iface, nullptr);
        EXPECT_EQ(iface->role(), QAccessible::Button);
        EXPECT_EQ(iface->text(QAccessible::Name), c.name);
        EXPECT_EQ(iface->text(QAccessible::Description), c.toolTip);
        EXPECT_EQ(iface->text(QAccessible::Accelerator), c.accelerator);
        EXPECT_TRUE(iface->state().focusable);
    }
}

TEST(DravoButtonAccessibility, ThePressActionClicksAnEnabledButton)
{
    HostWindow win;
    // The recorder is attached before any action, so it sees the click that doAction causes.
    EventRecorder recorder(win.button);
    win.button->setCaption(QStringLiteral("&Play"));
    QAccessibleActionInterface *actions = accessibleOf(win.button)->actionInterface();
    ASSERT_NE(actions, nullptr);
    ASSERT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    // The press action's key binding comes from the caption's access key: "&Play" gives "Alt+P".
    EXPECT_EQ(actions->keyBindingsForAction(QAccessibleActionInterface::pressAction()), QStringList{"Alt+P"});
    actions->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(recorder.events, std::vector<std::string>{"Click"});

    // Once disabled, the press action is no longer offered, and doAction adds no click; the count
    // stays at the one click from before.
    win.button->setEnabled(false);
    EXPECT_FALSE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    actions->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(recorder.count("Click"), 1);
}

TEST(DravoButtonAccessibility, TabGivesTheFocusAndItsRectangleShows)
{
    // The rectangle shows while the pointer is away.
    QCursor::setPos(QGuiApplication::primaryScreen()->geometry().bottomRight() - QPoint(5, 5));
    HostWindow win;
    // The face draws the focus rectangle only while the pointer is away, so hover would hide it.
    ASSERT_FALSE(win.button->hoverState());
    auto *second = new DravoButton(&win.host);
    second->setGeometry(20, 70, 100, 30);
    second->show();
    // Both buttons get the same style, focus display and caption, so their grabbed images can be
    // compared pixel for pixel.
    for (DravoButton *b : {win.button, second}) {
        b->setAppearance(btXPplus);
        b->setShowFocus(true);
        b->setCaption(QStringLiteral("Button"));
    }
    // The state follows focus changes from here on.
    second->setFocus();
    // Focus first goes to the other button, so win.button gains it through a focus change.
    win.button->setFocus();
    ASSERT_TRUE(win.button->hasFocus());
    ASSERT_TRUE(win.button->focusShown());
    const QImage focused = win.button->grab().toImage();
    // Tab, sent to the window, moves focus along the tab chain from win.button to second, which
    // was created after it on the same host.
    QTest::keyClick(win.window(), Qt::Key_Tab);
    EXPECT_TRUE(second->hasFocus());
    EXPECT_TRUE(second->focusShown());
    EXPECT_TRUE(accessibleOf(second)->state().focused);
    // The focus rectangle went with the focus.
    EXPECT_FALSE(win.button->focusShown());
    EXPECT_NE(win.button->grab().toImage(), focused);
    // Second, now focused, must look exactly as the first button did when it had the focus.
    EXPECT_EQ(second->grab().toImage(), focused);
}
