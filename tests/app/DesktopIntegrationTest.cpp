// The program on a session bus of its own (the test runs under
// dbus-run-session): playerctl finds the player, reads the playing
// channel's title and steps to the next channel; a stand-in for the
// desktop's screen saver on the same bus sees the inhibition while a
// picture plays and its release when playback stops.

#include "MediaSuite.h"
#include "app/DesktopIntegration.h"
#include "app/KestovaProgram.h"
#include "mainwindow/TVscreen.h"
#include "mainwindow/ChannelNavigator.h"
#include "playback/PlayerWindow.h"

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusReply>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kestova;
using namespace kestova::test;

namespace {

// org.freedesktop.ScreenSaver as a desktop offers it, recording the calls.
class FakeScreenSaver : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    QStringList calls;
    quint32 lastCookie = 0;

public Q_SLOTS:
    quint32 Inhibit(const QString &application, const QString &reason)
    {
        calls << QStringLiteral("Inhibit(%1, %2)").arg(application, reason);
        return ++lastCookie;
    }
    void UnInhibit(quint32 cookie) { calls << QStringLiteral("UnInhibit(%1)").arg(cookie); }
};

// The stand-in registered on a connection of its own, as another program
// on the desktop, and gone again at the end of the test.
class FakeDesktop
{
public:
    explicit FakeDesktop(const QString &connectionName)
        : m_name(connectionName), m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName))
    {
        registered = m_bus.registerObject("/org/freedesktop/ScreenSaver", &screenSaver,
                                          QDBusConnection::ExportAllSlots)
            && m_bus.registerService("org.freedesktop.ScreenSaver");
    }
    ~FakeDesktop()
    {
        m_bus.unregisterService("org.freedesktop.ScreenSaver");
        m_bus.unregisterObject("/org/freedesktop/ScreenSaver");
        QDBusConnection::disconnectFromBus(m_name);
    }
    FakeScreenSaver screenSaver;
    bool registered = false;

private:
    QString m_name;
    QDBusConnection m_bus;
};

// playerctl's answer for a player, or nothing when it failed. The call runs
// while this process's event loop answers on the bus.
std::optional<QString> playerctl(const QStringList &args)
{
    QProcess process;
    process.start(QStringLiteral("playerctl"), QStringList{"--player=kestova"} + args);
    if (!QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 10000)
        || process.exitCode() != 0) {
        process.kill();
        return std::nullopt;
    }
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

class DesktopIntegrationSuite : public MediaSuite
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(media->ok()) << media->error().toStdString();
        ASSERT_TRUE(QDBusConnection::sessionBus().isConnected()) << "no session bus: run under dbus-run-session";
    }
};

} // namespace

TEST_F(DesktopIntegrationSuite, MediaControlsAndTheScreenSaver)
{
    FakeDesktop desktop("fake-desktop");
    ASSERT_TRUE(desktop.registered);
    FakeScreenSaver &screenSaver = desktop.screenSaver;

    PlayerWindow w(QString::fromUtf8("新闻台|%1|m##电影台|%2|mf")
                       .arg(media->url("live.ts"), media->url("clip.mp4")));
    auto *channels = new ChannelNavigator(w.catalogue, w.session, w.window.commands(), &w.window);
    auto *integration = new DesktopIntegration({w.window, w.window.commands(), w.catalogue, w.session},
                                               &w.window);
    ASSERT_TRUE(integration->mediaPlayerOnBus());

    // playerctl sees the player before anything plays.
    const auto players = playerctl({"--list-all"});
    ASSERT_TRUE(players);
    EXPECT_TRUE(players->contains("kestova")) << players->toStdString();
    EXPECT_EQ(playerctl({"status"}), QString("Stopped"));

    w.click(w.window.ChangeChannel(1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.wmp.playState() == WmpControl::Playing; }, kPlayTimeoutMs));
    EXPECT_TRUE(QTest::qWaitFor([&] { return playerctl({"status"}) == QString("Playing"); }, 5000));
    EXPECT_EQ(playerctl({"metadata", "title"}), QString::fromUtf8("新闻台"));
    // A picture plays: the screen saver is held off, once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return screenSaver.calls.size() == 1; }, 5000));
    EXPECT_EQ(screenSaver.calls.first(), "Inhibit(Kestova, Playing video)");

    // next: the next channel starts as a click on its button would.
    ASSERT_TRUE(playerctl({"next"}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return channels->currentChannel() == 2; }, 5000));
    EXPECT_EQ(w.window.windowTitle(), QString::fromUtf8("Kestova---电影台"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return playerctl({"metadata", "title"}) == QString::fromUtf8("电影台"); },
                                kPlayTimeoutMs));

    // The volume both ways.
    ASSERT_TRUE(playerctl({"volume", "0.3"}));
    EXPECT_EQ(w.session.volumeLevel(), 30);
    EXPECT_EQ(w.wmp.volume(), 30);

    // Stop: the screen saver is let back.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.wmp.playState() == WmpControl::Playing; }, kPlayTimeoutMs));
    ASSERT_TRUE(playerctl({"stop"}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return screenSaver.calls.contains("UnInhibit(" + QString::number(screenSaver.lastCookie) + ")"); },
                                5000))
        << screenSaver.calls.join(" | ").toStdString();
    EXPECT_EQ(w.info(), "播放已经被用户停止！  Kestova");
}

// Records the PropertiesChanged signals of the player's MPRIS object.
class PropertiesChangedLog : public QObject
{
    Q_OBJECT
public:
    explicit PropertiesChangedLog(const QString &service)
    {
        connected = QDBusConnection::sessionBus().connect(
            service, QStringLiteral("/org/mpris/MediaPlayer2"), QStringLiteral("org.freedesktop.DBus.Properties"),
            QStringLiteral("PropertiesChanged"), this, SLOT(changed(QString, QVariantMap, QStringList)));
    }
    bool connected = false;
    // "PlaybackStatus=Paused" and the like, in order.
    QStringList changes;

public Q_SLOTS:
    void changed(const QString &, const QVariantMap &properties, const QStringList &)
    {
        for (auto it = properties.begin(); it != properties.end(); ++it)
            changes << it.key() + QLatin1Char('=') + it.value().toString();
    }
};

TEST_F(DesktopIntegrationSuite, PauseLetsTheScreenSaverBackAndIsAnnounced)
{
    FakeDesktop desktop("fake-desktop-3");
    ASSERT_TRUE(desktop.registered);
    FakeScreenSaver &screenSaver = desktop.screenSaver;

    PlayerWindow w(QString::fromUtf8("短片|%1|mf").arg(media->url("cbr.rm")));
    new ChannelNavigator(w.catalogue, w.session, w.window.commands(), &w.window);
    auto *integration = new DesktopIntegration({w.window, w.window.commands(), w.catalogue, w.session},
                                               &w.window);
    ASSERT_TRUE(integration->mediaPlayerOnBus());
    PropertiesChangedLog log(QStringLiteral("org.mpris.MediaPlayer2.kestova"));
    ASSERT_TRUE(log.connected);

    w.click(w.window.ChangeChannel(1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return screenSaver.calls.size() == 1; }, kPlayTimeoutMs))
        << w.info().toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return log.changes.contains("PlaybackStatus=Playing"); }, 5000))
        << log.changes.join(" | ").toStdString();

    // Paused, the picture stands still: the screen saver may come back.
    ASSERT_TRUE(playerctl({"pause"}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return playerctl({"status"}) == QString("Paused"); }, 5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return screenSaver.calls.size() == 2; }, 5000))
        << screenSaver.calls.join(" | ").toStdString();
    EXPECT_EQ(screenSaver.calls.value(1), "UnInhibit(" + QString::number(screenSaver.lastCookie) + ")");
    EXPECT_TRUE(QTest::qWaitFor([&] { return log.changes.contains("PlaybackStatus=Paused"); }, 5000))
        << log.changes.join(" | ").toStdString();

    // Playing again holds it off again.
    ASSERT_TRUE(playerctl({"play"}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return screenSaver.calls.size() == 3; }, 5000))
        << screenSaver.calls.join(" | ").toStdString();
    EXPECT_EQ(screenSaver.calls.value(2), "Inhibit(Kestova, Playing video)");
}

TEST_F(DesktopIntegrationSuite, SoundAloneDoesNotHoldTheScreenSaverOff)
{
    FakeDesktop desktop("fake-desktop-2");
    ASSERT_TRUE(desktop.registered);
    FakeScreenSaver &screenSaver = desktop.screenSaver;

    // An audio-only stream made here: a tone as MP3.
    QTemporaryDir dir;
    const QString mp3 = dir.filePath("tone.mp3");
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg", {"-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                            "sine=frequency=440:sample_rate=44100:duration=4", "-c:a", "libmp3lame", mp3});
    ASSERT_TRUE(ffmpeg.waitForFinished(30000) && ffmpeg.exitCode() == 0);

    PlayerWindow w(QString::fromUtf8("电台|%1|mf").arg(mp3));
    new ChannelNavigator(w.catalogue, w.session, w.window.commands(), &w.window);
    new DesktopIntegration({w.window, w.window.commands(), w.catalogue, w.session}, &w.window);
    w.click(w.window.ChangeChannel(1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.wmp.playState() == WmpControl::Playing; }, kPlayTimeoutMs))
        << w.info().toStdString();
    QTest::qWait(1500); // two clock ticks
    EXPECT_FALSE(w.wmp.hasVideo());
    EXPECT_TRUE(screenSaver.calls.isEmpty()) << screenSaver.calls.join(" | ").toStdString();
}

// Without a session bus (run again with the bus address pointing nowhere):
// no media controls, no screen-saver hold, and the player plays as before.
TEST(DesktopIntegrationWithoutBus, ThePlayerPlaysAsBefore)
{
    if (QDBusConnection::sessionBus().isConnected())
        GTEST_SKIP() << "a session bus is there; the no-bus run checks this";
    QTemporaryDir dir;
    QProcess ffmpeg;
    const QString clip = dir.filePath("clip.mpg");
    ffmpeg.start("ffmpeg", {"-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                            "testsrc=size=160x120:rate=25:duration=3", "-c:v", "mpeg2video", clip});
    ASSERT_TRUE(ffmpeg.waitForFinished(30000) && ffmpeg.exitCode() == 0);

    PlayerWindow w(QString::fromUtf8("短片|%1|mf").arg(clip));
    new ChannelNavigator(w.catalogue, w.session, w.window.commands(), &w.window);
    auto *integration = new DesktopIntegration({w.window, w.window.commands(), w.catalogue, w.session},
                                               &w.window);
    EXPECT_FALSE(integration->mediaPlayerOnBus());
    w.click(w.window.ChangeChannel(1));
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.wmp.playState() == WmpControl::Playing; }, kPlayTimeoutMs))
        << w.info().toStdString();
}

// The program as main() assembles it puts its media controls on the bus
// once its main window is painted, before it opens the command line's
// inputs, so they show what the command line opened.
TEST_F(DesktopIntegrationSuite, TheProgramsMediaControlsShowWhatItsCommandLineOpened)
{
    QTemporaryDir dir; // no list files: the window opens without channels
    KestovaProgram program(dir.path());
    program.openWhenStarted({media->url("clip.mp4")});
    program.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return program.mainWindow() && program.mainWindow()->isVisible(); }, 10000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return playerctl({"status"}) == QString("Playing"); }, kPlayTimeoutMs))
        << program.mainWindow()->controls().info->text().toStdString();
    EXPECT_EQ(playerctl({"metadata", "title"}), QString("clip.mp4"));
}

#include "DesktopIntegrationTest.moc"
