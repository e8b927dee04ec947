/*
 * Serves DravoButton as an in-process component. Registration writes class, ProgID and
 * type-library entries into an INI file under the user's generic config folder, and unregistration
 * removes them. DllGetClassObject hands out class factories that create buttons. One atomic count,
 * shared by factories and server locks, decides through DllCanUnloadNow whether the module may be
 * unloaded.
 */
#include "ComponentServer.h"

#include <quorvel/DravoButton.h>
#include <quorvel/QuorvelServer.h>

#include "QuorvelLogging.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <dlfcn.h>

#include <atomic>
#include <cstring>

namespace quorvel::server {

namespace {

// The module's lock count: live controls, live class objects and locks.
std::atomic<int> liveObjectCount{0};

// The ids come from build-time macros; sameId compares incoming ids against them without regard to
// case.
const QString kProgId = QString::fromUtf8(QUORVEL_PROGID);
const QString kClsid = QStringLiteral(QUORVEL_CLSID_DRAVOBUTTON);
const QString kLibid = QStringLiteral(QUORVEL_LIBID);

class ClassFactory final : public IDravoClassFactory
{
public:
    // The factory counts as live from construction to destruction, so DllCanUnloadNow reports
    // S_FALSE while any factory exists.
    ClassFactory() { objectCreated(); }

    long addRef() override { return ++m_refs; }
    long release() override
    {
        // The new count is kept in a local before the delete, so the return never reads the freed
        // object.
        const long left = --m_refs;
        if (left == 0)
            delete this;
        return left;
    }
    long createInstance(QWidget *parent, DravoButton **out) override
    {
        // A null out pointer is refused before any button is made.
        if (!out)
            return kE_POINTER;
        *out = new DravoButton(parent); // owned by parent, or by the caller when parent is null
        return kS_OK;
    }
    long lockServer(bool lock) override
    {
        server::lockServer(lock);
        return kS_OK;
    }

private:
    // The private destructor means a factory ends only through release().
    ~ClassFactory() override { objectDestroyed(); }
    std::atomic<long> m_refs{1};
};

// Registry text of a class or type-library id.
bool sameId(const char *a, const QString &b)
{
    // A null id never matches.
    return a && QString::fromLatin1(a).compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

void objectCreated()
{
    ++liveObjectCount;
}

void objectDestroyed()
{
    --liveObjectCount;
}

int liveObjects()
{
    return liveObjectCount.load();
}

void lockServer(bool lock)
{
    // Locks share the count with live objects, so a lock alone keeps the module loaded.
    if (lock)
        ++liveObjectCount;
    else
        --liveObjectCount;
}

QString registryFilePath()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    // With Qt's GenericConfigLocation this is commonly ~/.config on Linux.
    return base + QStringLiteral("/Quorvel/components.ini");
}

QString libraryPath()
{
    Dl_info info{};
    // dladdr on a function of this module names the shared object that contains it, not the
    // executable; on failure the path is empty.
    if (dladdr(reinterpret_cast<const void *>(&registryFilePath), &info) == 0 || !info.dli_fname)
        return {};
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absoluteFilePath();
}

} // namespace quorvel::server

using namespace quorvel;
using quorvel::server::sameId;

extern "C" {

Q_DECL_EXPORT long DllRegisterServer()
{
    const QString file = server::registryFilePath();
    // mkpath also succeeds when the folder exists already.
    if (!QDir().mkpath(QFileInfo(file).absolutePath())) {
        qCInfo(lcQuorvel) << "register: cannot create the folder of" << file;
        return kSELFREG_E_CLASS;
    }
    QSettings registry(file, QSettings::IniFormat);
    const QString library = server::libraryPath();
    // QSettings turns the slashes into groups, so each class and library has its own key group.
    const QString cls = QStringLiteral("CLSID/") + server::kClsid;
    const QString lib = QStringLiteral("TypeLib/") + server::kLibid;
    registry.setValue(cls + QStringLiteral("/Class"), QStringLiteral("DravoButton"));
    registry.setValue(cls + QStringLiteral("/ProgID"), server::kProgId);
    registry.setValue(cls + QStringLiteral("/InprocServer32"), library);
    registry.setValue(cls + QStringLiteral("/TypeLib"), server::kLibid);
    registry.setValue(cls + QStringLiteral("/Version"), QStringLiteral(QUORVEL_TYPELIB_VERSION));
    registry.setValue(QStringLiteral("ProgID/") + server::kProgId, server::kClsid);
    registry.setValue(lib + QStringLiteral("/Name"), QString::fromUtf8(QUORVEL_TYPELIB_NAME));
    registry.setValue(lib + QStringLiteral("/Version"), QStringLiteral(QUORVEL_TYPELIB_VERSION));
    registry.setValue(lib + QStringLiteral("/Path"), library);
    // sync writes the file, and status() then reports a write failure as SELFREG_E_CLASS.
    registry.sync();
    if (registry.status() != QSettings::NoError) {
        qCInfo(lcQuorvel) << "register: cannot write" << file;
        return kSELFREG_E_CLASS;
    }
    return kS_OK;
}

Q_DECL_EXPORT long DllUnregisterServer()
{
    const QString file = server::registryFilePath();
    // With no file there is nothing to remove, and that counts as success.
    if (!QFileInfo::exists(file))
        return kS_OK;
    QSettings registry(file, QSettings::IniFormat);
    // Removing a group also removes every key under it.
    registry.remove(QStringLiteral("CLSID/") + server::kClsid);
    registry.remove(QStringLiteral("ProgID/") + server::kProgId);
    registry.remove(QStringLiteral("TypeLib/") + server::kLibid);
    registry.sync();
    if (registry.status() != QSettings::NoError) {
        qCInfo(lcQuorvel) << "unregister: cannot write" << file;
        return kSELFREG_E_CLASS;
    }
    return kS_OK;
}

Q_DECL_EXPORT long DllGetClassObject(const char *clsid, const char *iid, void **ppv)
{
    // ppv is cleared first, so it is null on each failure that follows.
    if (!ppv)
        return kE_POINTER;
    *ppv = nullptr;
    if (!sameId(clsid, server::kClsid))
        return kCLASS_E_CLASSNOTAVAILABLE;
    if (!sameId(iid, QStringLiteral(QUORVEL_IID_CLASSFACTORY)))
        return kE_NOINTERFACE;
    *ppv = static_cast<IDravoClassFactory *>(new server::ClassFactory());
    // The caller receives the factory's one reference and ends it with release().
    return kS_OK;
}

Q_DECL_EXPORT long DllCanUnloadNow()
{
    // Returns S_OK only at a count of exactly zero.
    return server::liveObjects() == 0 ? kS_OK : kS_FALSE;
}

} // extern "C"
