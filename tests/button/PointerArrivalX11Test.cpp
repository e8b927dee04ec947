// The button under the X server's own pointer: a pointer that arrives
// without moving (a menu or message box over the button went away, the
// pointer came back to the pixel where it left the window) must leave the
// button ready to click. Only on an X server.
#include "ButtonTestSupport.h"
#include "integration/RealPointer.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QMessageBox>

#include <functional>

using namespace quorvel;
using namespace quorvel::test;
using kestova::test::RealPointer;

namespace {

struct Scene
{
    HostWindow &win;
    RealPointer &pointer;
    QPoint centre; // the button's centre on the screen
    QPoint away;   // a point outside the host window
};

bool waitFor(const std::function<bool()> &condition)
{
    return QTest::qWaitFor(condition, 3000);
}

// Shows a top-level window over the button and waits until the X server
// has it on the screen, so the pointer stands over it.
void coverThenUncover(QWidget &cover, const Scene &s)
{
    cover.move(s.centre - QPoint(30, 20));
    cover.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&cover));
    ASSERT_TRUE(waitFor([&] { return !s.win.button->hoverState(); }));
    cover.hide();
}

} // namespace

TEST(PointerArrivalX11, ClickAfterAPointerArrivesWithoutMoving)
{
    RealPointer pointer;
    if (!pointer.available())
        GTEST_SKIP() << "needs an X server with the XTEST extension";

    const struct
    {
        const char *what;
        std::function<void(const Scene &)> arrive;
    } cases[] = {
        {"back to the pixel where it left the window",
         [](const Scene &s) {
             s.pointer.move(s.away);
             ASSERT_TRUE(waitFor([&] { return !s.win.button->hoverState(); }));
             s.pointer.move(s.centre);
         }},
        {"a menu over the button closes",
         [](const Scene &s) {
             QMenu menu;
             for (const char *text : {"One", "Two", "Three", "Four"})
                 menu.addAction(QString::fromLatin1(text));
             menu.setMinimumWidth(200);
             coverThenUncover(menu, s);
         }},
        {"a message box over the button closes",
         [](const Scene &s) {
             QMessageBox box(QMessageBox::Information, QStringLiteral("Kestova"), QStringLiteral("Done."));
             box.setMinimumSize(260, 120);
             coverThenUncover(box, s);
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        HostWindow win;
        win.host.move(100, 100);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&win.host));
        EventRecorder recorder(win.button);
        const Scene scene{win, pointer, win.button->mapToGlobal(win.button->rect().center()),
                          win.host.mapToGlobal(QPoint(win.host.width() + 150, win.host.height() + 150))};

        pointer.move(scene.centre);
        ASSERT_TRUE(waitFor([&] { return win.button->hoverState(); }));
        c.arrive(scene);
        EXPECT_TRUE(waitFor([&] { return win.button->hoverState(); }));

        recorder.clear();
        pointer.click(scene.centre, 1);
        EXPECT_TRUE(waitFor([&] { return recorder.count("Click") == 1; }));
        EXPECT_EQ(recorder.count("MouseUp 1"), 1);
        pointer.move(scene.away);
        QTest::qWait(50);
    }
}
