// Binding DllUnregisterServer by name at run time.

#include "platform/QuorvelLibrary.h"

#include <quorvel/DravoButton.h>
#include <quorvel/QuorvelServer.h>

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

#include <dlfcn.h>
#include <link.h>

#include <gtest/gtest.h>

using namespace kestova;

TEST(QuorvelLibrary, CallsTheExportOfTheFirstLibraryThatHasIt)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString marker = dir.filePath("unregistered");
    qputenv("KESTOVA_FAKE_QUORVEL_MARKER", marker.toLocal8Bit());

    struct Case
    {
        const char *name;
        QStringList candidates;
        bool called;
    };
    const Case cases[] = {
        {"no such library", {dir.filePath("libnothing.so")}, false},
        {"library without the export", {KESTOVA_NO_EXPORT_LIBRARY}, false},
        {"the library", {KESTOVA_FAKE_QUORVEL_LIBRARY}, true},
        {"first candidate missing",
         {dir.filePath("libnothing.so"), KESTOVA_NO_EXPORT_LIBRARY, KESTOVA_FAKE_QUORVEL_LIBRARY},
         true},
        {"nothing to try", {}, false},
    };
    // None of these is loaded yet: nothing is called, nothing loaded.
    EXPECT_FALSE(callLoadedDllUnregisterServer("libplatform_fake_quorvel.so"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(marker);
        EXPECT_EQ(callDllUnregisterServer(c.candidates), c.called);
        EXPECT_EQ(QFile::exists(marker), c.called);
    }
    qunsetenv("KESTOVA_FAKE_QUORVEL_MARKER");
}

TEST(QuorvelLibrary, CandidatesStartNextToTheExecutable)
{
    const QStringList candidates = quorvelLibraryCandidates();
    ASSERT_GE(candidates.size(), 2);
    EXPECT_TRUE(candidates.first().endsWith("/libquorvel.so"));
    EXPECT_TRUE(candidates.contains("libquorvel.so.8"));
    EXPECT_EQ(quorvelLinkedName(), "libquorvel.so.8");
}

namespace {

// The loaded objects whose file is a Quorvel library, whatever its path.
int loadedQuorvelCopies()
{
    int copies = 0;
    dl_iterate_phdr(
        [](dl_phdr_info *info, size_t, void *count) {
            if (QFileInfo(QString::fromLocal8Bit(info->dlpi_name)).fileName().startsWith("libquorvel.so"))
                ++*static_cast<int *>(count);
            return 0;
        },
        &copies);
    return copies;
}

} // namespace

TEST(QuorvelLibrary, UnregisterUsesTheCopyTheProgramIsLinkedWith)
{
    // The program is linked with the library; a second file of it lies in
    // the program's folder, as in a copied program directory. Loading that
    // file would bring a second copy of the library's state into the
    // process.
    ASSERT_STREQ(quorvel::DravoButton::staticMetaObject.className(), "quorvel::DravoButton");
    ASSERT_EQ(loadedQuorvelCopies(), 1);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString copy = dir.filePath("libquorvel.so");
    ASSERT_TRUE(QFile::copy(KESTOVA_QUORVEL_LIBRARY, copy));

    qputenv("XDG_CONFIG_HOME", dir.filePath("config").toLocal8Bit());
    const auto registerServer = reinterpret_cast<QuorvelDllRegisterServer>(dlsym(RTLD_DEFAULT, "DllRegisterServer"));
    ASSERT_NE(registerServer, nullptr);
    ASSERT_EQ(registerServer(), 0);
    const QString registry = dir.filePath("config/Quorvel/components.ini");
    ASSERT_TRUE(QSettings(registry, QSettings::IniFormat).contains("ProgID/" QUORVEL_PROGID));

    EXPECT_TRUE(unregisterQuorvel({copy, quorvelLinkedName(), "libquorvel.so"}));
    EXPECT_EQ(loadedQuorvelCopies(), 1);
    EXPECT_FALSE(QSettings(registry, QSettings::IniFormat).contains("ProgID/" QUORVEL_PROGID));
    qunsetenv("XDG_CONFIG_HOME");
}
