// Helpers of the guide's tests: a fixed "now" and zone, readable summaries of
// what an index holds, gzip made with zlib, and the isolation of a test's
// per-user folders.
#pragma once

#include "online/GuideIndex.h"
#include "online/XmltvReader.h"
#include "online/XmltvTime.h"

#include <QByteArray>
#include <QStringList>
#include <QTemporaryDir>

#include <ostream>
#include <zlib.h>

inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

// Texts in failure messages.
inline std::ostream &operator<<(std::ostream &os, const QString &text)
{
    return os << text.toStdString();
}

namespace kestova::test {

// Beijing time, without depending on the machine's zone database.
inline QTimeZone beijing()
{
    return QTimeZone(8 * 3600);
}

// 2026-12-13 12:00 in Beijing: the kept window runs from 12 December 00:00
// to 17 December 00:00 there.
inline QDateTime guideNow()
{
    return QDateTime(QDate(2026, 12, 13), QTime(12, 0), beijing());
}

inline GuideWindow guideWindow()
{
    return GuideWindow::around(guideNow(), beijing());
}

// "12-13 20:00-21:00 Title" for each programme, Beijing time; sub-titles
// and descriptions in brackets where present.
inline QStringList programmeLines(const GuideChannel &channel)
{
    QStringList lines;
    for (const GuideProgramme &p : channel.programmes) {
        QString line = guideDateTime(p.start, beijing()).toString("MM-dd HH:mm") + "-"
            + guideClockText(p.stop, beijing()) + " " + p.title;
        if (!p.subTitle.isEmpty())
            line += " [" + p.subTitle + "]";
        if (!p.description.isEmpty())
            line += " {" + p.description + "}";
        lines << line;
    }
    return lines;
}

// Every channel as "id (name, name): programme; programme".
inline QStringList indexLines(const GuideIndex &index)
{
    QStringList lines;
    for (const GuideChannel &c : index.channels())
        lines << c.id + " (" + c.displayNames.join(", ") + "): " + programmeLines(c).join("; ");
    return lines;
}

// Reads a whole document fed in pieces of pieceBytes (0: at once).
inline GuideRead readGuideText(const QByteArray &document, qsizetype pieceBytes = 0,
                               const GuideReadOptions &options = {}, const GuideWindow &window = guideWindow())
{
    XmltvReader reader(window, options);
    const qsizetype step = pieceBytes > 0 ? pieceBytes : std::max<qsizetype>(document.size(), 1);
    for (qsizetype at = 0; at < document.size(); at += step)
        if (!reader.feed(QByteArrayView(document).sliced(at, std::min(step, document.size() - at))))
            break;
    return reader.finish();
}

// The bytes gzip-compressed, as a .xml.gz file holds them.
inline QByteArray gzipped(const QByteArray &bytes)
{
    z_stream zs{};
    deflateInit2(&zs, Z_BEST_SPEED, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    QByteArray out(int(deflateBound(&zs, uLong(bytes.size()))) + 64, Qt::Uninitialized);
    zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.constData()));
    zs.avail_in = uInt(bytes.size());
    zs.next_out = reinterpret_cast<Bytef *>(out.data());
    zs.avail_out = uInt(out.size());
    deflate(&zs, Z_FINISH);
    out.truncate(qsizetype(zs.total_out));
    deflateEnd(&zs);
    return out;
}

// A test's own HOME and XDG folders, so that what it caches or sets is its
// own and tests may run side by side.
class OwnUserFolders
{
public:
    OwnUserFolders()
    {
        for (const char *name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
            m_saved.append({name, qgetenv(name)});
        qputenv("HOME", m_home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", m_home.filePath("config").toUtf8());
        qputenv("XDG_DATA_HOME", m_home.filePath("data").toUtf8());
        qputenv("XDG_CACHE_HOME", m_home.filePath("cache").toUtf8());
    }
    ~OwnUserFolders()
    {
        for (const auto &[name, value] : m_saved)
            qputenv(name, value);
    }
    QString path(const QString &relative) const { return m_home.filePath(relative); }

private:
    QTemporaryDir m_home;
    QList<std::pair<const char *, QByteArray>> m_saved;
};

} // namespace kestova::test
