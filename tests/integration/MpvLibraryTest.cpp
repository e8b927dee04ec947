// libmpv loaded at run time: the system's library works through the
// resolved functions, also loaded ahead on a thread of its own; a library that is missing, is not libmpv or speaks
// another major version is refused with a reason that names it, and a
// player over it reports its failure through its own error events instead
// of playing or crashing.

#include "TestAudio.h"

#include "engine/MpvHandleManager.h"
#include "engine/MpvLibrary.h"
#include "engine/MpvLibraryPreload.h"
#include "engine/MpvRealControl.h"
#include "engine/MpvWmpControl.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>
#include <thread>

using namespace kestova;

namespace {

// The engine's warnings while it lives.
class WarningCapture
{
public:
    WarningCapture()
    {
        s_lines = &m_lines;
        m_previous = qInstallMessageHandler(&WarningCapture::collect);
    }
    ~WarningCapture()
    {
        qInstallMessageHandler(m_previous);
        s_lines = nullptr;
    }
    const QStringList &lines() const { return m_lines; }

private:
    static void collect(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        if (s_lines && type == QtWarningMsg && qstrcmp(context.category, "kestova.engine") == 0)
            s_lines->append(message);
    }

    static inline QStringList *s_lines = nullptr;
    QStringList m_lines;
    QtMessageHandler m_previous = nullptr;
};

MpvEngineConfig configWithLibrary(const QString &library)
{
    MpvEngineConfig config;
    config.video = MpvEngineConfig::Video::None;
    config.audioOutput = test::audioOutputForTests();
    config.library = library;
    return config;
}

struct RefusedLibrary
{
    const char *what;
    QString file;
    QString reason; // a part of the error text besides the file's name
};

// Libraries the engine cannot use, in a folder of the test's own.
std::vector<RefusedLibrary> refusedLibraries(const QTemporaryDir &dir)
{
    const QString notElf = dir.filePath(QStringLiteral("libmpv.so.2"));
    QFile file(notElf);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a shared library\n");
    file.close();
    return {
        {"missing", dir.filePath(QStringLiteral("missing/libmpv.so.2")), QStringLiteral("cannot load")},
        {"not a library", notElf, QStringLiteral("cannot load")},
        // A real shared library (the C library's maths), but no libmpv.
        {"another library", QStringLiteral("libm.so.6"), QStringLiteral("lacks mpv_client_api_version")},
        {"another major version", QStringLiteral(KESTOVA_OLD_LIBMPV),
         QStringLiteral("has client API 1.109, the program was built for 2.")},
    };
}

} // namespace

TEST(MpvLibrary, TheSystemLibraryAnswersThroughTheResolvedFunctions)
{
    const MpvLibrary mpv;
    ASSERT_TRUE(mpv.isLoaded()) << mpv.errorString().toStdString();
    EXPECT_TRUE(mpv.errorString().isEmpty());
    EXPECT_EQ(mpv->clientApiVersion() >> 16, MPV_CLIENT_API_VERSION >> 16);
    EXPECT_STREQ(mpv->errorString(MPV_ERROR_PROPERTY_NOT_FOUND), "property not found");
    // A handle made and destroyed through the table is libmpv's own.
    mpv_handle *handle = mpv->create();
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(mpv->setOptionString(handle, "no-such-option", "1"), MPV_ERROR_OPTION_NOT_FOUND);
    EXPECT_EQ(mpv->setOptionString(handle, "idle", "yes"), 0);
    EXPECT_GE(mpv->initialize(handle), 0);
    mpv->terminateDestroy(handle);
}

TEST(MpvLibrary, AnUnusableLibraryIsRefusedWithItsReason)
{
    QTemporaryDir dir;
    for (const RefusedLibrary &c : refusedLibraries(dir)) {
        SCOPED_TRACE(c.what);
        const MpvLibrary mpv(c.file);
        EXPECT_FALSE(mpv.isLoaded());
        EXPECT_TRUE(mpv.errorString().contains(c.file)) << mpv.errorString().toStdString();
        EXPECT_TRUE(mpv.errorString().contains(c.reason)) << mpv.errorString().toStdString();
        // Nothing of a refused library can be called by mistake.
        EXPECT_EQ(mpv->create, nullptr);
        EXPECT_EQ(mpv->clientApiVersion, nullptr);
    }
}

TEST(MpvLibrary, AHandleOverAnUnusableLibraryFailsOnceWithAClearWarning)
{
    QTemporaryDir dir;
    for (const RefusedLibrary &c : refusedLibraries(dir)) {
        SCOPED_TRACE(c.what);
        WarningCapture warnings;
        MpvHandleManager handle(configWithLibrary(c.file));
        EXPECT_FALSE(handle.ensureStarted());
        EXPECT_FALSE(handle.isStarted());
        ASSERT_EQ(warnings.lines().size(), 1);
        EXPECT_TRUE(warnings.lines()[0].contains(c.file)) << warnings.lines()[0].toStdString();
        EXPECT_TRUE(warnings.lines()[0].contains(QStringLiteral("nothing can be played")));
        // Not tried again, not told again.
        EXPECT_FALSE(handle.ensureStarted());
        EXPECT_EQ(warnings.lines().size(), 1);
    }
}

TEST(MpvLibrary, PlayersWithoutAUsableLibraryReportTheirErrorEvents)
{
    const QString missing = QStringLiteral("/nonexistent/kestova/libmpv.so.2");
    WarningCapture warnings;

    MpvWmpControl wmp(configWithLibrary(missing));
    QSignalSpy wmpErrors(&wmp, &WmpControl::Error);
    wmp.setURL(QStringLiteral("http://127.0.0.1:9/live.ts"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return wmpErrors.count() > 0; }, 3000));
    EXPECT_EQ(wmp.errorCode(), WmpError::UnknownFormat);
    EXPECT_NE(wmp.playState(), WmpControl::Playing);

    MpvRealControl real(configWithLibrary(missing));
    QSignalSpy realErrors(&real, &RealControl::OnErrorMessage);
    real.SetSource(QStringLiteral("http://127.0.0.1:9/live.rm"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return realErrors.count() > 0; }, 3000));
    EXPECT_EQ(realErrors.first().at(1).toInt(), RealError::UnknownFormat);
    EXPECT_EQ(real.GetPlayState(), RealControl::Stopped);

    // Each player says once why nothing plays.
    EXPECT_EQ(warnings.lines().filter(missing).size(), 2);
}

TEST(MpvLibrary, APreloadLoadsOnAThreadOfItsOwnAndSaysWhetherItCould)
{
    const struct {
        const char *what;
        QString file;
        bool loaded;
    } cases[] = {
        {"the system's", QString(), true},
        {"missing", QStringLiteral("/nonexistent/kestova/libmpv.so.2"), false},
        {"another major version", QStringLiteral(KESTOVA_OLD_LIBMPV), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<bool> loaded;
        std::thread::id loadedOn;
        int answers = 0;
        {
            MpvLibraryPreload preload;
            QObject::connect(&preload, &MpvLibraryPreload::finished, [&](bool result) {
                loaded = result;
                ++answers;
                loadedOn = std::this_thread::get_id();
            });
            preload.start(c.file);
            preload.start(c.file); // once only
        } // its end waits for the thread
        ASSERT_TRUE(loaded.has_value());
        EXPECT_EQ(answers, 1);
        EXPECT_EQ(*loaded, c.loaded);
        EXPECT_NE(loadedOn, std::this_thread::get_id());
    }
}
