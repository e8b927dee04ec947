#include "MediaFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>

namespace kestova::test {

namespace {

// The clips: name, seconds, codec arguments.
struct Clip
{
    const char *name;
    int seconds;
    QStringList codecs;
};

QStringList lavfiSources(int seconds)
{
    return {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
            QStringLiteral("testsrc=size=320x240:rate=25:duration=%1").arg(seconds),
            QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
            QStringLiteral("sine=frequency=440:sample_rate=44100:duration=%1").arg(seconds)};
}

// A keyframe every second, as broadcast streams have: a player that joins
// or re-selects the video mid-way shows a picture soon. The index goes
// first: the server has no Range support, so nothing seeks to it.
const QStringList h264{"-c:v", "libx264", "-preset", "ultrafast", "-g", "25",
                       "-pix_fmt", "yuv420p", "-c:a", "aac", "-movflags", "+faststart"};
// Clips at a known constant rate: RealMedia at 400 + 64 kbit/s, H.264 held
// to 800 kbit/s by its encoder's constant-rate mode.
const QStringList cbrRm{"-c:v", "rv20", "-b:v", "400k", "-c:a", "ac3", "-b:a", "64k"};
const QStringList cbrH264{"-c:v", "libx264", "-preset", "ultrafast", "-g", "25",
                          "-b:v", "800k", "-minrate", "800k", "-maxrate", "800k",
                          "-bufsize", "400k", "-x264-params", "nal-hrd=cbr",
                          "-pix_fmt", "yuv420p", "-c:a", "aac", "-b:a", "64k",
                          "-movflags", "+faststart"};

// Tests that play a clip to its end, and no further, take the one-second
// ones (short.mp4, end.rm); the longer ones are for what needs time.
const Clip kClips[] = {
    {"clip.mp4", 5, h264},
    {"short.mp4", 1, h264},
    {"clip.rm", 2, {"-c:v", "rv20", "-c:a", "ac3"}},
    {"media/local.mp4", 1, h264},
    {"cbr.rm", 8, cbrRm},
    {"end.rm", 1, cbrRm},
    {"cbr.mp4", 5, cbrH264},
    {"sound.mp3", 3, {"-vn", "-c:a", "libmp3lame", "-b:a", "128k"}},
};

// Bytes that are no media format at all, under a media file name.
const char kGarbage[] = "garbage.mp4";

} // namespace

QString makeTestMedia(const QString &folder)
{
    const QDir dir(folder);
    dir.mkpath(QStringLiteral("media"));
    for (const Clip &clip : kClips) {
        QProcess ffmpeg;
        QStringList args{"-nostdin", "-loglevel", "error", "-y"};
        args << lavfiSources(clip.seconds) << clip.codecs << dir.filePath(clip.name);
        ffmpeg.start(QStringLiteral("ffmpeg"), args);
        if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitStatus() != QProcess::NormalExit
            || ffmpeg.exitCode() != 0) {
            return QStringLiteral("ffmpeg could not make %1: %2")
                .arg(clip.name, QString::fromLocal8Bit(ffmpeg.readAllStandardError()));
        }
    }
    QFile garbage(dir.filePath(kGarbage));
    if (!garbage.open(QIODevice::WriteOnly))
        return QStringLiteral("cannot write %1").arg(kGarbage);
    QRandomGenerator random(7);
    QByteArray bytes(200000, Qt::Uninitialized);
    for (char &b : bytes)
        b = char(random.bounded(256));
    if (garbage.write(bytes) != bytes.size())
        return QStringLiteral("cannot write %1").arg(kGarbage);
    return {};
}

MediaFixture::MediaFixture()
{
    const QString made = qEnvironmentVariable("KESTOVA_TEST_MEDIA");
    if (!made.isEmpty()) {
        // Made once for the run: every clip must be there.
        m_folder = made;
        for (const Clip &clip : kClips)
            if (!QFileInfo::exists(QDir(made).filePath(clip.name)))
                m_error = QStringLiteral("%1 is missing from the test media in %2").arg(clip.name, made);
    } else {
        m_ownDir.emplace();
        if (!m_ownDir->isValid())
            m_error = QStringLiteral("no temporary folder");
        else {
            m_folder = m_ownDir->path();
            m_error = makeTestMedia(m_folder);
        }
    }
    if (ok())
        startServer();
}

MediaFixture::~MediaFixture()
{
    if (m_server) {
        m_server->closeWriteChannel(); // the server ends when its input closes
        if (!m_server->waitForFinished(3000)) {
            m_server->kill();
            m_server->waitForFinished(3000);
        }
    }
}

bool MediaFixture::startServer()
{
    m_server = std::make_unique<QProcess>();
    m_server->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_server->start(QStringLiteral("python3"), {QStringLiteral(KESTOVA_MEDIA_SERVER), m_folder});
    if (!m_server->waitForStarted(10000)) {
        m_error = QStringLiteral("python3 did not start");
        return false;
    }
    while (!m_server->canReadLine()) {
        if (!m_server->waitForReadyRead(10000)) {
            m_error = QStringLiteral("the media server did not report its port");
            return false;
        }
    }
    const QByteArray line = m_server->readLine().trimmed(); // "PORT <n>"
    m_port = line.startsWith("PORT ") ? line.mid(5).toInt() : 0;
    if (m_port <= 0) {
        m_error = QStringLiteral("unexpected first line from the media server: ")
                  + QString::fromLatin1(line);
        return false;
    }
    return true;
}

QString MediaFixture::url(const QString &path) const
{
    return QStringLiteral("http://127.0.0.1:%1/%2").arg(m_port).arg(path);
}

bool MediaFixture::startFault(const QString &path) const
{
    // A plain request on the server's control path; the answer's status
    // line says whether the stream was there.
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, quint16(m_port));
    if (!socket.waitForConnected(5000))
        return false;
    socket.write(QByteArrayLiteral("GET /fault/") + path.toUtf8()
                 + QByteArrayLiteral(" HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n"));
    QByteArray answer;
    while (!answer.contains('\n') && socket.waitForReadyRead(5000))
        answer += socket.readAll();
    return answer.startsWith("HTTP/1.0 200") || answer.startsWith("HTTP/1.1 200");
}

int MediaFixture::closedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const int port = probe.serverPort();
    probe.close();
    return port;
}

} // namespace kestova::test
