// On a real X server: a click that arrives while a fetch holds user input
// back waits until the fetch is over; while a fetch lets events run, the
// click is handled at once. The click is a real X event, sent through the
// X server to the window, so it takes the window system's own path.
#include "platform/ReadURL.h"
#include "platform/UrlFetcher.h"

#include "support/LocalHttpServer.h"
#include "support/XClick.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace kestova;
using kestova::test::HttpAnswer;
using kestova::test::LocalHttpServer;
using kestova::test::sendXClick;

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
