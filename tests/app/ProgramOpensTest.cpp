// The whole program, as main() assembles it, on a program directory of its
// own, with the real players and clips served on 127.0.0.1: a URL from the
// command line plays after the start-up, a playlist from the command line is
// offered for import and its channels show once confirmed, and a file
// dropped on the window plays.

#include "MediaSuite.h"

#include "app/KestovaProgram.h"
#include "playback/PlaybackSession.h"
#include "catalogue/ChannelListFormat.h"
#include "catalogue/PlainListWriting.h"
#include "engine/WmpControl.h"
#include "mainwindow/TVscreen.h"
#include "platform/TextCodec.h"
#include "playback/PlayerWindow.h"
#include "support/MessageBoxAnswer.h"

#include <quorvel/DravoButton.h>

#include <QDir>
#include <QDropEvent>
#include <QFile>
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

TEST_F(ProgramOpens, APlaylistOnTheCommandLineIsOfferedAndItsChannelsShow)
{
    const QString list = dir.filePath("mine.m3u");
    ASSERT_TRUE(writeFile(list, u8("#EXTM3U\n"
                                   "#EXTINF:-1 tvg-id=\"n\",新 频道\n%1\n"
                                   "#EXTINF:-1 tvg-id=\"n\",新 频道 备用\n%2\n"
                                   "#EXTINF:-1,Second\n%3\n")
                                    .arg(media->url("live.ts"), media->url("clip.mp4"), media->url("clip.mp4"))
                                    .toUtf8()));
    MessageBoxAnswer answer(u8("确定"));
    answer.screenshot = screenshotPath("import-question.png");
    const auto program = start({list});
    TVscreen &window = *program->mainWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.channelCount() == 4; }, 10000)) << window.channelCount();

    ASSERT_EQ(answer.seen.size(), 1);
    EXPECT_EQ(answer.seen[0].text, u8("导入2个频道到您的节目单？"));
    EXPECT_EQ(answer.seen[0].title, "Kestova");
    EXPECT_TRUE(answer.seen[0].buttons.contains(u8("取消")));
    // After the plain list's own channel, before the scrambled list's.
    const QString wordBreak = QString(QChar(NameWordBreak));
    EXPECT_EQ(captions(*program), QStringList({u8("本地台"), u8("新") + wordBreak + u8("频道"), "Second", u8("远方台")}));
    EXPECT_EQ(plainListEncoding(readFile(dir.filePath("av.txt"))), PlainListEncoding::Gbk);

    // Its sources are the channel's sub-channel buttons.
    window.switchPanel();
    PlayerWindow::click(window.ChangeChannel(2));
    const TVscreenControls &ui = window.controls();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ui.subchannel[1]->isVisible(); }, 5000));
    EXPECT_FALSE(ui.subchannel[2]->isVisible());
    EXPECT_EQ(window.session().sources(), QStringList({media->url("live.ts"), media->url("clip.mp4")}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return playing(*program); }, kPlayTimeoutMs));
    if (const QString path = screenshotPath("imported-channels.png"); !path.isEmpty()) {
        QTest::qWait(1500);
        window.grab().save(path);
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
