// The program as main() assembles it, with a programme guide address in the
// user's settings and another in a subscription's playlist header, both
// served by a local server: once the window shows, both guides are fetched,
// cached and matched to the list's channels, the channel buttons' tooltips
// say what is on now and next, the guide window shows a channel's day, and
// the refresh command fetches them again. Pictures of the tooltip and the
// guide window when asked (KESTOVA_SCREENSHOT_DIR, on an X server).

#include "app/KestovaProgram.h"
#include "catalogue/ChannelListFormat.h"
#include "catalogue/SubscriptionStore.h"
#include "online/GuideCache.h"
#include "online/GuideService.h"
#include "online/GuideSources.h"
#include "online/XmltvTime.h"
#include "mainwindow/ProgrammeGuideWindow.h"
#include "mainwindow/TVscreen.h"
#include "mainwindow/TVscreenGuide.h"
#include "platform/SettingsStore.h"

#include "guide/GuideTestSupport.h"
#include "support/LocalHttpServer.h"

#include <quorvel/DravoButton.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHelpEvent>
#include <QListWidget>
#include <QMenu>
#include <QContextMenuEvent>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QToolTip>

#include <gtest/gtest.h>

using namespace kestova;
using namespace kestova::test;

namespace {

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

TVscreen *mainWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *screen = qobject_cast<TVscreen *>(w); screen && screen->isVisible())
            return screen;
    }
    return nullptr;
}

QString u8(const char *text)
{
    return QString::fromUtf8(text);
}

// A guide of the channels given (id, display name, the titles a day
// repeats), in Beijing time, from yesterday's midnight to three days after
// today, each programme as long as its place in the titles says.
QByteArray dayGuide(const QList<std::tuple<QString, QString, QStringList>> &channels)
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tv>\n";
    for (const auto &[id, name, titles] : channels)
        xml += "<channel id=\"" + id.toUtf8() + "\"><display-name>" + name.toUtf8() + "</display-name></channel>\n";
    const QDateTime first(QDate::currentDate().addDays(-2), QTime(0, 0), beijing());
    const QDateTime end = first.addDays(6);
    for (const auto &[id, name, titles] : channels) {
        QDateTime start = first;
        for (int i = 0; start < end; ++i) {
            const QDateTime stop = start.addSecs(qint64(30 + 15 * (i % 4)) * 60);
            xml += "<programme channel=\"" + id.toUtf8() + "\" start=\"" + start.toString("yyyyMMddHHmmss").toUtf8()
                   + " +0800\" stop=\"" + stop.toString("yyyyMMddHHmmss").toUtf8() + " +0800\"><title lang=\"zh\">"
                   + titles.at(i % titles.size()).toUtf8() + "</title></programme>\n";
            start = stop;
        }
    }
    return xml + "</tv>\n";
}

QString plainText(const QString &html)
{
    QTextDocument document;
    document.setHtml(html);
    return document.toPlainText();
}

bool onScreen()
{
    return QGuiApplication::platformName() != QLatin1String("offscreen");
}

// The screen's picture of an area, where the program's windows show.
void screenshot(const QRect &area, const QString &name)
{
    const QString dir = qEnvironmentVariable("KESTOVA_SCREENSHOT_DIR");
    if (dir.isEmpty() || !onScreen())
        return;
    QDir().mkpath(dir);
    QCoreApplication::processEvents();
    QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(), area.height())
        .save(QDir(dir).filePath(name));
}

QWidget *shownToolTip()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->inherits("QTipLabel") && w->isVisible())
            return w;
    return nullptr;
}

} // namespace

TEST(ProgramGuide, GuidesFromTheSettingsAndASubscriptionShowOnTheTooltipsAndInTheGuideWindow)
{
    OwnUserFolders folders;
    LocalHttpServer server;
    ASSERT_TRUE(server.listening());
    const QStringList news{u8("朝闻天下"), u8("新闻30分"), u8("今日说法"), u8("焦点访谈"), u8("新闻联播"),
                           u8("天气预报"), u8("人与自然"), u8("动物世界")};
    const QStringList hunan{u8("快乐大本营"), u8("天天向上"), u8("歌手"), u8("乘风破浪")};
    server.serve("/user.xml.gz",
                 HttpAnswer::text(gzipped(dayGuide({{"cctv1", "CCTV-1", news}, {"hunan", u8("湖南卫视"), hunan}})),
                                  "application/gzip"));
    server.serve("/sub.xml", HttpAnswer::text(dayGuide({{"phoenix", u8("凤凰中文"), {u8("锵锵三人行"), u8("时事直通车")}}}),
                                              "text/xml"));
    {
        QtSettingsStore settings;
        settings.setString(GuideAddressesKey, server.url("/user.xml.gz"));
        ASSERT_TRUE(settings.sync());
        SubscriptionStore subscriptions(SubscriptionStore::defaultFolder());
        const QByteArray playlist = "#EXTM3U x-tvg-url=\"" + server.url("/sub.xml").toUtf8()
                                    + "\"\n#EXTINF:-1,Phoenix\nhttp://127.0.0.1:9/phoenix.ts\n";
        ASSERT_TRUE(subscriptions.add("http://127.0.0.1:9/tv.m3u", playlist, QDateTime::currentDateTimeUtc()).ok());
    }
    QTemporaryDir program;
    const ScrambledListWrite list = writeScrambledList(
        {u8("CCTV 1|http://127.0.0.1:9/1.ts|m##湖南衛視|http://127.0.0.1:9/2.ts|m##凤凰中文|http://127.0.0.1:9/3.ts|m"
            "##本地台|http://127.0.0.1:9/4.ts|m"),
         "2026.12.01", "", "", "r4", "r5"});
    ASSERT_TRUE(list.ok());
    ASSERT_TRUE(writeFile(program.filePath("tv.zqv"), list.bytes));

    const QByteArray previousLocale = qgetenv("LC_ALL");
    qputenv("LC_ALL", "zh_CN.UTF-8");
    KestovaProgram kestova(program.path());
    qputenv("LC_ALL", previousLocale);
    kestova.start();
    ASSERT_TRUE(QTest::qWaitFor([] { return mainWindow() != nullptr; }, 10000));
    TVscreen &window = *mainWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_EQ(window.channelCount(), 4);

    // Both guides come, are cached, and are read into one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return kestova.guideService() && kestova.guideService()->guide()->channels().size() == 3; },
                                30000));
    EXPECT_EQ(server.requestsFor("/user.xml.gz"), 1);
    EXPECT_EQ(server.requestsFor("/sub.xml"), 1);
    EXPECT_EQ(kestova.guideService()->addresses(), QStringList({server.url("/sub.xml"), server.url("/user.xml.gz")}));
    const GuideCache cache;
    EXPECT_TRUE(cache.fetchedAt(server.url("/user.xml.gz")).has_value());
    EXPECT_TRUE(cache.fetchedAt(server.url("/sub.xml")).has_value());

    // Now and next on the tooltips, in local time.
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const auto expected = [&](int k, const QString &guideChannel) {
        const NowNext nn = kestova.guideService()->guide()->nowNext(guideChannel, now);
        EXPECT_TRUE(nn.now && nn.next);
        if (!nn.now || !nn.next)
            return QString();
        const QTimeZone local = QTimeZone::systemTimeZone();
        return window.ChangeChannel(k)->toolTip() + u8("\n正在播出 ") + guideClockText(nn.now->start, local) + " "
               + nn.now->title + u8("\n接下来 ") + guideClockText(nn.next->start, local) + " " + nn.next->title;
    };
    EXPECT_EQ(kestova.guide()->channelToolTip(1), expected(1, "cctv1"));
    EXPECT_EQ(kestova.guide()->channelToolTip(2), expected(2, "hunan"));
    EXPECT_EQ(kestova.guide()->channelToolTip(3), expected(3, "phoenix"));
    EXPECT_EQ(kestova.guide()->channelToolTip(4), u8("No.4 本地台"));

    // As a hover shows it, over the expanded panel.
    window.switchPanel();
    QTest::qWait(300);
    QWidget *button = window.ChangeChannel(1);
    const QPoint at = button->rect().center();
    QHelpEvent help(QEvent::ToolTip, at, button->mapToGlobal(at));
    QApplication::sendEvent(button, &help);
    ASSERT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(plainText(QToolTip::text()), expected(1, "cctv1"));
    if (onScreen()) {
        QTest::qWait(400);
        QRect area = window.frameGeometry();
        if (QWidget *tip = shownToolTip())
            area = area.united(tip->frameGeometry());
        screenshot(area.adjusted(-8, -8, 8, 8), "guide-tooltip.png");
    }
    QToolTip::hideText();

    // A right click on a channel button opens one menu: the channel's own
    // entries (favourites, recent channels) and the guide's, which opens the
    // guide window on that channel.
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, at, button->mapToGlobal(at));
    QApplication::sendEvent(button, &menuEvent);
    ASSERT_TRUE(QTest::qWaitFor([] { return qobject_cast<QMenu *>(QApplication::activePopupWidget()); }, 2000));
    auto *popup = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    QAction *guideEntry = nullptr;
    int entries = 0;
    for (QAction *action : popup->actions()) {
        if (action->isSeparator())
            continue;
        ++entries;
        if (action->text() == u8("节目指南..."))
            guideEntry = action;
    }
    ASSERT_NE(guideEntry, nullptr) << "the channel menu lacks the guide's entry";
    EXPECT_GE(entries, 3) << "the guide's menu instead of the channel's";
    guideEntry->trigger();
    popup->close();

    // The guide window on the chosen channel, today's programmes, the one on
    // now marked.
    ProgrammeGuideWindow *guideWindow = kestova.guide()->guideWindow();
    ASSERT_NE(guideWindow, nullptr);
    EXPECT_EQ(guideWindow->windowTitle(), u8("节目指南 - CCTV 1"));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(guideWindow));
    ASSERT_GE(guideWindow->currentRow(), 0);
    EXPECT_TRUE(guideWindow->list()->item(guideWindow->currentRow())->text().startsWith(u8("▶ ")));
    if (onScreen()) {
        guideWindow->move(window.frameGeometry().topRight() + QPoint(12, 0));
        QTest::qWait(400);
        screenshot(guideWindow->frameGeometry().adjusted(-4, -4, 4, 4), "guide-window.png");
    }

    // Fetched again on demand.
    ASSERT_TRUE(window.commands().run(Commands::Id::GuideRefresh));
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.requestsFor("/user.xml.gz") == 2 && server.requestsFor("/sub.xml") == 2; },
                                30000));
    window.close();
}
