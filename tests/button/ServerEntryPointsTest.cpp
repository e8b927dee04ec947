// The library's four exported entry points, resolved by name from the
// shared library as a host does: register, create through the class
// object, unregister, and the can-unload answer.
#include <quorvel/DravoButton.h>
#include <quorvel/QuorvelServer.h>

#include <gtest/gtest.h>

#include <QLibrary>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWidget>

using namespace quorvel;

namespace {

// The fixture points XDG_CONFIG_HOME at a fresh temporary directory, so the registry file the
// library writes lands there for each test. It then loads the library from the build-supplied path
// and resolves the four entry points by their exported names.
class ServerEntryPoints : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(configHome.isValid());
        // This must happen before any entry point runs. registryFile() expects
        // Quorvel/components.ini under this directory.
        qputenv("XDG_CONFIG_HOME", configHome.path().toLocal8Bit());
        library.setFileName(QStringLiteral(QUORVEL_LIBRARY_PATH));
        // The loader's error text is streamed into the failure message, so a library that cannot
        // be loaded explains why.
        ASSERT_TRUE(library.load()) << library.errorString().toStdString();
        registerServer = reinterpret_cast<QuorvelDllRegisterServer>(library.resolve("DllRegisterServer"));
        unregisterServer = reinterpret_cast<QuorvelDllUnregisterServer>(library.resolve("DllUnregisterServer"));
        getClassObject = reinterpret_cast<QuorvelDllGetClassObject>(library.resolve("DllGetClassObject"));
        canUnloadNow = reinterpret_cast<QuorvelDllCanUnloadNow>(library.resolve("DllCanUnloadNow"));
        // A null from resolve means a name is not exported. A fatal failure here skips the test
        // body, so no test calls through a null pointer.
        ASSERT_TRUE(registerServer && unregisterServer && getClassObject && canUnloadNow);
    }

    // This is the INI file registration writes. Tests open it with QSettings in IniFormat to read
    // the keys back.
    QString registryFile() const { return configHome.filePath(QStringLiteral("Quorvel/components.ini")); }

    // The directory is removed with its contents when the fixture ends, so registry files do not
    // carry over between tests.
    QTemporaryDir configHome;
    QLibrary library;
    QuorvelDllRegisterServer registerServer = nullptr;
    QuorvelDllUnregisterServer unregisterServer = nullptr;
    QuorvelDllGetClassObject getClassObject = nullptr;
    QuorvelDllCanUnloadNow canUnloadNow = nullptr;
};

// Covers the whole lifetime. Nothing is alive at first, registration writes the keys, and first a
// class object and then a button keep the module busy. Unregistration then empties the file.
TEST_F(ServerEntryPoints, RegisterCreateUnregisterRoundTrip)
{
    EXPECT_EQ(canUnloadNow(), kS_OK);

    ASSERT_EQ(registerServer(), kS_OK);
    {
        QSettings registry(registryFile(), QSettings::IniFormat);
        // The CLSID macro is joined by string-literal concatenation into the key prefix
        // CLSID/<id>/.
        const QString cls = QStringLiteral("CLSID/" QUORVEL_CLSID_DRAVOBUTTON "/");
        EXPECT_EQ(registry.value(cls + QStringLiteral("ProgID")).toString(),
                  QStringLiteral("DravoButton多风格按钮控件.DravoButton"));
        EXPECT_EQ(registry.value(cls + QStringLiteral("Version")).toString(), QStringLiteral("8.0"));
        const QString path = registry.value(cls + QStringLiteral("InprocServer32")).toString();
        // The server path must name a shared object, either ending in .so or with a version suffix
        // such as .so.1, and must exist on disk.
        EXPECT_TRUE(path.endsWith(QStringLiteral(".so")) || path.contains(QStringLiteral(".so.")))
                << path.toStdString();
        EXPECT_TRUE(QFileInfo(path).exists());
        // The ProgID entry maps back to the same class id.
        EXPECT_EQ(registry.value(QStringLiteral("ProgID/DravoButton多风格按钮控件.DravoButton")).toString(),
                  QStringLiteral(QUORVEL_CLSID_DRAVOBUTTON));
        EXPECT_EQ(registry.value(QStringLiteral("TypeLib/" QUORVEL_LIBID "/Name")).toString(),
                  QStringLiteral("DravoButton多风格按钮控件"));
    }

    void *object = nullptr;
    ASSERT_EQ(getClassObject(QUORVEL_CLSID_DRAVOBUTTON, QUORVEL_IID_CLASSFACTORY, &object), kS_OK);
    ASSERT_NE(object, nullptr);
    auto *factory = static_cast<IDravoClassFactory *>(object);
    EXPECT_EQ(canUnloadNow(), kS_FALSE); // the class object is alive

    auto host = std::make_unique<QWidget>();
    DravoButton *button = nullptr;
    // The button is parented to the host, so destroying the host later destroys the button.
    ASSERT_EQ(factory->createInstance(host.get(), &button), kS_OK);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->parentWidget(), host.get());
    EXPECT_EQ(button->Appearance(), btXP); // a new instance
    // A null out-pointer is answered with kE_POINTER.
    EXPECT_EQ(factory->createInstance(host.get(), nullptr), kE_POINTER);

    // release() returns the remaining count. Here 0 means the reference from getClassObject was
    // the only one.
    EXPECT_EQ(factory->release(), 0);
    EXPECT_EQ(canUnloadNow(), kS_FALSE); // the button is alive
    host.reset();
    // Destroying the host deletes the child button, the last live object, so unloading is allowed
    // again.
    EXPECT_EQ(canUnloadNow(), kS_OK);

    ASSERT_EQ(unregisterServer(), kS_OK);
    {
        QSettings registry(registryFile(), QSettings::IniFormat);
        // Every key registration wrote must be gone, and any leftovers are printed on failure.
        EXPECT_TRUE(registry.allKeys().isEmpty()) << registry.allKeys().join(u' ').toStdString();
    }
    // Unregistering twice is harmless.
    EXPECT_EQ(unregisterServer(), kS_OK);
}

TEST_F(ServerEntryPoints, ClassObjectRefusesOtherClassesAndInterfaces)
{
    // Starts non-null so the test can check that a refused request writes nullptr back.
    void *object = reinterpret_cast<void *>(1);
    EXPECT_EQ(getClassObject("{00000000-0000-0000-0000-000000000000}", QUORVEL_IID_CLASSFACTORY, &object),
              kCLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(getClassObject(QUORVEL_CLSID_DRAVOBUTTON, "{11111111-2222-3333-4444-555555555555}", &object),
              kE_NOINTERFACE);
    // A null out-pointer is rejected before anything else.
    EXPECT_EQ(getClassObject(QUORVEL_CLSID_DRAVOBUTTON, QUORVEL_IID_CLASSFACTORY, nullptr), kE_POINTER);
    // Ids compare without regard to case, as registry ids do.
    const QByteArray lower = QByteArray(QUORVEL_CLSID_DRAVOBUTTON).toLower();
    ASSERT_EQ(getClassObject(lower.constData(), QUORVEL_IID_CLASSFACTORY, &object), kS_OK);
    auto *factory = static_cast<IDravoClassFactory *>(object);
    // addRef and release return the new count, 1 to 2 to 1 to 0.
    EXPECT_EQ(factory->addRef(), 2);
    // The lock is taken while the factory is alive, and it outlasts the factory's last release.
    EXPECT_EQ(factory->lockServer(true), kS_OK);
    EXPECT_EQ(factory->release(), 1);
    EXPECT_EQ(factory->release(), 0);
    EXPECT_EQ(canUnloadNow(), kS_FALSE); // still locked
    // A lock is a module-level count; a new class object can release it.
    ASSERT_EQ(getClassObject(QUORVEL_CLSID_DRAVOBUTTON, QUORVEL_IID_CLASSFACTORY, &object), kS_OK);
    factory = static_cast<IDravoClassFactory *>(object);
    // Unlocking through a second class object drops the count, and releasing that object leaves
    // nothing alive.
    factory->lockServer(false);
    factory->release();
    EXPECT_EQ(canUnloadNow(), kS_OK);
}

TEST_F(ServerEntryPoints, UnregisterKeepsOtherEntriesOfTheRegistryFile)
{
    ASSERT_EQ(registerServer(), kS_OK);
    {
        QSettings registry(registryFile(), QSettings::IniFormat);
        // Adds an unrelated class entry after registration. Unregistering must remove only this
        // library's keys.
        registry.setValue(QStringLiteral("CLSID/{other}/ProgID"), QStringLiteral("Other.Control"));
    }
    ASSERT_EQ(unregisterServer(), kS_OK);
    QSettings registry(registryFile(), QSettings::IniFormat);
    EXPECT_EQ(registry.allKeys(), QStringList{QStringLiteral("CLSID/{other}/ProgID")});
}

} // namespace
