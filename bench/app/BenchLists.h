// Program directories for the start-up benchmarks: list files holding any
// number of channels with Chinese names, half in the plain list and half in
// the scrambled one.
#pragma once

#include "catalogue/ChannelListFormat.h"

#include <QFile>
#include <QString>
#include <QStringList>

namespace kestova::bench {

inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A program directory holding `channels` channels with Chinese names.
inline bool writeLists(const QString &dir, int channels)
{
    const int plain = channels / 2;
    QString av;
    QStringList records;
    for (int k = 1; k <= channels; ++k) {
        const QString name = QString::fromUtf8("电视频道%1").arg(k);
        const QString url = QStringLiteral("http://127.0.0.1:8000/live%1.ts").arg(k);
        if (k <= plain)
            av += QStringLiteral("channel_name:%1@start{%2+or+%2b}@end@mediatype:media\r\n").arg(name, url);
        else
            records << QStringLiteral("%1|%2@@%2b|%3").arg(name, url, k % 2 ? QStringLiteral("m") : QStringLiteral("r"));
    }
    const ScrambledListWrite zqv = writeScrambledList(
        {records.join(QStringLiteral("##")), QStringLiteral("2026.12.01"), QStringLiteral("http://www.kestova.example"),
         QStringLiteral("http://update.kestova.example/tvlist.txt"), QString(), QString()});
    return zqv.ok() && writeFile(dir + QStringLiteral("/av.txt"), av.toLocal8Bit()) &&
           writeFile(dir + QStringLiteral("/tv.zqv"), zqv.bytes);
}

} // namespace kestova::bench
