// Short clips made by ffmpeg at test time from its own test sources, in any
// container, for tests that need a format's real bytes.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <optional>

namespace kestova::test {

// Makes <path> from a second (or the given seconds) of ffmpeg's test
// picture and tone; extra goes before the output name (codecs, "-f" and
// the like). Returns the file's bytes, or nothing when ffmpeg failed (its
// message in *error).
inline std::optional<QByteArray> makeClip(const QString &path, const QStringList &extra, int seconds = 1,
                                          QString *error = nullptr)
{
    const QString duration = QString::number(seconds);
    QStringList args{"-nostdin", "-loglevel", "error", "-y",
                     "-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:duration=" + duration,
                     "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=" + duration};
    args << extra << path;
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), args);
    if (!ffmpeg.waitForFinished(120000) || ffmpeg.exitStatus() != QProcess::NormalExit || ffmpeg.exitCode() != 0) {
        if (error)
            *error = QString::fromLocal8Bit(ffmpeg.readAllStandardError()) + ffmpeg.errorString();
        return std::nullopt;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return std::nullopt;
    }
    return file.readAll();
}

} // namespace kestova::test
