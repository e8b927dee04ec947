// On a real X server: a click that arrives while a fetch holds user input
// back waits until the fetch is over; while a fetch lets events run, the
// click is handled at once. The click is a real X event, sent through the
// X server to the window, so it takes the window system's own path.
#include "platform/ReadURL.h"
#include "platform/UrlFetcher.h"

#include "support/LocalHttpServer.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <xcb/xcb.h>

#include <cstring>

using namespace kestova;
using kestova::test::HttpAnswer;
using kestova::test::LocalHttpServer;

namespace {

// Sends a left press and release at a widget's centre as X events.
void sendXClick(QWidget *widget)
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *connection = x11->connection();
    const QPoint local = widget->mapTo(widget->window(), widget->rect().center());
    const QPoint global = widget->mapToGlobal(widget->rect().center());
    const auto window = xcb_window_t(widget->window()->winId());
    for (const std::uint8_t type : {XCB_BUTTON_PRESS, XCB_BUTTON_RELEASE}) {
        xcb_button_press_event_t event;
        std::memset(&event, 0, sizeof event);
        event.response_type = type;
        event.detail = 1; // the left button
        event.time = XCB_CURRENT_TIME;
        event.root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        event.event = window;
        event.child = XCB_NONE;
        event.root_x = std::int16_t(global.x());
        event.root_y = std::int16_t(global.y());
        event.event_x = std::int16_t(local.x());
        event.event_y = std::int16_t(local.y());
        event.state = type == XCB_BUTTON_RELEASE ? XCB_BUTTON_MASK_1 : 0;
        event.same_screen = 1;
        xcb_send_event(connection, false, window,
                       type == XCB_BUTTON_PRESS ? XCB_EVENT_MASK_BUTTON_PRESS : XCB_EVENT_MASK_BUTTON_RELEASE,
                       reinterpret_cast<const char *>(&event));
    }
    xcb_flush(connection);
}

} // namespace

TEST(HeldInput, AClickDuringAFetchThatHoldsInputWaitsForItsEnd)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X server";
    LocalHttpServer server;
    ASSERT_TRUE(server.listening());
    HttpAnswer slow = HttpAnswer::text("answer");
    slow.splitAt = 1;
    slow.splitDelayMs = 600;
    server.serve("/slow", slow);

    QPushButton button(QStringLiteral("press"));
    button.resize(200, 100);
    button.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&button));
    int clicks = 0;
    QObject::connect(&button, &QPushButton::clicked, [&] { ++clicks; });

    // The click reaches the button outside any fetch: the event path works.
    sendXClick(&button);
    ASSERT_TRUE(QTest::qWaitFor([&] { return clicks == 1; }, 3000));

    HttpUrlFetcher fetcher;
    for (WhileFetching mode : {WhileFetching::HoldUserInput, WhileFetching::ProcessAllEvents}) {
        clicks = 0;
        QTimer::singleShot(150, [&] { sendXClick(&button); });
        EXPECT_EQ(GetUrlText(fetcher, server.url("/slow"), mode), "answer");
        const int duringFetch = clicks;
        EXPECT_TRUE(QTest::qWaitFor([&] { return clicks == 1; }, 3000));
        if (mode == WhileFetching::HoldUserInput)
            EXPECT_EQ(duringFetch, 0) << "the click ran inside the fetch";
        else
            EXPECT_EQ(duringFetch, 1) << "the click waited for the fetch";
    }
}
