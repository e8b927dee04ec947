/*
 * Maps each guide address to its own file in the cache folder and answers when that file was
 * written.
 */
#include "online/GuideCache.h"

#include "platform/FileAccess.h"
#include "platform/ProgramDirectory.h"

#include <QCryptographicHash>
#include <QFile>

namespace kestova {

QString GuideCache::defaultFolder()
{
    return userCacheDirectory() + QStringLiteral("/guides");
}

QString GuideCache::fileFor(const QString &address) const
{
    // The SHA-1 of the address's UTF-8 text, as 40 hexadecimal characters, names the file, so the
    // same address always maps to the same file.
    const QByteArray hash = QCryptographicHash::hash(address.toUtf8(), QCryptographicHash::Sha1).toHex();
    return m_folder + u'/' + QString::fromLatin1(hash) + QStringLiteral(".xmltv");
}

std::optional<QDateTime> GuideCache::fetchedAt(const QString &address) const
{
    return fileModifiedAt(fileFor(address));
}

void GuideCache::remove(const QString &address) const
{
    QFile::remove(fileFor(address));
}

void GuideCache::removeLeftovers() const
{
    // Files matching ".*.part" that are older than 24 × 3600 seconds, a day, are deleted.
    removeStaleFiles(m_folder, QStringLiteral(".*.part"), 24 * 3600);
}

} // namespace kestova
