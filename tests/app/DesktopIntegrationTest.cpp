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
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusReply>
#include <QDBusVariant>
#include <QProcess>
#include <QTemporaryDir>

#include <cmath>
#include <limits>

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
    auto *channels = new ChannelNavigator(w.window);
    auto *integration = new DesktopIntegration({w.window, *channels, w.catalogue, *w.pointerWidgets, w.volume},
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
    EXPECT_EQ(w.volume.VolumeLevel, 30);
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
    auto *channels = new ChannelNavigator(w.window);
    auto *integration = new DesktopIntegration({w.window, *channels, w.catalogue, *w.pointerWidgets, w.volume},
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
    auto *channels = new ChannelNavigator(w.window);
    new DesktopIntegration({w.window, *channels, w.catalogue, *w.pointerWidgets, w.volume}, &w.window);
    w.click(w.window.ChangeChannel(1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.wmp.playState() == WmpControl::Playing; }, kPlayTimeoutMs))
        << w.info().toStdString();
    QTest::qWait(1500); // two clock ticks
    EXPECT_FALSE(w.wmp.hasVideo());
    EXPECT_TRUE(screenSaver.calls.isEmpty()) << screenSaver.calls.join(" | ").toStdString();
}

namespace {

// Calls the player's MPRIS object from a connection of its own, as another
// program on the desktop does, while this process's event loop answers.
class MprisClient
{
public:
    MprisClient() : m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, "mpris-client")) {}
    ~MprisClient() { QDBusConnection::disconnectFromBus("mpris-client"); }

    QDBusMessage call(const QString &interface, const QString &method, const QVariantList &arguments)
    {
        QDBusMessage message = QDBusMessage::createMethodCall(
            "org.mpris.MediaPlayer2.kestova", "/org/mpris/MediaPlayer2", interface, method);
        message.setArguments(arguments);
        QDBusPendingCall pending = m_bus.asyncCall(message, 5000);
        EXPECT_TRUE(QTest::qWaitFor([&] { return pending.isFinished(); }, 6000)) << method.toStdString();
        return pending.reply();
    }
    QDBusMessage setPlayer(const QString &property, const QVariant &value)
    {
        return call("org.freedesktop.DBus.Properties", "Set",
                    {"org.mpris.MediaPlayer2.Player", property, QVariant::fromValue(QDBusVariant(value))});
    }
    QVariant getPlayer(const QString &property)
    {
        const QDBusMessage reply =
            call("org.freedesktop.DBus.Properties", "Get", {"org.mpris.MediaPlayer2.Player", property});
        return reply.arguments().value(0).value<QDBusVariant>().variant();
    }

private:
    QDBusConnection m_bus;
};

} // namespace

TEST_F(DesktopIntegrationSuite, MprisShowsNoMarkupAndTakesOnlyNumbersForTheVolume)
{
    PlayerWindow w(QString::fromUtf8("<b>新闻</b>\u202E台<img src=/dev/zero>|http://127.0.0.1:9/x.ts|m"));
    auto *channels = new ChannelNavigator(w.window);
    auto *integration = new DesktopIntegration({w.window, *channels, w.catalogue, *w.pointerWidgets, w.volume},
                                               &w.window);
    ASSERT_TRUE(integration->mediaPlayerOnBus());
    MprisClient client;

    // The title reads as the channel's name, with nothing a desktop shell
    // could take for markup.
    w.click(w.window.ChangeChannel(1));
    const QVariantMap metadata = qdbus_cast<QVariantMap>(client.getPlayer("Metadata"));
    EXPECT_EQ(metadata.value("xesam:title").toString(),
              QString::fromUtf8("＜b＞新闻＜/b＞台＜img src=/dev/zero＞"));

    // Numbers: beyond either end is that end; no number leaves it as it is.
    const double inf = std::numeric_limits<double>::infinity();
    const struct
    {
        double value;
        int level;
    } numbers[] = {{0.3, 30}, {-inf, 0}, {0.3, 30}, {inf, 100}, {std::nan(""), 100}, {-0.5, 0}, {7.0, 100}};
    for (const auto &c : numbers) {
        const QDBusMessage reply = client.setPlayer("Volume", c.value);
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << c.value << " " << reply.errorMessage().toStdString();
        EXPECT_EQ(w.volume.VolumeLevel, c.level) << c.value;
        EXPECT_DOUBLE_EQ(client.getPlayer("Volume").toDouble(), c.level / 100.0) << c.value;
    }

    // Anything but a number is refused as such, and changes nothing.
    client.setPlayer("Volume", 0.4);
    const struct
    {
        const char *what;
        QVariant value;
        const char *error;
    } refused[] = {
        {"a text", QVariant(QStringLiteral("0.5")), "org.freedesktop.DBus.Error.InvalidArgs"},
        {"a whole number", QVariant(int(1)), "org.freedesktop.DBus.Error.InvalidArgs"},
        {"a truth value", QVariant(true), "org.freedesktop.DBus.Error.InvalidArgs"},
        {"a list", QVariant(QStringList{"1"}), "org.freedesktop.DBus.Error.InvalidArgs"},
    };
    for (const auto &c : refused) {
        const QDBusMessage reply = client.setPlayer("Volume", c.value);
        EXPECT_EQ(reply.type(), QDBusMessage::ErrorMessage) << c.what;
        EXPECT_EQ(reply.errorName(), QString::fromLatin1(c.error)) << c.what;
        EXPECT_EQ(w.volume.VolumeLevel, 40) << c.what;
    }
    EXPECT_EQ(client.setPlayer("PlaybackStatus", QStringLiteral("Playing")).errorName(),
              "org.freedesktop.DBus.Error.PropertyReadOnly");
    EXPECT_EQ(client.setPlayer("Loudness", 0.5).errorName(), "org.freedesktop.DBus.Error.UnknownProperty");

    // Reading stays as it was: every property of an interface, one of the
    // root's, and the interface described once.
    const QDBusMessage all = client.call("org.freedesktop.DBus.Properties", "GetAll", {"org.mpris.MediaPlayer2.Player"});
    const QVariantMap properties = qdbus_cast<QVariantMap>(all.arguments().value(0));
    for (const char *name : {"PlaybackStatus", "Metadata", "Volume", "CanGoNext", "CanControl"})
        EXPECT_TRUE(properties.contains(name)) << name;
    const QDBusMessage identity =
        client.call("org.freedesktop.DBus.Properties", "Get", {"org.mpris.MediaPlayer2", "Identity"});
    EXPECT_EQ(identity.arguments().value(0).value<QDBusVariant>().variant().toString(), "Kestova");
    const QString xml =
        client.call("org.freedesktop.DBus.Introspectable", "Introspect", {}).arguments().value(0).toString();
    EXPECT_EQ(xml.count("<interface name=\"org.freedesktop.DBus.Properties\">"), 1) << xml.toStdString();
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
    auto *channels = new ChannelNavigator(w.window);
    auto *integration = new DesktopIntegration({w.window, *channels, w.catalogue, *w.pointerWidgets, w.volume},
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
