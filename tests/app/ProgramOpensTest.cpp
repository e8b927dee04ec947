// The whole program, as main() assembles it, on a program directory of its
// own, with the real players and clips served on 127.0.0.1: a URL from the
// command line plays after the start-up, a playlist from the command line is
// offered for import and its channels show once confirmed, and a file
// dropped on the window plays.

#include "MediaSuite.h"

#include "app/KestovaProgram.h"
#include "app/ProgramSubscriptions.h"
#include "catalogue/SubscriptionStore.h"
#include "mainwindow/ChannelViewMenu.h"
#include "mainwindow/OpenFile.h"
#include "playback/PlaybackSession.h"
#include "catalogue/ChannelListFormat.h"
#include "catalogue/PlainListWriting.h"
#include "engine/WmpControl.h"
#include "mainwindow/TVscreen.h"
#include "platform/TextCodec.h"
#include "playback/PlayerWindow.h"
#include "support/LocalHttpServer.h"
#include "support/MessageBoxAnswer.h"
#include "support/SilentTcpServer.h"

#include <quorvel/DravoButton.h>

#include <QBuffer>
#include <QDir>
#include <QPainter>
#include <QScreen>
#include <QDropEvent>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

using namespace kestova;
using namespace kestova::test;

namespace {

QString u8(const char *text)
{
    return QString::fromUtf8(text);
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class ProgramOpens : public MediaSuite
{
protected:
    static void SetUpTestSuite()
    {
        MediaSuite::SetUpTestSuite();
        // The program's settings and the locale it reads, kept to this run.
        qputenv("XDG_CONFIG_HOME", home->filePath("config").toLocal8Bit());
        qputenv("XDG_DATA_HOME", home->filePath("data").toLocal8Bit());
        qputenv("LC_ALL", "zh_CN.UTF-8");
    }
    static void TearDownTestSuite()
    {
        qunsetenv("LC_ALL");
        MediaSuite::TearDownTestSuite();
    }

    void SetUp() override
    {
        ASSERT_TRUE(media->ok()) << media->error().toStdString();
        // One channel of the plain list (GBK, as a hand-made list is) and
        // one of the scrambled list, whose site takes the statistics hits
        // on a port where nothing listens.
        ASSERT_TRUE(writeFile(dir.filePath("av.txt"),
                              toGbk(u8("channel_name:本地台@start{%1}@end@mediatype:media\r\n")
                                        .arg(media->url("live.ts")))));
        const ScrambledListWrite zqv = writeScrambledList(
            {u8("远方台|%1|m").arg(media->url("live.ts")), "v1",
             QStringLiteral("http://127.0.0.1:%1").arg(MediaFixture::closedPort()), "", "", ""});
        ASSERT_TRUE(zqv.ok()) << zqv.error.toStdString();
        ASSERT_TRUE(writeFile(dir.filePath("tv.zqv"), zqv.bytes));
    }

    // The program started as main() starts it, with these inputs on its
    // command line; returns once the main window shows.
    std::unique_ptr<KestovaProgram> start(const QStringList &inputs)
    {
        auto program = std::make_unique<KestovaProgram>(dir.path());
        program->openWhenStarted(inputs);
        program->start();
        EXPECT_TRUE(QTest::qWaitFor([&] { return program->mainWindow() && program->mainWindow()->isVisible(); },
                                    10000));
        return program;
    }

    static bool playing(KestovaProgram &program)
    {
        return program.TVPlayer().playState() == WmpControl::Playing;
    }

    QStringList captions(KestovaProgram &program) const
    {
        QStringList out;
        for (int k = 1; k <= program.mainWindow()->channelCount(); ++k)
            out << program.mainWindow()->ChangeChannel(k)->Caption();
        return out;
    }

    // A picture of what the user sees, when KESTOVA_SCREENSHOT_DIR names a
    // folder and a real display draws.
    static QString screenshotPath(const char *name)
    {
        const QString folder = qEnvironmentVariable("KESTOVA_SCREENSHOT_DIR");
        if (folder.isEmpty() || !onScreen())
            return {};
        QDir().mkpath(folder);
        return QDir(folder).filePath(QString::fromLatin1(name));
    }

    static inline std::unique_ptr<QTemporaryDir> home = std::make_unique<QTemporaryDir>();
    QTemporaryDir dir;
};

} // namespace

TEST_F(ProgramOpens, AUrlOnTheCommandLinePlaysAfterTheStartup)
{
    const QString clip = media->url("clip.mp4");
    const auto program = start({clip});
    ASSERT_TRUE(QTest::qWaitFor([&] { return playing(*program); }, kPlayTimeoutMs))
        << program->mainWindow()->controls().info->text().toStdString();
    EXPECT_EQ(program->mainWindow()->windowTitle(), "Kestova---clip.mp4");
    // The catalogue is there as without the URL.
    EXPECT_EQ(captions(*program), QStringList({u8("本地台"), u8("远方台")}));
}

TEST_F(ProgramOpens, APlaylistOnTheCommandLineBecomesASubscriptionShownInTheChannelList)
{
    const QString list = dir.filePath("mine.m3u");
    ASSERT_TRUE(writeFile(list, u8("#EXTM3U\n"
                                   "#EXTINF:-1 tvg-id=\"n\" group-title=\"新闻\",新 频道\n"
                                   "#EXTVLCOPT:http-user-agent=KestovaBox/1\n%1\n"
                                   "#EXTINF:-1 tvg-id=\"n\",新 频道 备用\n%2\n"
                                   "#EXTINF:-1,Second\n%3\n")
                                    .arg(media->url("live.ts"), media->url("clip.mp4"), media->url("clip.mp4"))
                                    .toUtf8()));
    const QByteArray avBefore = readFile(dir.filePath("av.txt"));
    MessageBoxAnswer answer(u8("确定"));
    answer.screenshot = screenshotPath("subscribe-question.png");
    const auto program = start({list});
    TVscreen &window = *program->mainWindow();
    // The maker's catalogue has two channels too: the subscription's names tell.
    const QStringList subscribed{u8("新 频道"), "Second"};
    ASSERT_TRUE(QTest::qWaitFor([&] { return captions(*program) == subscribed; }, 10000))
        << captions(*program).join(" | ").toStdString();

    ASSERT_EQ(answer.seen.size(), 1);
    EXPECT_EQ(answer.seen[0].text, u8("订阅播放列表“mine”（2个频道）？"));
    EXPECT_EQ(answer.seen[0].title, "Kestova");
    EXPECT_TRUE(answer.seen[0].buttons.contains(u8("取消")));
    // The subscription's view in the maker's catalogue's place, by group;
    // the lists keep what they held, and the copy is in the data folder.
    EXPECT_EQ(readFile(dir.filePath("av.txt")), avBefore);
    EXPECT_EQ(window.controls().info->text(), u8("已订阅“mine”：2个频道"));
    SubscriptionStore store(SubscriptionStore::defaultFolder());
    EXPECT_TRUE(store.load().isEmpty());
    ASSERT_EQ(store.subscriptions().size(), 1u);
    EXPECT_EQ(store.subscriptions().front().name, "mine");
    EXPECT_TRUE(QFile::exists(store.copyPath(store.subscriptions().front().id)));

    // Its sources are the channel's sub-channel buttons, with their options.
    window.switchPanel();
    PlayerWindow::click(window.ChangeChannel(1));
    const TVscreenControls &ui = window.controls();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ui.subchannel[1]->isVisible(); }, 5000));
    EXPECT_FALSE(ui.subchannel[2]->isVisible());
    EXPECT_EQ(window.session().sources(), QStringList({media->url("live.ts"), media->url("clip.mp4")}));
    ASSERT_EQ(window.session().sourceOptions().size(), 2u);
    EXPECT_EQ(window.session().sourceOptions()[0].userAgent, "KestovaBox/1");
    EXPECT_TRUE(QTest::qWaitFor([&] { return playing(*program); }, kPlayTimeoutMs));
    if (const QString path = screenshotPath("subscribed-channels.png"); !path.isEmpty()) {
        QTest::qWait(1500);
        window.grab().save(path);
    }

    // The channel list's menu brings the maker's catalogue back.
    QMenu *menu = program->subscriptions()->viewMenu().menu();
    ASSERT_FALSE(menu->actions().isEmpty());
    menu->actions().first()->trigger();
    EXPECT_EQ(captions(*program), QStringList({u8("本地台"), u8("远方台")}));
}

// Named in the open-media dialog, a playlist is offered as a subscription
// too; an HLS stream's own playlist still plays.
TEST_F(ProgramOpens, APlaylistConfirmedInTheOpenMediaDialogIsOfferedAsASubscription)
{
    const QString list = dir.filePath("dialog.m3u");
    ASSERT_TRUE(writeFile(list, QStringLiteral("#EXTM3U\n#EXTINF:-1,Only\n%1\n").arg(media->url("live.ts")).toUtf8()));
    MessageBoxAnswer answer(u8("确定"));
    const auto program = start({});
    TVscreen &window = *program->mainWindow();
    auto *dialog = qobject_cast<OpenFile *>(window.OpenFile());
    ASSERT_NE(dialog, nullptr);
    dialog->show();
    dialog->MovieUrl()->setText(list);
    PlayerWindow::click(dialog->FileOK());
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.channelCount() == 1; }, 10000)) << window.channelCount();
    ASSERT_EQ(answer.seen.size(), 1);
    EXPECT_EQ(answer.seen[0].text, u8("订阅播放列表“dialog”（1个频道）？"));
    EXPECT_EQ(captions(*program), QStringList{"Only"});
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_NE(program->TVPlayer().playState(), WmpControl::Playing) << "a list of channels is not played";
}

// Subscriptions from the web older than a day are taken again once the
// window shows: a good answer replaces the copy, a failed one keeps it and
// says so on the status line.
TEST_F(ProgramOpens, StaleSubscriptionsAreRefreshedAfterTheWindowShows)
{
    LocalHttpServer server;
    ASSERT_TRUE(server.listening());
    HttpAnswer down = HttpAnswer::text("maintenance");
    down.status = 503;
    server.serve("/good.m3u", HttpAnswer::text("#EXTM3U\n#EXTINF:-1,Fresh\nhttp://127.0.0.1:9/fresh\n"));
    server.serve("/down.m3u", down);
    server.serve("/recent.m3u", HttpAnswer::text("#EXTM3U\n#EXTINF:-1,Unwanted\nhttp://127.0.0.1:9/u\n"));
    const QByteArray old = "#EXTM3U\n#EXTINF:-1,Old\nhttp://127.0.0.1:9/old\n";
    const QDateTime longAgo = QDateTime::currentDateTimeUtc().addDays(-3);
    SubscriptionStore store(SubscriptionStore::defaultFolder());
    const SubscriptionAdd good = store.add(server.url("/good.m3u"), old, longAgo);
    const SubscriptionAdd failing = store.add(server.url("/down.m3u"), old, longAgo);
    const SubscriptionAdd recent = store.add(server.url("/recent.m3u"), old, QDateTime::currentDateTimeUtc());
    ASSERT_TRUE(good.ok() && failing.ok() && recent.ok());

    const auto program = start({});
    TVscreen &window = *program->mainWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.controls().info->text() == u8("“down”更新失败，仍使用上次保存的频道"); },
                                15000))
        << window.controls().info->text().toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.requestsFor("/good.m3u") == 1; }, 15000));
    SubscriptionStore reread(SubscriptionStore::defaultFolder());
    EXPECT_TRUE(reread.load().isEmpty());
    const auto namesOf = [&](const QString &id) {
        QStringList names;
        for (const M3uChannel &c : reread.read(id).playlist.channels)
            names << c.name;
        return names;
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return namesOf(good.id) == QStringList{"Fresh"}; }, 5000));
    EXPECT_EQ(namesOf(failing.id), QStringList{"Old"});
    EXPECT_EQ(namesOf(recent.id), QStringList{"Old"});
    EXPECT_EQ(server.requestsFor("/recent.m3u"), 0) << "a copy taken today is not due";
    // The maker's catalogue is what the window shows at start.
    EXPECT_EQ(captions(*program), QStringList({u8("本地台"), u8("远方台")}));
}

// A logo in the colour of its group, the group's first character on it.
QByteArray logoPng(const QColor &colour, const QString &mark)
{
    QImage image(64, 64, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(colour);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(image.rect().adjusted(2, 2, -2, -2));
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setPixelSize(36);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(image.rect(), Qt::AlignCenter, mark);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A subscription's view in the real program: chosen in the channel list's
// menu, its channels by group, their logos from a server on 127.0.0.1 on
// the buttons after the window shows, while one logo's server never
// answers.
TEST_F(ProgramOpens, ASubscriptionsViewShowsItsGroupsAndLogos)
{
    LocalHttpServer logos;
    SilentTcpServer silent;
    ASSERT_TRUE(logos.listening() && silent.listening());
    const struct
    {
        const char *group;
        QColor colour;
        QStringList names;
    } groups[] = {
        {"新闻", QColor(200, 40, 40), {u8("新闻综合"), u8("财经频道"), u8("国际新闻"), u8("晚间新闻")}},
        {"体育", QColor(30, 120, 200), {u8("体育赛事"), u8("足球频道"), u8("篮球频道")}},
        {"电影", QColor(40, 150, 60), {u8("电影频道"), u8("经典影院"), u8("动作电影")}},
    };
    QString text = QStringLiteral("#EXTM3U x-tvg-url=\"%1\"\n").arg(logos.url("/guide.xml"));
    int n = 0;
    for (const auto &g : groups) {
        const QString path = QStringLiteral("/logo/%1.png").arg(n);
        logos.serve(path, HttpAnswer::text(logoPng(g.colour, u8(g.group).left(1)), "image/png"));
        for (const QString &name : g.names) {
            const QString logo = n == 1 ? QStringLiteral("http://127.0.0.1:%1/slow.png").arg(silent.port())
                                        : logos.url(path);
            text += QStringLiteral("#EXTINF:-1 tvg-id=\"c%1\" tvg-logo=\"%2\" group-title=\"%3\",%4\n%5\n")
                        .arg(n)
                        .arg(logo, u8(g.group), name, media->url("live.ts"));
            ++n;
        }
    }
    const QString list = dir.filePath(u8("我的电视.m3u"));
    ASSERT_TRUE(writeFile(list, text.toUtf8()));
    MessageBoxAnswer answer(u8("确定"));
    const auto program = start({list});
    TVscreen &window = *program->mainWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.channelCount() == 10; }, 10000)) << window.channelCount();
    window.switchPanel();

    // Every logo but the silent one's arrives; the window took clicks meanwhile.
    const auto pictured = [&] {
        int count = 0;
        for (int k = 1; k <= window.channelCount(); ++k)
            count += window.ChangeChannel(k)->Picture().isEmpty() ? 0 : 1;
        return count;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return pictured() == 9; }, 15000)) << pictured();
    EXPECT_TRUE(window.ChangeChannel(2)->Picture().isEmpty());
    PlayerWindow::click(window.ChangeChannel(2));
    EXPECT_EQ(window.session().channel().name, u8("财经频道"));
    EXPECT_EQ(silent.connections(), 1);

    if (const QString path = screenshotPath("subscription-view.png"); !path.isEmpty()) {
        QTest::qWait(1500);
        // With the channel list's menu open over it.
        // With the channel list's menu open beside it, on this playlist's groups.
        QMenu *menu = program->subscriptions()->viewMenu().menu();
        menu->popup(window.frameGeometry().topRight() + QPoint(6, 60));
        QTest::qWait(300);
        QAction *groups = menu->actions().at(1);
        ASSERT_NE(groups->menu(), nullptr);
        menu->setActiveAction(groups);
        QTest::keyClick(menu, Qt::Key_Right);
        QTest::qWait(800);
        QScreen *screen = window.screen();
        const QRect area = window.frameGeometry()
                               .united(menu->geometry())
                               .united(groups->menu()->geometry())
                               .adjusted(-4, -4, 4, 4);
        screen->grabWindow(0, area.x(), area.y(), area.width(), area.height()).save(path);
        menu->hide();
    }
}

// The program's icon is set once the splash is painted, so the splash does
// not wait for it; the main window has it.
TEST_F(ProgramOpens, TheMainWindowCarriesTheProgramsIcon)
{
    const auto program = start({});
    EXPECT_FALSE(program->mainWindow()->windowIcon().isNull());
    EXPECT_FALSE(program->mainWindow()->windowIcon().pixmap(QSize(32, 32)).isNull());
}

TEST_F(ProgramOpens, AFileDroppedOnTheWindowPlays)
{
    const auto program = start({});
    TVscreen &window = *program->mainWindow();
    QWidget *video = window.controls().TVPlayerVideo;
    const QPoint at = video->rect().center();
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(media->folder() + "/clip.mp4")});

    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(video, &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(video, &move);
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(video, &drop);
    ASSERT_TRUE(drop.isAccepted());

    ASSERT_TRUE(QTest::qWaitFor([&] { return playing(*program); }, kPlayTimeoutMs))
        << window.controls().info->text().toStdString();
    EXPECT_EQ(window.windowTitle(), "Kestova---clip.mp4");
    EXPECT_EQ(program->TVPlayer().URL(), media->folder() + "/clip.mp4");
}

#ifdef KESTOVA_PROGRAM_PATH
// The program itself, started as a user starts it: "kestova <URL>". What it
// plays shows in its engine's log.
TEST_F(ProgramOpens, TheProgramPlaysTheUrlOnItsCommandLine)
{
    const QString clip = media->url("clip.mp4");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_CONFIG_HOME", home->filePath("process-config"));
    environment.insert("XDG_DATA_HOME", home->filePath("process-data"));
    environment.insert("QT_LOGGING_RULES", "kestova.engine.debug=true;kestova.open.info=true");
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(KESTOVA_PROGRAM_PATH), {clip});
    ASSERT_TRUE(program.waitForStarted(10000));
    QByteArray log;
    const bool played = QTest::qWaitFor(
        [&] {
            log += program.readAllStandardError();
            return log.contains("-> Playing") || program.state() == QProcess::NotRunning;
        },
        30000);
    const bool stillRunning = program.state() == QProcess::Running;
    program.kill();
    program.waitForFinished(10000);
    ASSERT_TRUE(played && stillRunning) << log.right(3000).constData();
    EXPECT_TRUE(log.contains(("playing " + clip).toUtf8())) << log.right(3000).constData();
}
#endif
