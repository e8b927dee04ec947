// A live HLS stream made on the spot: ffmpeg encodes the test picture and
// tone in real time into 2 s segments and a sliding playlist in a folder
// the media server serves, for as long as this object lives.
#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>

#include "MpvCommandLine.h"

namespace kestova::bench {

class LiveHls
{
public:
    // folder: served by the media server; the stream goes to its "hls/".
    explicit LiveHls(const QString &folder) : m_dir(folder + QStringLiteral("/hls"))
    {
        QDir(m_dir).removeRecursively();
        QDir().mkpath(m_dir);
        m_ffmpeg.setWorkingDirectory(m_dir);
        m_ffmpeg.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_ffmpeg.setStandardOutputFile(QProcess::nullDevice());
        m_ffmpeg.start(QStringLiteral("ffmpeg"),
                       {"-nostdin", "-loglevel", "error", "-re", "-f", "lavfi", "-i",
                        "testsrc=size=320x240:rate=25", "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100",
                        "-t", "3600", "-c:v", "libx264", "-preset", "veryfast", "-tune", "zerolatency",
                        "-pix_fmt", "yuv420p", "-g", "50", "-keyint_min", "50", "-sc_threshold", "0", "-c:a", "aac",
                        "-f", "hls", "-hls_time", "2", "-hls_list_size", "5", "-hls_flags",
                        "delete_segments", "live.m3u8"});
    }
    ~LiveHls()
    {
        m_ffmpeg.kill();
        m_ffmpeg.waitForFinished();
        QDir(m_dir).removeRecursively();
    }
    LiveHls(const LiveHls &) = delete;
    LiveHls &operator=(const LiveHls &) = delete;

    // The playlist lists at least that many segments (a live player joins
    // a few segments from its end).
    bool waitForSegments(int segments, int timeoutMs = 30000)
    {
        return runUntil(
            [&] {
                QFile list(m_dir + QStringLiteral("/live.m3u8"));
                return list.open(QIODevice::ReadOnly) && list.readAll().count("#EXTINF") >= segments;
            },
            timeoutMs);
    }
    static QString path() { return QStringLiteral("hls/live.m3u8"); }

private:
    QString m_dir;
    QProcess m_ffmpeg;
};

} // namespace kestova::bench
