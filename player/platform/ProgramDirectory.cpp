#include "platform/ProgramDirectory.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace kestova {
namespace {

const char *const kListFiles[] = {PlainListFileName, ScrambledListFileName};

bool holdsListFile(const QString &dir)
{
    for (const char *name : kListFiles) {
        if (QFileInfo::exists(listFilePath(dir, QLatin1String(name))))
            return true;
    }
    return false;
}

} // namespace

QString listFilePath(const QString &directory, const QString &fileName)
{
    return QDir(directory).filePath(fileName);
}

void copyMissingListFiles(const QString &fromDir, const QString &toDir)
{
    QDir().mkpath(toDir);
    for (const char *name : kListFiles) {
        const QString from = listFilePath(fromDir, QLatin1String(name));
        const QString to = listFilePath(toDir, QLatin1String(name));
        if (QFileInfo::exists(from) && !QFileInfo::exists(to))
            QFile::copy(from, to);
    }
    // The bundled lists name their demo clip relative to the lists.
    const QDir media(listFilePath(fromDir, QStringLiteral("media")));
    const QString mediaCopy = listFilePath(toDir, QStringLiteral("media"));
    for (const QString &clip : media.entryList(QDir::Files)) {
        QDir().mkpath(mediaCopy);
        QFile::copy(media.filePath(clip), QDir(mediaCopy).filePath(clip));
    }
}

QString chooseProgramDirectory(const QString &exeDir, const QString &userDataDir,
                               const QString &installedListsDir)
{
    const bool listsBesideProgram = holdsListFile(exeDir);
    if (listsBesideProgram && QFileInfo(exeDir).isWritable())
        return exeDir;
    // A list the update or an import wrote for this user is the newer one.
    if (holdsListFile(userDataDir))
        return userDataDir;
    // A shared copy the user cannot write: its lists are read where they
    // are, and whatever is written goes to the per-user folder.
    if (listsBesideProgram)
        return exeDir;

    QDir().mkpath(userDataDir);
    if (!holdsListFile(userDataDir))
        copyMissingListFiles(installedListsDir, userDataDir);
    return userDataDir;
}

QString listWriteDirectory(const QString &programDir, const QString &userDataDir)
{
    const QFileInfo info(programDir);
    if (info.isDir() && info.isWritable())
        return programDir;
    QDir().mkpath(userDataDir);
    return userDataDir;
}

QString userDataDirectory()
{
    // Named out, not taken from the running application's names, so the
    // list makers' tool finds the same folder as the player.
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QStringLiteral("/Orvane/Kestova");
}

QString userCacheDirectory()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)
        + QStringLiteral("/Orvane/Kestova");
}

QString programDirectory()
{
    const QString exeDir = QCoreApplication::applicationDirPath();
    // Installed layout: <prefix>/bin/kestova with lists in <prefix>/share/kestova.
    const QString installed = QDir(exeDir).absoluteFilePath(QStringLiteral("../share/kestova"));
    return chooseProgramDirectory(exeDir, userDataDirectory(), QDir::cleanPath(installed));
}

} // namespace kestova
