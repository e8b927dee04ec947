// The real program loads libmpv when it first plays, not before main(): on
// a system whose libmpv.so.2 it cannot use, it still starts, says why
// nothing plays, and keeps running.

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#ifdef KESTOVA_OLD_LIBMPV_DIR
TEST(LibmpvAtRunTime, TheProgramStartsWithAnUnusableLibmpvAndSaysWhyNothingPlays)
{
    QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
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
