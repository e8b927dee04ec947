// A running mpv command line as the warm anchor of the first-frame
// benchmarks: one process, idle, with its window up (under an X server),
// told over its IPC socket to load a source, timed from that command to its
// own "first video frame after restart shown" line as it arrives, and told
// to stop between runs, as the program's warm players are. With a place on
// the screen for its window, also to the moment its picture is there
// (ScreenWatch), as Kestova's is timed.
#pragma once

#include "MpvCommandLine.h"
#include "ScreenWatch.h"

#include <QElapsedTimer>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>

#include <optional>

namespace kestova::bench {

class MpvRunning
{
public:
    // extra: options (the engine's, or none for mpv's defaults); vo as for
    // cliFirstFrame; place: where its window goes on the screen (root
    // coordinates), with vo "gpu" only.
    MpvRunning(const QString &mpv, const QStringList &extra, const QString &vo, const QRect &place = {})
    {
        m_socketPath = m_dir.filePath(QStringLiteral("mpv.sock"));
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        QObject::connect(&m_process, &QProcess::readyRead, [this] {
            m_output += m_process.readAll();
            if (m_sent >= 0 && m_frame < 0 && m_output.contains(FirstFrameLine))
                m_frame = m_clock.nsecsElapsed() / 1e9;
        });
        QStringList args{"--no-config", "--idle=yes", "--ao=null", "--msg-level=all=warn,cplayer=v",
                         "--input-ipc-server=" + m_socketPath};
        if (vo == QLatin1String("gpu"))
            args << "--force-window=yes";
        if (vo == QLatin1String("gpu") && !place.isEmpty()) {
            args << QStringLiteral("--geometry=%1x%2+%3+%4").arg(place.width()).arg(place.height()).arg(place.x()).arg(place.y());
            // The middle half of the picture, away from the window's edges.
            m_watch = std::make_unique<ScreenWatch>(place.adjusted(place.width() / 4, place.height() / 4,
                                                                   -place.width() / 4, -place.height() / 4));
        }
        m_process.start(mpv, args + cliVideoOutput(vo) + extra);
        m_ok = runUntil(
            [this] {
                m_socket.abort();
                m_socket.connectToServer(m_socketPath);
                return m_socket.waitForConnected(50);
            },
            10000);
    }
    ~MpvRunning()
    {
        command(QByteArrayLiteral("quit"));
        if (!m_process.waitForFinished(3000))
            m_process.kill();
        m_process.waitForFinished();
    }
    MpvRunning(const MpvRunning &) = delete;
    MpvRunning &operator=(const MpvRunning &) = delete;

    bool ok() const { return m_ok; }

    struct Frame
    {
        double line = -1;     // its first frame line
        double onScreen = -1; // its picture on the screen, where watched
    };

    // Seconds from the loadfile command to the first frame line and to the
    // picture on the screen; the player is stopped and settled first.
    std::optional<Frame> firstFrame(const QString &url, int timeoutMs = 30000)
    {
        if (!m_ok)
            return std::nullopt;
        command(QByteArrayLiteral("stop"));
        runFor(300);
        const bool watching = m_watch && m_watch->ok() && m_watch->arm();
        m_output.clear();
        m_frame = -1;
        m_sent = 0;
        const double sentAt = monotonicSeconds();
        m_clock.start();
        command("loadfile \"" + url.toUtf8() + "\" replace");
        const bool seen = runUntil([&] { return m_frame >= 0 && (!watching || m_watch->changedAt()); }, timeoutMs);
        m_sent = -1;
        if (watching)
            m_watch->stop();
        // Nothing plays on while the other contenders are timed.
        command(QByteArrayLiteral("stop"));
        if (!seen)
            return std::nullopt;
        return Frame{m_frame, watching ? *m_watch->changedAt() - sentAt : -1};
    }

private:
    void command(const QByteArray &line)
    {
        if (m_socket.state() != QLocalSocket::ConnectedState)
            return;
        m_socket.write(line + '\n');
        m_socket.flush();
    }

    QTemporaryDir m_dir;
    QString m_socketPath;
    QProcess m_process;
    QLocalSocket m_socket;
    QByteArray m_output;
    QElapsedTimer m_clock;
    double m_sent = -1;
    double m_frame = -1;
    bool m_ok = false;
    std::unique_ptr<ScreenWatch> m_watch;
};

} // namespace kestova::bench
