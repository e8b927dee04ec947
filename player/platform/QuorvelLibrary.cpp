#include "platform/QuorvelLibrary.h"

#include <quorvel/QuorvelServer.h>

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

#include <dlfcn.h>

namespace kestova {

QStringList quorvelLibraryCandidates()
{
    QStringList candidates;
    if (QCoreApplication::instance())
        candidates << QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("libquorvel.so"));
    candidates << quorvelLinkedName() << QStringLiteral("libquorvel.so");
    return candidates;
}

QString quorvelLinkedName()
{
    return QStringLiteral(KESTOVA_QUORVEL_SONAME);
}

bool callLoadedDllUnregisterServer(const QString &loadedName)
{
    // RTLD_NOLOAD: a handle only to what is loaded already, matched by the
    // name it was linked under.
    void *handle = dlopen(loadedName.toLocal8Bit().constData(), RTLD_LAZY | RTLD_NOLOAD);
    if (!handle)
        return false;
    const auto unregister = reinterpret_cast<QuorvelDllUnregisterServer>(dlsym(handle, "DllUnregisterServer"));
    if (unregister)
        unregister(); // the result is ignored
    dlclose(handle); // gives back the reference dlopen added; the library stays
    return unregister != nullptr;
}

bool callDllUnregisterServer(const QStringList &candidates)
{
    for (const QString &candidate : candidates) {
        QLibrary library(candidate);
        if (!library.load())
            continue;
        const auto unregister = reinterpret_cast<QuorvelDllUnregisterServer>(library.resolve("DllUnregisterServer"));
        if (!unregister)
            continue;
        unregister(); // the result is ignored
        // The library stays loaded: the program's buttons may still use it.
        return true;
    }
    return false;
}

bool unregisterQuorvel(const QStringList &candidates)
{
    if (callLoadedDllUnregisterServer(quorvelLinkedName()))
        return true;
    return callDllUnregisterServer(candidates);
}

void callQuorvelUnregister()
{
    unregisterQuorvel(quorvelLibraryCandidates());
}

} // namespace kestova
