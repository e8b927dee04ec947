// A running mpv command line as the warm anchor of the first-frame
// benchmarks: one process, idle, with its window up (under an X server),
// told over its IPC socket to load a source, timed from that command to its
// own "first video frame after restart shown" line as it arrives, and told
// to stop between runs, as the program's warm players are.
#pragma once

#include "MpvCommandLine.h"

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
    // cliFirstFrame.
    MpvRunning(const QString &mpv, const QStringList &extra, const QString &vo)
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

    // Seconds from the loadfile command to the first frame line; the
    // player is stopped and settled first.
    std::optional<double> firstFrame(const QString &url, int timeoutMs = 30000)
    {
        if (!m_ok)
            return std::nullopt;
        command(QByteArrayLiteral("stop"));
        runFor(300);
        m_output.clear();
        m_frame = -1;
        m_sent = 0;
        m_clock.start();
        command("loadfile \"" + url.toUtf8() + "\" replace");
        const bool seen = runUntil([this] { return m_frame >= 0; }, timeoutMs);
        m_sent = -1;
        if (!seen)
            return std::nullopt;
        return m_frame;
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
};

} // namespace kestova::bench
