// Sources from lists the user does not control, end to end: the real window,
// real clicks and the real libmpv players. A playlist served as a channel's
// source that names itself (an M3U, or a stream's own HLS playlist) ends in
// the status line's error text within the network bound, after a bounded
// number of requests. A list from elsewhere (the scrambled list an update
// writes) plays local files only from the user's media folders; any other
// is refused with the cannot-access text without being opened.

#include "PlayerWindow.h"

#include "support/FifoTrap.h"
#include "support/LocalHttpServer.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace kestova;
using namespace kestova::test;

namespace {

QString u8(const char *text)
{
    return QString::fromUtf8(text);
}

// Puts the window's channels in place as a list from elsewhere brings them.
void installFromElsewhere(PlayerWindow &w, const QString &records)
{
    installCatalogue(w.window, w.catalogue, buildCatalogue(records, w.rule, w.window.catalogueFrame(), 0));
}

// Requests that still arrive once a source has ended: none.
int requestsWithin(const LocalHttpServer &server, const QString &path, int milliseconds)
{
    const int before = server.requestsFor(path);
    QTest::qWait(milliseconds);
    return server.requestsFor(path) - before;
}

} // namespace

TEST(UntrustedPlaylists, AnM3uNamingItselfEndsAsNotAccessible)
{
    LocalHttpServer server;
    ASSERT_TRUE(server.listening());
    server.serve("/self.m3u", HttpAnswer::text("#EXTM3U\n#EXTINF:-1,self\n" + server.url("/self.m3u").toUtf8() + "\n",
                                               "audio/x-mpegurl"));
    PlayerWindow w("self|" + server.url("/self.m3u") + "|m");
    StatusLog log(w.window.controls().info);
    log.after(&w.wmp, &WmpControl::Error);

    QElapsedTimer clock;
    clock.start();
    w.click(w.window.ChangeChannel(1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.info() == u8("self无法访问！"); },
                                int(1000 * PlayerWindow::config().networkTimeoutSeconds)))
        << log.dump() << " requests: " << server.requestsFor("/self.m3u");
    EXPECT_EQ(w.wmp.errorCode(), WmpError::CannotAccess);
    // The playlist was read once for each level the engine follows, once
    // more for the level it had begun when it was stopped, and never again.
    EXPECT_GE(server.requestsFor("/self.m3u"), 2);
    EXPECT_LE(server.requestsFor("/self.m3u"), PlaylistRedirects::MaxDepth + 2);
    EXPECT_EQ(requestsWithin(server, "/self.m3u", 1000), 0);
    EXPECT_NE(w.wmp.playState(), WmpControl::Playing);
}

TEST(UntrustedPlaylists, AnHlsPlaylistNamingItselfEndsAsNotAnswering)
{
    // A stream's own playlist whose one variant is itself: the demuxer would
    // fetch it for ever, thousands of times a second.
    LocalHttpServer server;
    ASSERT_TRUE(server.listening());
    server.serve("/live.m3u8",
                 HttpAnswer::text("#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=100000\n" + server.url("/live.m3u8").toUtf8()
                                      + "\n",
                                  "application/vnd.apple.mpegurl"));
    PlayerWindow w(u8("环回|") + server.url("/live.m3u8") + "|m");
    StatusLog log(w.window.controls().info);
    log.after(&w.wmp, &WmpControl::Error);

    w.click(w.window.ChangeChannel(1));
    const int bound = w.wmp.playback().openingDeadlineMs();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.info() == u8("环回无法连接，服务器停止响应！"); }, bound + 10000))
        << log.dump() << " requests: " << server.requestsFor("/live.m3u8");
    EXPECT_EQ(w.wmp.errorCode(), WmpError::NoResponse);
    EXPECT_EQ(requestsWithin(server, "/live.m3u8", 1000), 0);
}

namespace {

// A home folder whose desktop names a music folder, for the duration of a
// test; a short clip made by ffmpeg in it and the same clip outside.
class MediaHome
{
public:
    MediaHome() : m_home(qgetenv("HOME")), m_config(qgetenv("XDG_CONFIG_HOME"))
    {
        QDir().mkpath(m_dir.filePath("home/.config"));
        QDir().mkpath(m_dir.filePath(u8("home/音乐")));
        QFile dirs(m_dir.filePath("home/.config/user-dirs.dirs"));
        dirs.open(QIODevice::WriteOnly);
        dirs.write(u8("XDG_MUSIC_DIR=\"$HOME/音乐\"\n").toUtf8());
        dirs.close();
        qputenv("HOME", m_dir.filePath("home").toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", m_dir.filePath("home/.config").toLocal8Bit());
        inside = m_dir.filePath(u8("home/音乐/clip.mpg"));
        outside = m_dir.filePath("clip.mpg");
        QProcess ffmpeg;
        ffmpeg.start("ffmpeg", {"-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                                "testsrc=size=160x120:rate=25:duration=30", "-c:v", "mpeg2video", outside});
        made = ffmpeg.waitForFinished(60000) && ffmpeg.exitCode() == 0 && QFile::copy(outside, inside);
    }
    ~MediaHome()
    {
        qputenv("HOME", m_home);
        qputenv("XDG_CONFIG_HOME", m_config);
    }

    QString inside;
    QString outside;
    bool made = false;

private:
    QTemporaryDir m_dir;
    QByteArray m_home;
    QByteArray m_config;
};

} // namespace

TEST(UntrustedLists, AListFromElsewherePlaysLocalFilesOnlyFromTheMediaFolders)
{
    MediaHome home;
    ASSERT_TRUE(home.made);
    FifoTrap trap;
    ASSERT_TRUE(trap.made());
    PlayerWindow w{QString()};
    installFromElsewhere(w, u8("音乐台|%1|mf##外面|%2|mf##管道|%3|mf##口令|/etc/passwd|r")
                                .arg(home.inside, home.outside, trap.path()));
    StatusLog log(w.window.controls().info);
    log.after(&w.wmp, &WmpControl::Error);

    // In the music folder: it plays.
    w.click(w.window.ChangeChannel(1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.wmp.playState() == WmpControl::Playing; }, kPlayTimeoutMs))
        << log.dump();

    // Anywhere else: not there for this list, and nothing of it is opened.
    const struct
    {
        int channel;
        QString text;
    } refused[] = {
        {2, u8("外面无法访问！")},
        {3, u8("管道无法访问！")},
    };
    for (const auto &c : refused) {
        w.click(w.window.ChangeChannel(c.channel));
        EXPECT_TRUE(QTest::qWaitFor([&] { return w.info() == c.text; }, 5000)) << log.dump();
        EXPECT_EQ(w.wmp.errorCode(), WmpError::CannotAccess) << c.channel;
    }
    // The "r" player refuses the same way, with its one error text.
    w.click(w.window.ChangeChannel(4));
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.info() == u8("口令观看人数太多，请过一会儿再试！"); }, 5000))
        << log.dump();
    EXPECT_FALSE(trap.opened());

    // The same file from the user's own list plays as it always did.
    installCatalogue(w.window, w.catalogue,
                     buildCatalogue(u8("自己的|%1|mf").arg(home.outside), w.rule, w.window.catalogueFrame()));
    w.click(w.window.ChangeChannel(1));
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.wmp.playState() == WmpControl::Playing; }, kPlayTimeoutMs))
        << log.dump();
}
