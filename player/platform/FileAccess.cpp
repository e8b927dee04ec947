/*
 * Wraps file reads, modification times, removal of old files, and two ways to replace a file so
 * that a crash leaves either the old content or the new. StagedFile creates a hidden temporary
 * file beside the target with mkostemps and takes bytes through append. commit renames it over the
 * target. discard runs after a failed append and in the destructor; it closes the file and unlinks
 * anything that was not committed.
 */
#include "platform/FileAccess.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace kestova {

bool fileExists(const QString &path)
{
    const QFileInfo info(path);
    // False for a folder or any other entry that is not a regular file.
    return info.exists() && info.isFile();
}

std::optional<QByteArray> readWholeFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

bool replaceFileAtomically(const QString &path, const QByteArray &data)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // On disk before the rename, so a crash cannot leave an empty file
    // where the old one was.
    if (file.write(data) != data.size() || !file.flush() || ::fsync(file.handle()) != 0) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool readFileInPieces(const QString &path, qsizetype pieceBytes,
                      const std::function<bool(QByteArrayView)> &piece, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    // At least one byte, so a pieceBytes of 0 or less still reads. Example: a 10-byte file with
    // pieceBytes 4 is handed over as 4, 4 and 2 bytes, and the read of 0 that follows returns
    // true.
    QByteArray buffer(std::max<qsizetype>(pieceBytes, 1), Qt::Uninitialized);
    for (;;) {
        const qint64 n = file.read(buffer.data(), buffer.size());
        if (n < 0) {
            if (error)
                *error = file.errorString();
            return false;
        }
        if (n == 0 || !piece(QByteArrayView(buffer.constData(), n)))
            return true;
    }
}

std::optional<QDateTime> fileModifiedAt(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return std::nullopt;
    return info.lastModified().toUTC();
}

void removeStaleFiles(const QString &folder, const QString &nameFilter, qint64 maxAgeSeconds)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Hidden files are included, so the dot-named copies that StagedFile leaves behind are found.
    QDirIterator it(folder, {nameFilter}, QDir::Files | QDir::Hidden);
    while (it.hasNext()) {
        const QFileInfo info = it.nextFileInfo();
        // A file dated in the future has a negative age and is kept.
        if (info.lastModified().toUTC().secsTo(now) > maxAgeSeconds)
            QFile::remove(info.filePath());
    }
}

StagedFile::StagedFile(const QString &finalPath) : m_finalPath(finalPath)
{
    const QFileInfo info(finalPath);
    QDir().mkpath(info.absolutePath());
    // Hidden, beside the final file so that the rename stays on one file
    // system and cannot copy.
    QByteArray pattern = QFile::encodeName(info.absolutePath() + u'/' + u'.' + info.fileName()) + ".XXXXXX.part";
    // The suffix length 5 keeps ".part" fixed while mkostemps fills in XXXXXX. O_CLOEXEC keeps the
    // descriptor out of child processes. Example: /x/guide.xml is staged as
    // /x/.guide.xml.XXXXXX.part with the X's replaced.
    m_fd = ::mkostemps(pattern.data(), 5, O_CLOEXEC);
    // m_stagedPath stays empty, so isOpen() is false and discard has nothing to remove.
    if (m_fd < 0) {
        m_error = QString::fromLocal8Bit(std::strerror(errno));
        return;
    }
    m_stagedPath = QFile::decodeName(pattern);
}

StagedFile::~StagedFile()
{
    discard();
}

bool StagedFile::append(QByteArrayView bytes)
{
    if (m_fd < 0)
        return false;
    const char *data = bytes.data();
    qsizetype left = bytes.size();
    // write may take only part of the bytes or be interrupted by a signal, so the loop continues
    // until every byte is written.
    while (left > 0) {
        const ssize_t n = ::write(m_fd, data, std::size_t(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            m_error = QString::fromLocal8Bit(std::strerror(errno));
            // The copy is now gone and its descriptor closed, so every later append and commit
            // returns false.
            discard();
            return false;
        }
        data += n;
        left -= n;
        m_size += n;
    }
    return true;
}

bool StagedFile::commit()
{
    if (m_fd < 0)
        return false;
    // On disk before the rename, so a crash cannot leave an empty file
    // where the old one was.
    const bool written = ::fsync(m_fd) == 0;
    const int closed = ::close(m_fd);
    // Reset before the checks, so the destructor's discard does not close the descriptor a second
    // time.
    m_fd = -1;
    if (!written || closed != 0
        || ::rename(QFile::encodeName(m_stagedPath).constData(), QFile::encodeName(m_finalPath).constData()) != 0) {
        m_error = QString::fromLocal8Bit(std::strerror(errno));
        ::unlink(QFile::encodeName(m_stagedPath).constData());
        return false;
    }
    m_committed = true;
    return true;
}

void StagedFile::discard()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_committed && !m_stagedPath.isEmpty())
        ::unlink(QFile::encodeName(m_stagedPath).constData());
    // Cleared so that a second discard, such as the destructor's after a failed append, does
    // nothing.
    m_stagedPath.clear();
}

} // namespace kestova
