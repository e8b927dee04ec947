// The button under real pointer and key events: hover, press auto-repeat,
// leave found by the press timer, double clicks, keys and the access key.
#include "ButtonTestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QScreen>
#include <QEnterEvent>

#include <functional>

using namespace quorvel;
using namespace quorvel::test;
using Events = std::vector<std::string>;

namespace {

// Button-local coordinates of HostWindow::inside.
const std::string kInsideXY = "40 15";

// Each test gets a new HostWindow and an EventRecorder on its button. SetUp can be called again
// inside a test, as the table-driven test does, because it first drops the previous window.
class PointerEvents : public ::testing::Test
{
protected:
    // The order matters. The old window goes first, the pointer is parked, and only then is the
    // new host created. The ASSERT guards that premise, because a host shown under the pointer
    // would hand the button an Enter before the test moves. The recorder is attached before the
    // last processEvents, so anything queued by showing the host is recorded.
    void SetUp() override
    {
        // Start from a pointer away from where the host shows: a window
        // shown under the pointer gives the button under it an Enter, which
        // counts as the pointer's first move over it.
        win.reset();
        // Five pixels in from the bottom-right corner keeps the pointer on the primary screen,
        // away from where the host shows.
        QCursor::setPos(QGuiApplication::primaryScreen()->geometry().bottomRight() - QPoint(5, 5));
        QCoreApplication::processEvents();
        win = std::make_unique<HostWindow>();
        ASSERT_FALSE(win->host.geometry().contains(QCursor::pos()));
        recorder = std::make_unique<EventRecorder>(win->button);
        QCoreApplication::processEvents();
    }
    // QGuiApplication::mouseButtons still holds any button a failed test left down. Casting the
    // whole mask to one Qt::MouseButton releases all of them in a single call, outside the button,
    // so no Click is raised.
    void TearDown() override
    {
        // Leave no button held for the next test.
        if (QGuiApplication::mouseButtons() != Qt::NoButton)
            win->release(HostWindow::outside, Qt::MouseButton(int(QGuiApplication::mouseButtons())));
    }

    // Both are held by unique_ptr so that SetUp can destroy and rebuild them between cases of one
    // test.
    std::unique_ptr<HostWindow> win;
    std::unique_ptr<EventRecorder> recorder;
};

// Recorded strings carry the mouse button and shift fields before the button-local x and y, both 0
// for a plain move. At least one move is required after the first, since the window system may
// deliver more than one for a single QTest move.
TEST_F(PointerEvents, FirstMoveEntersHoverThenEveryMoveIsReported)
{
    win->moveTo(HostWindow::inside);
    ASSERT_GE(recorder->events.size(), 2u);
    EXPECT_EQ(recorder->events[0], "MouseEnter");
    EXPECT_EQ(recorder->events[1], "MouseMove 0 0 " + kInsideXY);
    EXPECT_TRUE(win->button->hoverState());

    recorder->clear();
    win->moveTo(HostWindow::inside + QPoint(5, 1));
    EXPECT_EQ(recorder->count("MouseEnter"), 0);
    EXPECT_GE(recorder->count("MouseMove 0 0 45 16"), 1);
}

// The fixture's own SetUp ran once, so each case calls SetUp and TearDown itself and starts from a
// fresh host and recorder.
TEST_F(PointerEvents, PointerArrivingWithoutAMoveEntersHoverAndTheClickCounts)
{
    // Qt drops a move to the position it knows, so a pointer that arrives
    // without moving brings the button an Enter and nothing else.
    const struct
    {
        const char *what;
        std::function<void(HostWindow &)> arrive;
    } cases[] = {
        {"a panel that covered the button is hidden",
         [](HostWindow &w) {
             // The cover is a child of the host and goes away with it. It is five pixels larger on
             // every side, so the move to HostWindow::inside lands on the cover. That is why
             // underMouse is false for the button until the cover is hidden, with the pointer
             // standing still.
             auto *cover = new QWidget(&w.host);
             cover->setAttribute(Qt::WA_OpaquePaintEvent);
             cover->setGeometry(w.button->geometry().adjusted(-5, -5, 5, 5));
             cover->show();
             cover->raise();
             w.moveTo(HostWindow::inside);
             ASSERT_FALSE(w.button->underMouse());
             cover->hide();
         }},
        {"the pointer comes back to the pixel where it left",
         [](HostWindow &w) {
             // The Enter's local point is HostWindow::inside mapped into the button, which
             // kInsideXY gives as 40 15. The cursor is placed there and the Enter is sent
             // directly, with no move event at all.
             const QPoint local = w.button->mapFrom(&w.host, HostWindow::inside);
             QEnterEvent enter(local, HostWindow::inside, w.host.mapToGlobal(HostWindow::inside));
             QCursor::setPos(w.host.mapToGlobal(HostWindow::inside));
             QCoreApplication::sendEvent(w.button, &enter);
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Replaces the window and recorder, so the case's expectations see only its own events.
        SetUp();
        c.arrive(*win);
        QCoreApplication::processEvents();
        EXPECT_TRUE(win->button->hoverState());
        // What the first move raises, once.
        EXPECT_EQ(recorder->events, (Events{"MouseEnter", "MouseMove 0 0 " + kInsideXY}));

        // The window system's move to the same point, should one come, is
        // that same move.
        QTest::mouseMove(win->window(), HostWindow::inside);
        // The window system's move to the point already reported adds nothing: the count stays at
        // the one move raised with the Enter.
        EXPECT_EQ(recorder->count("MouseMove"), 1);

        // The expected sequence is Enter, Down, Up, Click, then a second Enter. That last Enter is
        // the hover coming back after the release, as
        // ClickLeavesTheHoverLookUntilThePointerIsSeenAgain also checks.
        win->press(HostWindow::inside);
        win->release(HostWindow::inside);
        EXPECT_EQ(recorder->withoutMoves(), (Events{"MouseEnter", "MouseDown 1 0 " + kInsideXY,
                                                    "MouseUp 1 0 " + kInsideXY, "Click", "MouseEnter"}));
        // Releases anything still held before the next case's SetUp destroys this window.
        TearDown();
    }
}

// The local point (-3, 4) lies left of the button, so this Enter is outside it even though it is
// sent to the button.
TEST_F(PointerEvents, EnterOutsideTheButtonOrWhenDisabledChangesNothing)
{
    QEnterEvent outside(QPointF(-3, 4), QPointF(17, 24), win->host.mapToGlobal(QPointF(17, 24)));
    QCoreApplication::sendEvent(win->button, &outside);
    EXPECT_FALSE(win->button->hoverState());

    // A disabled button ignores an Enter even at the inside point and records nothing at all.
    win->button->setEnabled(false);
    const QPoint local = win->button->mapFrom(&win->host, HostWindow::inside);
    QEnterEvent inside(local, HostWindow::inside, win->host.mapToGlobal(HostWindow::inside));
    QCoreApplication::sendEvent(win->button, &inside);
    EXPECT_FALSE(win->button->hoverState());
    EXPECT_TRUE(recorder->events.empty());
}

TEST_F(PointerEvents, LeavingRaisesMouseLeaveOnce)
{
    win->moveTo(HostWindow::inside);
    recorder->clear();
    win->moveTo(HostWindow::outside);
    // The recorder is not cleared again, so the next expectation still starts with this first
    // MouseLeave.
    EXPECT_EQ(recorder->withoutMoves(), Events{"MouseLeave"});
    EXPECT_FALSE(win->button->hoverState());

    // Entering again asks for a new leave notification.
    win->moveTo(HostWindow::inside);
    win->moveTo(HostWindow::outside);
    // Leave, Enter, Leave: the second visit gets its own leave, so the notification is asked for
    // again on each entry.
    EXPECT_EQ(recorder->withoutMoves(), (Events{"MouseLeave", "MouseEnter", "MouseLeave"}));
}

// At one repeat every 200 ms, 1050 ms of holding gives about five repeats. Repeats report 0 0 as
// their coordinates, while the first press reports the real point. got[0] is the first press,
// got[1..repeats] the repeats, then MouseUp and Click.
TEST_F(PointerEvents, HeldButtonRepeatsMouseDownAtOriginEvery200ms)
{
    win->moveTo(HostWindow::inside);
    recorder->clear();
    win->press(HostWindow::inside);
    QTest::qWait(1050);
    EXPECT_TRUE(win->button->repeating());
    win->release(HostWindow::inside);

    const Events got = recorder->withoutMoves();
    ASSERT_GE(got.size(), 3u);
    EXPECT_EQ(got.front(), "MouseDown 1 0 " + kInsideXY);
    // About five repeats in a second; timers on a shared machine may lag.
    const int repeats = recorder->count("MouseDown 1 0 0 0");
    EXPECT_GE(repeats, 3);
    EXPECT_LE(repeats, 6);
    // Any MouseDown other than the first press and the 0 0 repeats would break this equality.
    EXPECT_EQ(recorder->count("MouseDown"), repeats + 1);
    for (int i = 1; i <= repeats; ++i)
        EXPECT_EQ(got[i], "MouseDown 1 0 0 0");
    EXPECT_EQ(got[repeats + 1], "MouseUp 1 0 " + kInsideXY);
    EXPECT_EQ(got[repeats + 2], "Click");
    EXPECT_EQ(recorder->count("MouseUp"), 1);
    EXPECT_EQ(recorder->count("Click"), 1);
    EXPECT_FALSE(win->button->repeating());

    // The repeating stops with the release.
    recorder->clear();
    // 450 ms spans two repeat periods, so a timer still running after the release would add at
    // least one MouseDown.
    QTest::qWait(450);
    EXPECT_EQ(recorder->count("MouseDown"), 0);
}

// The test pairs right with 2 and middle with 4. Holding for 500 ms allows at least one repeat,
// which carries that same button number, and neither button ever raises Click.
TEST_F(PointerEvents, RightAndMiddleButtonsRepeatAsThemselvesWithoutClick)
{
    for (const auto &[button, code] : {std::pair{Qt::RightButton, 2}, std::pair{Qt::MiddleButton, 4}}) {
        win->moveTo(HostWindow::inside);
        recorder->clear();
        win->press(HostWindow::inside, button);
        QTest::qWait(500);
        win->release(HostWindow::inside, button);
        const std::string c = std::to_string(code);
        EXPECT_EQ(recorder->events.front(), "MouseDown " + c + " 0 " + kInsideXY);
        EXPECT_GE(recorder->count("MouseDown " + c + " 0 0 0"), 1) << code;
        EXPECT_EQ(recorder->count("MouseUp " + c), 1) << code;
        EXPECT_EQ(recorder->count("Click"), 0) << code;
    }
}

// After the drag off, the press timer raises the single MouseLeave during the 450 ms wait and sets
// leaveSeen. No MouseUp follows because the release happens outside the button.
TEST_F(PointerEvents, DraggingOffWhileHeldLeavesOnceAndNeverClicks)
{
    win->moveTo(HostWindow::inside);
    recorder->clear();
    win->press(HostWindow::inside);
    win->moveTo(HostWindow::outside);
    // The press timer finds the pointer elsewhere; the window system's own
    // leave notification only comes with the release.
    QTest::qWait(450);
    EXPECT_EQ(recorder->withoutMoves(), (Events{"MouseDown 1 0 " + kInsideXY, "MouseLeave"}));
    EXPECT_TRUE(win->button->leaveSeen());
    EXPECT_FALSE(win->button->hoverState());

    win->release(HostWindow::outside);
    // Gives the window system's late leave notification time to arrive. It must be swallowed, so
    // the leave count stays at 1.
    QTest::qWait(250);
    EXPECT_EQ(recorder->count("MouseLeave"), 1);
    EXPECT_EQ(recorder->count("MouseUp"), 0);
    EXPECT_EQ(recorder->count("Click"), 0);
    EXPECT_EQ(recorder->count("MouseDown"), 1);
    // The late leave notification was swallowed and cleared the flag.
    EXPECT_FALSE(win->button->leaveSeen());

    // The next visit works as usual.
    win->moveTo(HostWindow::inside);
    win->moveTo(HostWindow::outside);
    EXPECT_EQ(recorder->count("MouseEnter"), 1);
    EXPECT_EQ(recorder->count("MouseLeave"), 2);
}

// QTest::mouseDClick reaches the button as two full press-release rounds. Each round brings its
// own Click and a re-entered hover, so the expected list is once appended to itself.
TEST_F(PointerEvents, DoubleClickArrivesAsTwoPresses)
{
    win->moveTo(HostWindow::inside);
    recorder->clear();
    QTest::mouseDClick(win->window(), Qt::LeftButton, {}, HostWindow::inside);
    EXPECT_EQ(recorder->count("MouseDown 1 0 " + kInsideXY), 2);
    EXPECT_EQ(recorder->count("MouseUp 1 0 " + kInsideXY), 2);
    EXPECT_EQ(recorder->count("Click"), 2);
    const Events got = recorder->withoutMoves();
    const Events once{"MouseDown 1 0 " + kInsideXY, "MouseUp 1 0 " + kInsideXY, "Click", "MouseEnter"};
    Events twice = once;
    twice.insert(twice.end(), once.begin(), once.end());
    EXPECT_EQ(got, twice);
}

TEST_F(PointerEvents, ClickLeavesTheHoverLookUntilThePointerIsSeenAgain)
{
    win->moveTo(HostWindow::inside);
    EXPECT_TRUE(win->button->hoverState());
    // Starts true, so the expectation below also fails if Click is never emitted.
    bool hoverDuringClick = true;
    QObject::connect(win->button, &DravoButton::Click,
                     [&] { hoverDuringClick = win->button->hoverState(); });
    win->press(HostWindow::inside);
    win->release(HostWindow::inside);
    EXPECT_FALSE(hoverDuringClick);
    // Released over the button: the window system's move after the capture
    // ends brings the hover look back with a new MouseEnter.
    EXPECT_TRUE(win->button->hoverState());
    // Two Enters: one from the first move, and one from the move after the release.
    EXPECT_EQ(recorder->count("MouseEnter"), 2);
}

// AmbientProperties::UserMode set to false puts the button in design mode. Moves are still
// forwarded, but hover and MouseEnter never happen.
TEST_F(PointerEvents, DesignModeNeverEntersHover)
{
    AmbientProperties ambient = win->button->ambientProperties();
    ambient.UserMode = false;
    win->button->setAmbientProperties(ambient);
    win->moveTo(HostWindow::inside);
    EXPECT_FALSE(win->button->hoverState());
    EXPECT_EQ(recorder->count("MouseEnter"), 0);
    EXPECT_GE(recorder->count("MouseMove"), 1);
}

// A disabled button records nothing, not even the moves.
TEST_F(PointerEvents, DisabledButtonGetsNoPointerInput)
{
    win->button->setEnabled(false);
    win->moveTo(HostWindow::inside);
    win->press(HostWindow::inside);
    win->release(HostWindow::inside);
    EXPECT_TRUE(recorder->events.empty());
}

// Return, Space and Enter give only KeyDown and KeyUp with the key code and shift 0, never a
// Click. For A, 65 is Qt::Key_A and 97 is the character typed. With Shift and Control held, the
// recorded shift field is 3.
TEST_F(PointerEvents, KeysAreForwardedAndNeverClick)
{
    win->button->setFocus();
    ASSERT_TRUE(win->button->hasFocus());
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Space, Qt::Key_Enter}) {
        recorder->clear();
        QTest::keyClick(win->button, key);
        EXPECT_EQ(recorder->count("KeyDown " + std::to_string(int(key)) + " 0"), 1) << key;
        EXPECT_EQ(recorder->count("KeyUp " + std::to_string(int(key)) + " 0"), 1) << key;
        EXPECT_EQ(recorder->count("Click"), 0) << key;
    }
    recorder->clear();
    QTest::keyClick(win->button, Qt::Key_A);
    EXPECT_EQ(recorder->events, (Events{"KeyDown 65 0", "KeyPress 97", "KeyUp 65 0"}));
    recorder->clear();
    QTest::keyClick(win->button, Qt::Key_B, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(recorder->count("KeyDown 66 3"), 1);
    EXPECT_EQ(recorder->count("KeyUp 66 3"), 1);
    EXPECT_EQ(recorder->count("Click"), 0);
}

// Focus is on another widget, so the keys reach the button only as its access key. Alt+O clicks,
// while Alt+X and a plain O do not.
TEST_F(PointerEvents, OnlyTheAccessKeyClicks)
{
    win->button->setCaption(QStringLiteral("&Open"));
    auto *other = new QWidget(&win->host); // focus elsewhere in the window
    other->setFocusPolicy(Qt::StrongFocus);
    other->setGeometry(150, 60, 20, 20);
    other->show();
    other->setFocus();
    QTest::keyClick(other, Qt::Key_O, Qt::AltModifier);
    EXPECT_EQ(recorder->count("Click"), 1);
    QTest::keyClick(other, Qt::Key_X, Qt::AltModifier);
    QTest::keyClick(other, Qt::Key_O);
    EXPECT_EQ(recorder->count("Click"), 1);

    // A new marked caption moves the key; an unmarked one keeps it.
    win->button->setCaption(QStringLiteral("Save && E&xit"));
    QTest::keyClick(other, Qt::Key_O, Qt::AltModifier);
    QTest::keyClick(other, Qt::Key_X, Qt::AltModifier);
    win->button->setCaption(QStringLiteral("Close"));
    QTest::keyClick(other, Qt::Key_X, Qt::AltModifier);
    EXPECT_EQ(recorder->count("Click"), 3);
}

// focusShown turns true on gaining focus only with ShowFocus and btXPplus, and false on losing
// focus. Under btXP it stays false. With the pointer over the button, gaining focus leaves the
// earlier false as it was.
TEST_F(PointerEvents, FocusRectangleStateFollowsFocusForShowFocusXPplus)
{
    auto *other = new QWidget(&win->host);
    other->setFocusPolicy(Qt::StrongFocus);
    other->show();
    other->setFocus();
    win->button->setShowFocus(true);
    win->button->setAppearance(btXPplus);
    win->button->setFocus();
    EXPECT_TRUE(win->button->focusShown());
    other->setFocus();
    EXPECT_FALSE(win->button->focusShown());

    win->button->setAppearance(btXP);
    win->button->setFocus();
    EXPECT_FALSE(win->button->focusShown());

    // Under the pointer the focus state is left as it is.
    win->button->setAppearance(btXPplus);
    other->setFocus();
    win->moveTo(HostWindow::inside);
    win->button->setFocus();
    EXPECT_FALSE(win->button->focusShown());
}

} // namespace
