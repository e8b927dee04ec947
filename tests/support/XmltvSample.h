// A generated XMLTV guide of a chosen size, written to a file piece by piece:
// channels with two display names, then each channel's programmes hour by
// hour (titles in Chinese and English from a small set, as a real guide
// repeats its shows, and a description padded to reach the size). Used by
// the guide's tests and its benchmark.
#pragma once

#include "online/XmltvTime.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTimeZone>

namespace kestova::test {

// Each programme takes at least about 250 bytes: a file smaller than that
// many programmes comes out larger than asked.
struct SampleGuideShape
{
    int channels = 1000;
    int days = 7;
    // Midnight of the first day, Beijing time; programmes run from there.
    QDateTime firstDay;
    qint64 targetBytes = 50LL * 1024 * 1024;
    // At or above zero: a programme whose tags do not match is written once
    // the file has reached this size, and the file goes on after it.
    qint64 breakAtBytes = -1;
    // The span a reader keeps, for counting what falls in it.
    GuideWindow window;
};

struct SampleGuideFile
{
    bool written = false;
    qint64 bytes = 0;
    qint64 programmes = 0;
    // The channels and programmes a reader keeps: their elements' bytes in
    // the file, and how many.
    qint64 keptBytes = 0;
    qint64 keptProgrammes = 0;
    qint64 breakLine = 0; // the line of the broken programme, from 1
};

inline SampleGuideFile writeSampleGuide(const QString &path, const SampleGuideShape &shape)
{
    SampleGuideFile out;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return out;
    const QTimeZone zone(8 * 3600);
    const qint64 first = shape.firstDay.toSecsSinceEpoch();
    const int perChannel = shape.days * 24;
    const qint64 programmes = qint64(shape.channels) * perChannel;

    QByteArray buffer;
    qint64 lines = 0;
    const auto put = [&](const QByteArray &bytes, bool kept) {
        buffer += bytes;
        out.bytes += bytes.size();
        lines += bytes.count('\n');
        if (kept)
            out.keptBytes += bytes.size();
        if (buffer.size() > 1024 * 1024) {
            file.write(buffer);
            buffer.clear();
        }
    };
    const auto time = [&](qint64 instant) {
        return QDateTime::fromSecsSinceEpoch(instant, zone).toString("yyyyMMddHHmmss").toLatin1() + " +0800";
    };

    put("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE tv SYSTEM \"xmltv.dtd\">\n"
         "<tv generator-info-name=\"kestova-test\">\n",
         true);
    for (int c = 0; c < shape.channels; ++c) {
        const QByteArray n = QByteArray::number(c);
        put("  <channel id=\"c" + n + ".example\">\n    <display-name lang=\"zh\">频道" + n
                 + "</display-name>\n    <display-name lang=\"en\">Channel " + n + "</display-name>\n  </channel>\n",
             true);
    }
    // The description fills each programme up to its share of the file.
    const qint64 share = std::max<qint64>(0, (shape.targetBytes - out.bytes) / std::max<qint64>(programmes, 1));
    const QByteArray filler = QString::fromUtf8("节目内容简介。").toUtf8();
    bool broken = false;
    for (int c = 0; c < shape.channels; ++c) {
        const QByteArray id = "c" + QByteArray::number(c) + ".example";
        for (int h = 0; h < perChannel; ++h) {
            const qint64 start = first + qint64(h) * 3600;
            const int show = (c + h) % 40;
            QByteArray p = "  <programme start=\"" + time(start) + "\" stop=\"" + time(start + 3600) + "\" channel=\""
                + id + "\">\n    <title lang=\"zh\">节目" + QByteArray::number(show)
                + "</title>\n    <title lang=\"en\">Show " + QByteArray::number(show)
                + "</title>\n    <desc lang=\"zh\">第" + QByteArray::number(h) + "集。";
            const QByteArray end = "</desc>\n  </programme>\n";
            while (p.size() + filler.size() + end.size() <= share)
                p += filler;
            if (p.size() + end.size() < share)
                p += QByteArray(share - p.size() - end.size(), '.');
            p += end;
            if (!broken && shape.breakAtBytes >= 0 && out.bytes >= shape.breakAtBytes) {
                broken = true;
                out.breakLine = lines + 1;
                put("  <programme start=\"" + time(start) + "\" channel=\"" + id + "\"><title>Broken</titel></programme>\n",
                     false);
            }
            const bool kept = shape.window.overlaps(start, start + 3600);
            put(p, kept);
            ++out.programmes;
            out.keptProgrammes += kept ? 1 : 0;
        }
    }
    put("</tv>\n", true);
    file.write(buffer);
    out.written = file.flush() && file.error() == QFile::NoError;
    return out;
}

} // namespace kestova::test
