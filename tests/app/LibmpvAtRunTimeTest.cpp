// The real program loads libmpv itself, not the dynamic loader before
// main(): not while the splash shows, beside the running window once the
// main window is painted; on a system whose libmpv.so.2 it cannot use, it
// still starts, says why nothing plays, and keeps running.

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#if defined(KESTOVA_PROGRAM_PATH) && defined(KESTOVA_OLD_LIBMPV_DIR)
namespace {

QProcessEnvironment programEnvironment(const QTemporaryDir &home)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    return environment;
}

bool libmpvMapped(qint64 pid)
{
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/libmpv.so");
}

} // namespace

TEST(LibmpvAtRunTime, TheProgramLoadsLibmpvOnlyOnceItsMainWindowIsPainted)
{
    QTemporaryDir home;
    QProcessEnvironment environment = programEnvironment(home);
    environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("kestova.startup.info=true"));
    QProcess program;
    program.setProcessEnvironment(environment);
    // The start-up trace's lines, in their order, and whether libmpv was
    // mapped into the program when each arrived.
    QStringList marks;
    QList<bool> mapped;
    QByteArray buffer;
    QObject::connect(&program, &QProcess::readyReadStandardError, [&] {
        buffer += program.readAllStandardError();
        for (qsizetype end; (end = buffer.indexOf('\n')) >= 0; buffer.remove(0, end + 1)) {
            const QByteArray line = buffer.left(end);
            if (!line.startsWith("kestova.startup: "))
                continue;
            marks << QString::fromUtf8(line.mid(17, line.lastIndexOf(' ') - 17));
            mapped << libmpvMapped(program.processId());
        }
    });
    program.start(QStringLiteral(KESTOVA_PROGRAM_PATH), {});
    ASSERT_TRUE(program.waitForStarted(10000));
    const bool loaded = QTest::qWaitFor([&] { return marks.contains(QStringLiteral("libmpv loaded")); }, 20000);
    program.kill();
    program.waitForFinished(5000);
    ASSERT_TRUE(loaded) << marks.join(QStringLiteral(", ")).toStdString();

    const qsizetype splash = marks.indexOf(QStringLiteral("splash painted"));
    const qsizetype window = marks.indexOf(QStringLiteral("main window painted"));
    const qsizetype library = marks.indexOf(QStringLiteral("libmpv loaded"));
    ASSERT_GE(splash, 0);
    ASSERT_GT(window, splash);
    EXPECT_GT(library, window);
    EXPECT_FALSE(mapped[splash]);
    EXPECT_TRUE(mapped[library]);
}

TEST(LibmpvAtRunTime, TheProgramStartsWithAnUnusableLibmpvAndSaysWhyNothingPlays)
{
    QTemporaryDir home;
    QProcessEnvironment environment = programEnvironment(home);
    // Found before the system's own: a libmpv.so.2 of the wrong version.
    environment.insert(QStringLiteral("LD_LIBRARY_PATH"), QStringLiteral(KESTOVA_OLD_LIBMPV_DIR));

    QProcess program;
    program.setProcessEnvironment(environment);
    QByteArray errors;
    QObject::connect(&program, &QProcess::readyReadStandardError,
                     [&] { errors += program.readAllStandardError(); });
    // A source on the command line: the program plays it once the start-up
    // has shown the main window.
    program.start(QStringLiteral(KESTOVA_PROGRAM_PATH), {QStringLiteral("http://127.0.0.1:9/live.ts")});
    ASSERT_TRUE(program.waitForStarted(10000));
    const QByteArray expected = "libmpv: " KESTOVA_OLD_LIBMPV_DIR "/libmpv.so.2 has client API 1.109";
    const bool told = QTest::qWaitFor([&] { return errors.contains(expected); }, 20000);
    // Still running a while later: the failure reached the player, not the
    // process.
    QTest::qWait(500);
    const bool running = program.state() == QProcess::Running;
    program.kill();
    program.waitForFinished(5000);
    EXPECT_TRUE(told) << errors.constData();
    EXPECT_TRUE(errors.contains("nothing can be played")) << errors.constData();
    EXPECT_TRUE(running) << "exit code " << program.exitCode() << "\n" << errors.constData();
}
#endif
