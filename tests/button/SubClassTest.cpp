// clsSubClass: hooking and unhooking, the hooked-window list, and messages
// rewritten or cancelled on their way to the widget.
#include "SubClass.h"

#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QTest>
#include <QTimerEvent>
#include <QWidget>

#include <memory>
#include <vector>

using namespace quorvel;

namespace {

// A widget that records the presses and timer ticks it receives.
class RecordingWidget : public QWidget
{
public:
    // Each event the widget receives, recorded as text in arrival order.
    std::vector<std::string> seen;

protected:
    void mousePressEvent(QMouseEvent *e) override
    {
        // Records the button as its integer value and the local position truncated to ints. For
        // example, a left press at (7, 9) becomes "press 1 7,9".
        seen.push_back("press " + std::to_string(int(e->button())) + " "
                       + std::to_string(int(e->position().x())) + "," + std::to_string(int(e->position().y())));
    }
    void mouseDoubleClickEvent(QMouseEvent *) override { seen.push_back("dblclick"); }
    void timerEvent(QTimerEvent *e) override { seen.push_back("timer " + std::to_string(e->timerId())); }
};

// A widget counts as hooked only when both properties the hook sets are present.
bool isHooked(const QWidget &w)
{
    return w.property(clsSubClass::kOldProcProperty).isValid()
            && w.property(clsSubClass::kObjAddrProperty).isValid();
}

// sendEvent delivers synchronously, so the hook and the widget have both handled the event on
// return. The default point (7, 9) matches the recorded strings.
void sendPress(QWidget &w, QEvent::Type type = QEvent::MouseButtonPress, QPointF at = {7, 9})
{
    QMouseEvent e(type, at, w.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &e);
}

// The two ways in: any widget pointer, or a widget the caller knows to be
// alive (a control's own window); both hook and unhook alike.
using Hook = bool (*)(clsSubClass &, QWidget &, bool);
// Tests loop over this table with SCOPED_TRACE, so a failure names the entry point that broke.
const std::pair<const char *, Hook> kEntryPoints[] = {
    {"SubClassHwnd", [](clsSubClass &h, QWidget &w, bool on) { return h.SubClassHwnd(&w, on); }},
    {"SubClassLiveHwnd", [](clsSubClass &h, QWidget &w, bool on) { return h.SubClassLiveHwnd(w, on); }},
};

TEST(SubClass, HookMarksTheWidgetAndUnhookRestoresIt)
{
    for (const auto &[name, subClass] : kEntryPoints) {
        SCOPED_TRACE(name);
        RecordingWidget w;
        clsSubClass hook;
        int messages = 0;
        // Counts every message the hook reports.
        QObject::connect(&hook, &clsSubClass::NewMessage,
                         [&](QWidget *, WindowMessage &, bool &) { ++messages; });

        ASSERT_TRUE(subClass(hook, w, true));
        EXPECT_TRUE(isHooked(w));
        // The object-address property holds the hook's own address.
        EXPECT_EQ(w.property(clsSubClass::kObjAddrProperty).value<quintptr>(), quintptr(&hook));
        // In every case shown, the list starts with a 0 slot ahead of the hooked handles.
        EXPECT_EQ(hook.hookedList(), (std::vector<qintptr>{0, clsSubClass::handleOf(&w)}));
        sendPress(w);
        EXPECT_EQ(messages, 1);
        EXPECT_EQ(w.seen, std::vector<std::string>{"press 1 7,9"});

        EXPECT_TRUE(subClass(hook, w, false));
        EXPECT_FALSE(isHooked(w));
        EXPECT_EQ(hook.hookedList(), std::vector<qintptr>{0});
        sendPress(w);
        EXPECT_EQ(messages, 1);             // no longer seen by the hook
        EXPECT_EQ(w.seen.size(), 2u);       // but the widget still works
        // A second unhook of the same widget reports false.
        EXPECT_FALSE(subClass(hook, w, false)); // not hooked any more
    }
}

TEST(SubClass, SecondHookOfTheSameWidgetFails)
{
    for (const auto &[name, subClass] : kEntryPoints) {
        SCOPED_TRACE(name);
        QWidget w;
        clsSubClass first;
        clsSubClass second;
        ASSERT_TRUE(subClass(first, w, true));
        // Hooking again fails even for the same hook, and a second hook cannot take the widget
        // over. The address property still names the first hook.
        EXPECT_FALSE(subClass(first, w, true));
        EXPECT_FALSE(subClass(second, w, true));
        EXPECT_EQ(w.property(clsSubClass::kObjAddrProperty).value<quintptr>(), quintptr(&first));
        // Only the leading 0 slot: the failed hook added nothing.
        EXPECT_EQ(second.hookedList().size(), 1u);
    }
    clsSubClass hook;
    // A null widget pointer is refused.
    EXPECT_FALSE(hook.SubClassHwnd(nullptr, true));
}

// Unhooking a middle widget leaves -1 in its slot, and the next hook fills that slot. Unhooking
// the last widget removes its slot instead. Trace: [0,a,b,c], unhook b gives [0,a,-1,c], hook d
// gives [0,a,d,c], unhook c gives [0,a,d].
TEST(SubClass, FreedSlotsAreReusedAndTheLastOneShrinksTheList)
{
    QWidget a, b, c, d;
    clsSubClass hook;
    const auto h = [](const QWidget &w) { return clsSubClass::handleOf(&w); };
    using List = std::vector<qintptr>;
    EXPECT_EQ(hook.hookedList(), List{0});

    for (QWidget *w : {&a, &b, &c})
        ASSERT_TRUE(hook.SubClassHwnd(w, true));
    EXPECT_EQ(hook.hookedList(), (List{0, h(a), h(b), h(c)}));

    hook.SubClassHwnd(&b, false);
    EXPECT_EQ(hook.hookedList(), (List{0, h(a), -1, h(c)}));

    hook.SubClassHwnd(&d, true);
    EXPECT_EQ(hook.hookedList(), (List{0, h(a), h(d), h(c)}));

    hook.SubClassHwnd(&c, false);
    EXPECT_EQ(hook.hookedList(), (List{0, h(a), h(d)}));
}

// Destroying the hook unhooks both widgets, and its cancelling handler then no longer affects
// them.
TEST(SubClass, EndingTheHookUnhooksEveryWidget)
{
    RecordingWidget a, b;
    {
        clsSubClass hook;
        hook.SubClassHwnd(&a, true);
        hook.SubClassHwnd(&b, true);
        QObject::connect(&hook, &clsSubClass::NewMessage,
                         [](QWidget *, WindowMessage &, bool &cancel) { cancel = true; });
    }
    // Both properties are gone after the hook ends.
    EXPECT_FALSE(isHooked(a));
    EXPECT_FALSE(isHooked(b));
    sendPress(a);
    EXPECT_EQ(a.seen.size(), 1u); // nothing cancels its events any more
}

TEST(SubClass, AWidgetThatEndsFirstLeavesNoDanglingHook)
{
    clsSubClass hook;
    auto w = std::make_unique<QWidget>();
    QWidget other;
    hook.SubClassHwnd(w.get(), true);
    hook.SubClassHwnd(&other, true);
    // The widget is destroyed while still hooked, and its entry stays listed.
    w.reset();
    // Unhooking everything at the end must not touch the dead widget.
    EXPECT_EQ(hook.hookedList().size(), 3u);
    // The survivor can still be unhooked normally.
    EXPECT_TRUE(hook.SubClassHwnd(&other, false));
}

// Unhooking a widget that has ended since it was hooked finds it gone: the
// answer is false, its entry is dropped, and the dead widget is not touched.
TEST(SubClass, UnhookingADestroyedWidgetReturnsFalseAndDropsIt)
{
    clsSubClass hook;
    QWidget survivor;
    auto first = std::make_unique<QWidget>();
    auto last = std::make_unique<QWidget>();
    QWidget *const deadFirst = first.get();
    QWidget *const deadLast = last.get();
    const qintptr survivorHandle = clsSubClass::handleOf(&survivor);
    // One widget is placed in a middle slot and one in the last slot, around a survivor.
    ASSERT_TRUE(hook.SubClassHwnd(deadFirst, true));
    ASSERT_TRUE(hook.SubClassHwnd(&survivor, true));
    ASSERT_TRUE(hook.SubClassHwnd(deadLast, true));
    first.reset();
    last.reset();
    // Other widgets may now live at the dead ones' addresses.
    std::vector<std::unique_ptr<QObject>> reuse;
    for (int i = 0; i < 8; ++i)
        reuse.push_back(std::make_unique<QObject>());

    EXPECT_FALSE(hook.SubClassHwnd(deadFirst, false));
    // The dead middle entry becomes -1, just as an unhooked live widget would. The dead last entry
    // stays listed until it is asked for.
    EXPECT_EQ(hook.hookedList(), (std::vector<qintptr>{0, -1, survivorHandle, clsSubClass::handleOf(deadLast)}));
    EXPECT_FALSE(hook.SubClassHwnd(deadLast, false));
    // Dropping the last entry shrinks the list.
    EXPECT_EQ(hook.hookedList(), (std::vector<qintptr>{0, -1, survivorHandle}));
    EXPECT_TRUE(hook.SubClassHwnd(&survivor, false));
    EXPECT_FALSE(isHooked(survivor));
}

TEST(SubClass, CancelStopsTheMessage)
{
    RecordingWidget w;
    clsSubClass hook;
    hook.SubClassHwnd(&w, true);
    QObject::connect(&hook, &clsSubClass::NewMessage, [](QWidget *, WindowMessage &m, bool &cancel) {
        // Only left presses are cancelled, so the timer ticks below must still arrive.
        cancel = m.uMsg == Msg::LButtonDown;
    });
    sendPress(w);
    EXPECT_TRUE(w.seen.empty());
    w.startTimer(5);
    // qWait runs the event loop, so the 5 ms timer has the chance to fire within 30 ms.
    QTest::qWait(30);
    EXPECT_FALSE(w.seen.empty()); // other messages pass
}

TEST(SubClass, RewrittenMessagesReachTheWidgetInTheirNewForm)
{
    RecordingWidget w;
    clsSubClass hook;
    hook.SubClassHwnd(&w, true);
    int rewrittenTimer = 0;
    std::vector<quint32> codes;
    // Records each code seen, then rewrites it. A double click becomes a left press, and ticks of
    // one chosen timer become a right press at (0, 0) with wParam 1.
    QObject::connect(&hook, &clsSubClass::NewMessage, [&](QWidget *, WindowMessage &m, bool &) {
        codes.push_back(m.uMsg);
        if (m.uMsg == Msg::LButtonDblClk)
            m.uMsg = Msg::LButtonDown;
        // rewrittenTimer stays 0 until startTimer assigns it. Valid timer ids are non-zero, so no
        // tick matches before then.
        if (m.uMsg == Msg::Timer && int(m.wParam) == rewrittenTimer) {
            m.uMsg = Msg::RButtonDown;
            m.wParam = 1;
            m.lParam = makePointParam(0, 0);
        }
    });

    sendPress(w, QEvent::MouseButtonDblClick, {3, 4});
    // The double click reaches the widget as a left press at its own position, (3, 4), so no
    // "dblclick" is recorded.
    EXPECT_EQ(w.seen, std::vector<std::string>{"press 1 3,4"});

    w.seen.clear();
    rewrittenTimer = w.startTimer(10);
    const int untouchedTimer = w.startTimer(10);
    QTest::qWait(60);
    w.killTimer(rewrittenTimer);
    w.killTimer(untouchedTimer);
    int rewrittenPresses = 0, untouchedTicks = 0, rewrittenTicks = 0;
    for (const auto &s : w.seen) {
        // A rewritten tick shows as a right press, button 2, at 0,0, built from makePointParam(0,
        // 0).
        rewrittenPresses += s == "press 2 0,0";
        untouchedTicks += s == "timer " + std::to_string(untouchedTimer);
        rewrittenTicks += s == "timer " + std::to_string(rewrittenTimer);
    }
    EXPECT_GE(rewrittenPresses, 1);
    EXPECT_GE(untouchedTicks, 1);
    // No tick of the rewritten timer reaches timerEvent.
    EXPECT_EQ(rewrittenTicks, 0);
    // The rewritten press is delivered without passing the hook again.
    EXPECT_EQ(std::count(codes.begin(), codes.end(), Msg::RButtonDown), 0);
}

// The window properties decide each message as they stand, whoever changed
// them: without the object address nothing reaches the hook or the widget;
// without the previous procedure the hook sees the message, the widget does
// not. Put back, they let messages through again.
TEST(SubClass, AWidgetsWindowPropertiesDecideWhereItsMessagesGo)
{
    const struct {
        const char *removed;
        int hookSees;
    } cases[] = {{clsSubClass::kObjAddrProperty, 0}, {clsSubClass::kOldProcProperty, 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.removed);
        RecordingWidget w;
        clsSubClass hook;
        int presses = 0;
        QObject::connect(&hook, &clsSubClass::NewMessage, [&](QWidget *, WindowMessage &m, bool &) {
            presses += m.uMsg == Msg::LButtonDown;
        });
        hook.SubClassHwnd(&w, true);
        // Saved so the same value can be put back.
        const QVariant value = w.property(c.removed);
        w.setProperty(c.removed, QVariant());
        sendPress(w);
        EXPECT_TRUE(w.seen.empty());
        EXPECT_EQ(presses, c.hookSees);

        w.setProperty(c.removed, value);
        sendPress(w);
        EXPECT_EQ(w.seen.size(), 1u);
        // With the property restored, the widget records the press and the hook counts one more.
        EXPECT_EQ(presses, c.hookSees + 1);
    }
}

// Leave events reach the hook as Msg::MouseLeave only after trackMouseLeave. One request yields
// one report even for two leave events.
TEST(SubClass, LeaveIsReportedOnlyAfterARequestAndOnlyOnce)
{
    QWidget w;
    clsSubClass hook;
    hook.SubClassHwnd(&w, true);
    int leaves = 0;
    QObject::connect(&hook, &clsSubClass::NewMessage, [&](QWidget *, WindowMessage &m, bool &) {
        leaves += m.uMsg == Msg::MouseLeave;
    });
    auto leave = [&] {
        QEvent e(QEvent::Leave);
        QCoreApplication::sendEvent(&w, &e);
    };
    leave();
    EXPECT_EQ(leaves, 0);
    EXPECT_TRUE(hook.trackMouseLeave(&w));
    leave();
    leave();
    EXPECT_EQ(leaves, 1);
}

TEST(SubClass, PointParamsKeepSignedCoordinates)
{
    // Covers zero, negative x or y, and the signed 16-bit ends 32767 and -32768, which must come
    // back with their signs.
    for (const auto &[x, y] : {std::pair{0, 0}, {12, 34}, {-5, 7}, {300, -2}, {32767, -32768}}) {
        const qintptr p = makePointParam(x, y);
        EXPECT_EQ(pointParamX(p), x);
        EXPECT_EQ(pointParamY(p), y);
    }
}

} // namespace
