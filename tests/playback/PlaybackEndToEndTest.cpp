// Channel switching end to end: the real main window with real clicks on its
// channel and sub-channel buttons, the real libmpv players, and streams
// ffmpeg makes for the run, served on 127.0.0.1 over HTTP and RTSP.
//
// Under QT_QPA_PLATFORM=offscreen the players decode without showing video;
// under an X server (xvfb-run) they render into the window and the test
// reads the pixels back. KESTOVA_SCREENSHOT_DIR, when set, receives a
// screenshot of the window with a playing channel.

#include "MediaSuite.h"
#include "PlayerWindow.h"


#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QWindow>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <QUdpSocket>

#include <memory>
#include <optional>

using namespace kestova;
using namespace kestova::test;

namespace {

// The first of four free UDP ports in a row (RTP and RTCP for video and
// sound), even as RTP wants; two test programs running at once must not share
// the RTSP server's default block.
int freeUdpBlock()
{
    for (int tries = 0; tries < 200; ++tries) {
        const int first = 30000 + 2 * int(QRandomGenerator::global()->bounded(10000));
        QUdpSocket sockets[4];
        bool free = true;
        for (int i = 0; i < 4 && free; ++i)
            free = sockets[i].bind(QHostAddress::LocalHost, quint16(first + i));
        if (free)
            return first;
    }
    return 20000;
}

// A local RTSP server with one live stream pushed into it by ffmpeg.
class RtspStream
{
public:
    RtspStream()
    {
        m_clientPort = MediaFixture::closedPort();
        const int sourcePort = MediaFixture::closedPort();
        m_server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // Debian's rtsp-server-perl, started so that its RTP ports really
        // start at the block given: its housekeeping falls back to the
        // package-wide default whenever no stream is mounted.
        const QString rtpPorts = QString::number(freeUdpBlock());
        m_server.start(QStringLiteral("perl"),
                       {"-MAnyEvent", "-MRTSP::Server", "-e",
                        "$RTSP::Server::RTP_START_PORT = shift @ARGV;"
                        "my $server = RTSP::Server->new_with_options; $server->listen;"
                        "AnyEvent->condvar->recv;",
                        rtpPorts, "--clientport", QString::number(m_clientPort), "--serverport",
                        QString::number(sourcePort), "--client_listen_address", "127.0.0.1",
                        "--source_listen_address", "127.0.0.1", "--rtp_start_port", rtpPorts});
        if (!m_server.waitForStarted(5000) || !waitForPort(sourcePort))
            return;
        m_push.start(QStringLiteral("ffmpeg"),
                     {"-nostdin", "-loglevel", "error", "-re", "-f", "lavfi", "-i",
                      "testsrc=size=320x240:rate=25", "-f", "lavfi", "-i",
                      "sine=frequency=440:sample_rate=44100", "-t", "60", "-c:v", "mpeg4", "-g", "25",
                      "-c:a", "aac", "-f", "rtsp", "-rtsp_transport", "udp",
                      QStringLiteral("rtsp://127.0.0.1:%1/live").arg(sourcePort)});
        // Ready once the server describes the stream that ffmpeg announced.
        m_ok = m_push.waitForStarted(5000) && QTest::qWaitFor([this] { return described(); }, 15000);
    }
    ~RtspStream()
    {
        for (QProcess *p : {&m_push, &m_server}) {
            p->kill();
            p->waitForFinished(3000);
        }
    }
    bool ok() const { return m_ok && m_push.state() == QProcess::Running; }
    QString url() const { return QStringLiteral("rtsp://127.0.0.1:%1/live").arg(m_clientPort); }

private:
    // Whether the server answers a DESCRIBE of the stream with 200.
    bool described() const
    {
        QTcpSocket s;
        s.connectToHost(QHostAddress::LocalHost, quint16(m_clientPort));
        if (!s.waitForConnected(500))
            return false;
        s.write(QStringLiteral("DESCRIBE %1 RTSP/1.0\r\nCSeq: 1\r\nAccept: application/sdp\r\n\r\n")
                    .arg(url())
                    .toLatin1());
        QByteArray answer;
        while (!answer.contains('\n') && s.waitForReadyRead(500))
            answer += s.readAll();
        return answer.startsWith("RTSP/1.0 200");
    }
    static bool waitForPort(int port)
    {
        return QTest::qWaitFor(
            [port] {
                QTcpSocket s;
                s.connectToHost(QHostAddress::LocalHost, quint16(port));
                return s.waitForConnected(100);
            },
            5000);
    }
    QProcess m_server, m_push;
    int m_clientPort = 0;
    bool m_ok = false;
};

class PlaybackEndToEnd : public test::MediaSuite
{
protected:
    void SetUp() override { ASSERT_TRUE(media->ok()) << media->error().toStdString(); }
};

} // namespace

TEST_F(PlaybackEndToEnd, ClickOnALiveChannelPlaysItInTheWindow)
{
    PlayerWindow w(QStringLiteral("Clip|%1|mf##Live|%2|m")
                       .arg(media->url("clip.mp4"), media->url("live.ts")));
    w.setSiteAddress(media->url(""));
    StatusLog status(w.window.controls().info);
    status.after(w.window.controls().Timer1, &QTimer::timeout);
    w.click(w.window.ChangeChannel(2));
    EXPECT_EQ(w.window.windowTitle(), "Kestova---Live");
    EXPECT_EQ(w.info(), "开始搜索-->Live");

    ASSERT_TRUE(QTest::qWaitFor([&] { return w.wmp.playState() == WmpControl::Playing; }, kPlayTimeoutMs))
        << status.dump();
    // Timer1 reports the rate once buffering is done, then stops.
    ASSERT_TRUE(QTest::qWaitFor([&] { return RateText.match(w.info()).hasMatch(); }, 5000)) << status.dump();
    EXPECT_FALSE(w.window.controls().Timer1->isActive());
    // From the start text through buffering texts (if a tick came while the
    // cache filled) to the rate text.
    const QStringList seen = status.texts();
    const auto start = seen.indexOf("开始搜索-->Live");
    ASSERT_GE(start, 0) << status.dump();
    for (const QString &t : seen.mid(start + 1, seen.size() - start - 2))
        EXPECT_TRUE(BufferingText.match(t).hasMatch()) << "between the start and the rate: " << t.toStdString();

    // The clock runs.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.clock() >= "00:02"; }, 8000)) << w.clock().toStdString();
    EXPECT_EQ(w.wmp.duration(), 0); // live: no progress bar
    EXPECT_TRUE(w.window.controls().Picture3->drawing().empty());

    if (onScreen()) {
        QWidget *video = w.wmp.videoWidget();
        ASSERT_TRUE(video->isVisible());
        EXPECT_GT(w.colouredShare(video), 0.3);
        w.screenshot(QStringLiteral("playback-live.png"));
    }
}

TEST_F(PlaybackEndToEnd, OnDemandClipDrawsTheProgressBar)
{
    PlayerWindow w(QStringLiteral("Clip|%1|mf").arg(media->url("clip.mp4")));
    w.click(w.window.ChangeChannel(1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.clock() >= "00:02"; }, kPlayTimeoutMs)) << w.clock().toStdString();
    ASSERT_FALSE(w.window.controls().Picture3->drawing().empty());
    const auto box = w.window.controls().Picture3->drawing().back();
    EXPECT_EQ(box.colour, QColor(0, 0, 255));
    EXPECT_GT(box.twips.width(), 0.3 * w.window.layout().Picture1.rect.Width);
    EXPECT_LT(box.twips.width(), 0.95 * w.window.layout().Picture1.rect.Width);

    // Stop pauses an on-demand clip: the position stays.
    w.click(w.window.controls().tv_stop);
    EXPECT_EQ(w.info(), "播放已经被用户停止！  Kestova");
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.wmp.playState() != WmpControl::Playing; }, 3000));
    const double paused = w.wmp.currentPosition();
    QTest::qWait(600);
    EXPECT_NEAR(w.wmp.currentPosition(), paused, 0.05);
    w.click(w.window.controls().tv_play);
    EXPECT_EQ(w.info(), "开始搜索-->Clip");
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.wmp.currentPosition() > paused + 0.3; }, 5000));
}

TEST_F(PlaybackEndToEnd, SecondSourceSwitchesWithItsSubchannelButton)
{
    PlayerWindow w(QStringLiteral("Two|%1@@%2|m").arg(media->url("clip.mp4"), media->url("live.ts")));
    w.click(w.window.ChangeChannel(1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.wmp.playState() == WmpControl::Playing; }, kPlayTimeoutMs));
    ASSERT_TRUE(w.window.controls().subchannel[std::size_t(1)]->isVisible());
    EXPECT_FALSE(w.window.controls().subchannel[std::size_t(2)]->isVisible());
    EXPECT_EQ(w.window.controls().subchannel[std::size_t(1)]->toolTip(), "选频2");

    w.click(w.window.controls().subchannel[std::size_t(1)]);
    EXPECT_EQ(w.info(), "切换到选频2收看");
    EXPECT_EQ(w.wmp.URL(), media->url("live.ts"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.wmp.playState() == WmpControl::Playing && w.wmp.duration() == 0; },
                                kPlayTimeoutMs));
    EXPECT_EQ(w.window.windowTitle(), "Kestova---Two");
}

TEST_F(PlaybackEndToEnd, ClosedPortShowsTheChannelNameWithTheError)
{
    const QString closed = QStringLiteral("http://127.0.0.1:%1/live.ts").arg(MediaFixture::closedPort());
    PlayerWindow w(QStringLiteral("Gone|%1|m").arg(closed));
    w.click(w.window.ChangeChannel(1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.info().startsWith("Gone") && w.info() != "Gone"; }, kPlayTimeoutMs))
        << w.info().toStdString();
    EXPECT_EQ(w.info(), "Gone暂时停止服务，请换其他频道！");
}

TEST_F(PlaybackEndToEnd, RealChannelGoesThroughConnectingAndBufferingToPlaying)
{
    PlayerWindow w(QStringLiteral("Rm|%1|r").arg(media->url("clip.rm")));
    StatusLog status(w.window.controls().info);
    status.after(&w.real, &RealControl::OnPlayStateChange);
    status.after(&w.real, &RealControl::OnBuffering);
    BoxCloser boxes;
    // The cover is up while the player contacts the server; a local clip may
    // already play by the time the click returns.
    std::optional<bool> coveredWhileContacting;
    QObject::connect(&w.real, &RealControl::OnPlayStateChange, &w.window, [&](int, int state) {
        if (state == RealControl::Contacting && !coveredWhileContacting)
            coveredWhileContacting = w.window.controls().Maskit2->isVisible();
    });
    w.click(w.window.ChangeChannel(1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return coveredWhileContacting.has_value(); }, kPlayTimeoutMs)) << status.dump();
    EXPECT_TRUE(*coveredWhileContacting) << status.dump();
    EXPECT_FALSE(w.window.controls().tv_fit->isVisible());
    EXPECT_TRUE(w.real.videoWidget()->isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&] { return RateText.match(w.info()).hasMatch(); }, kPlayTimeoutMs))
        << status.dump();
    // Without the "b" flag the cover goes once the clip plays.
    EXPECT_FALSE(w.window.controls().Maskit2->isVisible());
    const QStringList seen = status.texts();
    const auto at = [&](const QString &text) { return seen.indexOf(text); };
    // The connecting event may come within the click's own message pumping,
    // before the start text could be painted.
    ASSERT_GE(at("正在连接==>Rm"), 0) << status.dump();
    EXPECT_LT(at("开始搜索-->Rm"), at("正在连接==>Rm")) << status.dump();
    const auto buffering = std::find_if(seen.begin(), seen.end(),
                                        [](const QString &t) { return BufferingText.match(t).hasMatch(); });
    EXPECT_NE(buffering, seen.end()) << status.dump();

    // The clip ends by itself: the two end events each show the box.
    ASSERT_TRUE(QTest::qWaitFor([&] { return boxes.texts.size() == 2; }, kPlayTimeoutMs)) << status.dump();
    EXPECT_EQ(boxes.texts, QStringList(2, "Kestova|谢谢观赏！"));
}

TEST_F(PlaybackEndToEnd, RtspChannelPlaysInTheRealPlayer)
{
    RtspStream rtsp;
    ASSERT_TRUE(rtsp.ok());
    PlayerWindow w(QStringLiteral("Cam|%1|rb").arg(rtsp.url()));
    StatusLog status(w.window.controls().info);
    w.click(w.window.ChangeChannel(1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.real.GetPlayState() == RealControl::Playing; }, kPlayTimeoutMs))
        << status.dump();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.clock() >= "00:01"; }, 8000)) << w.clock().toStdString();
    // The "b" flag keeps the cover up.
    EXPECT_TRUE(w.window.controls().Maskit2->isVisible());
    EXPECT_TRUE(RateText.match(w.info()).hasMatch()) << status.dump();
}

namespace {

// The rate a status text shows, in bits per second ("播放速度928K/S ...").
std::optional<double> shownRate(const QString &info)
{
    static const QRegularExpression rate(QStringLiteral("^播放速度(\\d+)K/S"));
    const QRegularExpressionMatch m = rate.match(info);
    if (!m.hasMatch())
        return std::nullopt;
    return m.captured(1).toDouble() * 1000;
}

bool isErrorText(const QString &text)
{
    static const QStringList errors{"观看人数", "网络发生故障", "暂时停止服务", "无法访问", "无法连接", "接收失败",
                                    "播放出错"};
    return std::any_of(errors.begin(), errors.end(), [&](const QString &e) { return text.contains(e); });
}

} // namespace

TEST_F(PlaybackEndToEnd, TheStatusLineShowsALiveStreamsRate)
{
    // 1000 kbit/s on the wire (800 video, 128 sound, the rest padding).
    const double real = 1000e3;
    PlayerWindow w(QStringLiteral("M|%1|m##R|%1|r").arg(media->url("cbr.ts")));
    for (const int k : {1, 2}) {
        const bool wmp = k == 1;
        SCOPED_TRACE(wmp ? "TVPlayer" : "TVPlayer2");
        StatusLog status(w.window.controls().info);
        w.click(w.window.ChangeChannel(k));
        const auto playing = [&] {
            return wmp ? w.wmp.playState() == WmpControl::Playing : w.real.GetPlayState() == RealControl::Playing;
        };
        ASSERT_TRUE(QTest::qWaitFor(playing, kPlayTimeoutMs)) << status.dump();
        ASSERT_TRUE(QTest::qWaitFor([&] { return RateText.match(w.info()).hasMatch(); }, 5000)) << status.dump();
        QTest::qWait(3000);
        const auto shown = shownRate(w.info());
        ASSERT_TRUE(shown.has_value()) << status.dump();
        RecordProperty(wmp ? "TVPlayer_status_bits_per_second" : "TVPlayer2_status_bits_per_second", int(*shown));
        // Every rate text on the way said bytes were arriving.
        for (const QString &t : status.texts())
            if (const auto r = shownRate(t))
                EXPECT_GT(*r, 0) << t.toStdString();
        // The "m" player's text comes from its rate timer, half a second
        // into the stream at the earliest; the "r" player's the moment it
        // plays, from what a fraction of a second of the stream told: only
        // the player's own figure is held to the real rate there.
        const int reported = wmp ? w.wmp.bitRate() : w.real.GetBandwidthCurrent();
        EXPECT_NEAR(reported, real, 0.25 * real);
        if (wmp)
            EXPECT_NEAR(*shown, real, 0.25 * real) << status.dump();
    }
}

TEST_F(PlaybackEndToEnd, ClipsEndNaturallyInEachPlayer)
{
    PlayerWindow w(QStringLiteral("Mp4|%1|mf##Rm|%2|rf").arg(media->url("short.mp4"), media->url("end.rm")));
    BoxCloser boxes;
    {
        SCOPED_TRACE("TVPlayer, a 1-second clip");
        StatusLog status(w.window.controls().info);
        w.click(w.window.ChangeChannel(1));
        ASSERT_TRUE(QTest::qWaitFor([&] { return w.wmp.playState() == WmpControl::Playing; }, kPlayTimeoutMs));
        ASSERT_TRUE(QTest::qWaitFor([&] { return w.wmp.playState() == WmpControl::Stopped; }, 10000));
        QTest::qWait(1500); // a clock tick or two later
        EXPECT_EQ(w.clock(), "00:01");
        EXPECT_EQ(w.wmp.errorCode(), 0);
        for (const QString &t : status.texts())
            EXPECT_FALSE(isErrorText(t)) << status.dump();
        EXPECT_TRUE(RateText.match(w.info()).hasMatch()) << status.dump();
        EXPECT_NEAR(w.window.controls().Picture3->drawing().back().twips.width(),
                    w.window.layout().Picture1.rect.Width, 1);
    }
    {
        SCOPED_TRACE("TVPlayer2, a 1-second clip");
        StatusLog status(w.window.controls().info);
        QList<int> states;
        QObject::connect(&w.real, &RealControl::OnPlayStateChange, &w.window, [&](int, int s) { states << s; });
        w.click(w.window.ChangeChannel(2));
        ASSERT_TRUE(QTest::qWaitFor([&] { return w.real.GetPlayState() == RealControl::Playing; }, kPlayTimeoutMs));
        ASSERT_TRUE(QTest::qWaitFor([&] { return boxes.texts.size() == 2; }, 15000)) << status.dump();
        EXPECT_EQ(boxes.texts, QStringList(2, "Kestova|谢谢观赏！"));
        EXPECT_NE(w.real.GetPlayState(), RealControl::Playing);
        EXPECT_EQ(states.last(), RealControl::Stopped);
        EXPECT_EQ(w.clock(), "00:01");
        // The clock stays where the clip ended.
        QTest::qWait(2500);
        EXPECT_EQ(w.clock(), "00:01");
        EXPECT_EQ(boxes.texts.size(), 2);
        for (const QString &t : status.texts())
            EXPECT_FALSE(isErrorText(t)) << status.dump();
    }
}
