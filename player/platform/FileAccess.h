#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

namespace kestova {

bool fileExists(const QString &path);

// The whole file, or nothing when it cannot be read.
std::optional<QByteArray> readWholeFile(const QString &path);

// Replaces the file's content in one step: the data goes to a temporary file
// in the same folder, is flushed to disk and then renamed over the old one,
// so a failed write leaves the old file as it was.
bool replaceFileAtomically(const QString &path, const QByteArray &data);

// Reads the file from its start to its end in pieces of at most pieceBytes,
// handing each to piece, so a large file never sits whole in memory; stops
// early (still true) when piece returns false. False when the file cannot be
// opened or a read fails, with the reason in *error.
bool readFileInPieces(const QString &path, qsizetype pieceBytes,
                      const std::function<bool(QByteArrayView)> &piece, QString *error = nullptr);

// When the file was last written; nothing when it does not exist.
std::optional<QDateTime> fileModifiedAt(const QString &path);

// Removes the files of folder whose names match nameFilter ("*.part") and
// that were last written more than maxAgeSeconds ago.
void removeStaleFiles(const QString &folder, const QString &nameFilter, qint64 maxAgeSeconds);

// A file written in pieces beside the one it will replace: nothing replaces
// that file until commit(), which flushes the copy to disk and renames it
// over the old one in one step. A copy never committed is removed when the
// object goes. Plain file descriptors, no Qt objects, so the object may be
// made on one thread and committed or dropped on another.
class StagedFile
{
public:
    // An empty staged copy in finalPath's folder (made as needed); check
    // isOpen().
    explicit StagedFile(const QString &finalPath);
    ~StagedFile();
    StagedFile(const StagedFile &) = delete;
    StagedFile &operator=(const StagedFile &) = delete;

    bool isOpen() const { return m_fd >= 0; }
    const QString &finalPath() const { return m_finalPath; }
    const QString &stagedPath() const { return m_stagedPath; }
    qint64 size() const { return m_size; }
    // Why the copy could not be made, written or committed.
    const QString &error() const { return m_error; }

    bool append(QByteArrayView bytes);
    bool commit();

private:
    void discard();

    QString m_finalPath;
    QString m_stagedPath;
    int m_fd = -1;
    qint64 m_size = 0;
    bool m_committed = false;
    QString m_error;
};

} // namespace kestova
