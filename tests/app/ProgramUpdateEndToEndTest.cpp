// The program as main() assembles it, started on a list whose update
// address points at a local server that serves what the list makers' tool
// published: a click on the update image and on 开始升级 brings the new
// channels, and the list file in place is the published one.

#include "app/KestovaProgram.h"
#include "catalogue/ChannelListFormat.h"
#include "mainwindow/TVscreen.h"
#include "support/LocalHttpServer.h"
#include "support/PointerMove.h"
#include "widgets/PictureBox.h"
#include "widgets/SkinImage.h"

#include <quorvel/DravoButton.h>

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

using namespace kestova;
using namespace kestova::test;

namespace {

QByteArray scrambledList(const QString &records, const QString &version, const QString &site,
                         const QString &update)
{
    const ScrambledListWrite written = writeScrambledList({records, version, site, update, "r4", "r5"});
    EXPECT_TRUE(written.ok()) << written.error.toStdString();
    return written.bytes;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

std::optional<QByteArray> readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

// kestova-list's standard output, or nothing when it failed.
std::optional<QByteArray> publish(const QString &listFile)
{
    QProcess tool;
    tool.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    tool.start(QStringLiteral(KESTOVA_LIST_PATH), {"publish", listFile, "--note"});
    if (!tool.waitForFinished(30000) || tool.exitCode() != 0)
        return std::nullopt;
    return tool.readAllStandardOutput();
}

TVscreen *mainWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *screen = qobject_cast<TVscreen *>(w); screen && screen->isVisible())
            return screen;
    }
    return nullptr;
}

// A click as the window system delivers it.
void click(QWidget *control)
{
    QWidget *top = control->window();
    const QPoint p = control->mapTo(top, control->rect().center());
    kestova::test::movePointerTo(top->mapToGlobal(p));
    QTest::mouseMove(top->windowHandle(), p);
    QTest::mousePress(top->windowHandle(), Qt::LeftButton, {}, p);
    QTest::mouseRelease(top->windowHandle(), Qt::LeftButton, {}, p);
    QCoreApplication::processEvents();
}

// Texts of the message boxes that opened, each confirmed.
class MessageBoxes
{
public:
    MessageBoxes()
    {
        QObject::connect(&m_poll, &QTimer::timeout, [this] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                texts << box->text();
                box->accept();
            }
        });
        m_poll.start(20);
    }
    QStringList texts;

private:
    QTimer m_poll;
};

void screenshot(QWidget &window, const QString &name)
{
    const QString dir = qEnvironmentVariable("KESTOVA_SCREENSHOT_DIR");
    if (dir.isEmpty() || QGuiApplication::platformName() == QLatin1String("offscreen"))
        return;
    QDir().mkpath(dir);
    QCoreApplication::processEvents();
    window.grab().save(QDir(dir).filePath(name));
}

} // namespace

TEST(ProgramUpdate, TheProgramUpdatesItsListFromTheServer)
{
    // The user's settings go to a fresh folder of the test's own: a panel
    // left expanded by an earlier run must not change this one.
    QTemporaryDir configHome;
    qputenv("XDG_CONFIG_HOME", configHome.path().toLocal8Bit());
    QTemporaryDir program;
    LocalHttpServer server;
    ASSERT_TRUE(server.listening());
    const QString site = server.url("");
    const QString updateAddress = server.url("/tvlist.txt");
    ASSERT_TRUE(writeFile(program.filePath("tv.zqv"),
                          scrambledList(QString::fromUtf8("旧台|http://127.0.0.1:9/old.ts|m"), "2026.11.01",
                                        site, updateAddress)));

    // The maker's new list, published by the tool.
    QTemporaryDir maker;
    const QByteArray newList =
        scrambledList(QString::fromUtf8("新闻台|http://127.0.0.1:9/news.ts|m##电影台|http://127.0.0.1:9/film.ts|m##"
                                        "音乐台|http://127.0.0.1:9/music.rm|r"),
                      "2026.12.10", site, updateAddress);
    ASSERT_TRUE(writeFile(maker.filePath("tv.zqv"), newList));
    const auto published = publish(maker.filePath("tv.zqv"));
    ASSERT_TRUE(published);
    server.serve("/tvlist.txt", HttpAnswer::text(*published));
    server.serve("/note.htm",
                 HttpAnswer::text(QString::fromUtf8("<html><body><h2>节目单已更新</h2><p>新增新闻台、电影台和音乐台。</p>"
                                                    "</body></html>")
                                      .toUtf8(),
                                  "text/html; charset=utf-8"));

    // A Chinese system: the program reads its locale once, as it starts.
    const QByteArray previousLocale = qgetenv("LC_ALL");
    qputenv("LC_ALL", "zh_CN.UTF-8");
    KestovaProgram kestova(program.path());
    qputenv("LC_ALL", previousLocale);
    kestova.start();
    ASSERT_TRUE(QTest::qWaitFor([] { return mainWindow() != nullptr; }, 10000));
    TVscreen &window = *mainWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_EQ(window.channelCount(), 1);
    EXPECT_EQ(kestova.catalogue().versionTag(), "2026.11.01");

    MessageBoxes boxes;
    click(window.controls().Update_Tvlist);
    ASSERT_TRUE(window.controls().Update_Prompt_Box->isVisible());
    screenshot(window, "update-panel.png");
    click(window.controls().UpdateStart);

    ASSERT_TRUE(QTest::qWaitFor([&] { return window.channelCount() == 3; }, 30000)) << boxes.texts.join(" | ").toStdString();
    EXPECT_EQ(window.ChangeChannel(1)->Caption(), QString::fromUtf8("新闻台"));
    EXPECT_EQ(window.ChangeChannel(3)->Caption(), QString::fromUtf8("音乐台"));
    EXPECT_EQ(kestova.catalogue().versionTag(), "2026.12.10");
    EXPECT_TRUE(boxes.texts.contains(QString::fromUtf8("节目单升级成功，点击确定后刷新列表")))
        << boxes.texts.join(" | ").toStdString();
    // The list in place is the published one, with the line end the update adds.
    EXPECT_EQ(readFile(program.filePath("tv.zqv")), newList + "\r\n");
    EXPECT_FALSE(window.controls().Update_Prompt_Box->isVisible());

    // The list asked for the notice page too.
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.requestsFor("/note.htm") > 0; }, 10000));
    QTest::qWait(300);
    QWidget *notice = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QLatin1String("NoteForm") && w->isVisible())
            notice = w;
    }
    ASSERT_NE(notice, nullptr);
    screenshot(*notice, "notice-window.png");
    notice->close();
    // For the pictures: the new channels in the expanded panel.
    if (!qEnvironmentVariableIsEmpty("KESTOVA_SCREENSHOT_DIR")) {
        const int baseWidth = window.width();
        window.switchPanel();
        EXPECT_TRUE(QTest::qWaitFor([&] { return window.width() > baseWidth; }, 5000))
            << baseWidth << " -> " << window.width() << " expanded " << window.layout().expanded();
        QTest::qWait(200);
        screenshot(window, "updated-list.png");
    }
    window.close();
}
