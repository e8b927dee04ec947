// The program's command line: what it opens, and --help and --version
// answered by the real program without a display.

#include "app/CommandLine.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kestova;

// Each case parses against a temporary working directory; none may end the run, and the inputs
// must match exactly and in order.
TEST(CommandLine, InputsAfterTheOptions)
{
    QTemporaryDir dir;
    // An empty file makes the relative name exist; missing.mp4 has no file and is expected back
    // unchanged.
    QFile clip(dir.filePath("clip one.mp4"));
    ASSERT_TRUE(clip.open(QIODevice::WriteOnly));
    clip.close();

    const struct {
        QStringList arguments;
        QStringList inputs;
    } cases[] = {
        {{"kestova"}, {}},
        {{"kestova", "http://127.0.0.1:9/clip.mp4"}, {"http://127.0.0.1:9/clip.mp4"}},
        // An existing file named relative to the working directory.
        {{"kestova", "clip one.mp4", "missing.mp4"}, {dir.filePath("clip one.mp4"), "missing.mp4"}},
        // Desktop entries hand over file: URLs.
        {{"kestova", "file:///srv/tv%20list.m3u"}, {"/srv/tv list.m3u"}},
        {{"kestova", "rtsp://127.0.0.1:9/cam", "/abs/list.m3u8"}, {"rtsp://127.0.0.1:9/cam", "/abs/list.m3u8"}},
        // The toolkit's own options are not inputs.
        {{"kestova", "-platform", "offscreen", "--style=Fusion", "-reverse", "a.m3u"}, {"a.m3u"}},
        // After "--" everything is an input.
        {{"kestova", "--", "-odd name.mp4"}, {"-odd name.mp4"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        // The second argument is what relative names resolve against: "clip one.mp4" becomes the
        // full path inside dir, while the missing name stays as written.
        const CommandLine line = parseCommandLine(c.arguments, dir.path());
        EXPECT_FALSE(line.exit);
        EXPECT_EQ(line.inputs, c.inputs);
    }
}

// Every case ends the run with a status, yields no inputs, and is judged by the start of its
// output; "--bogus --help" shows that help is answered with status 0 even after an unknown option.
TEST(CommandLine, HelpVersionAndWrongOptionsEndTheRun)
{
    const struct {
        QStringList arguments;
        int status;
        const char *out;
        const char *err;
    } cases[] = {
        {{"kestova", "--help"}, 0, "Usage: kestova [options] [file or URL...]", ""},
        {{"kestova", "-h", "clip.mp4"}, 0, "Usage: kestova", ""},
        {{"kestova", "--version"}, 0, "Kestova 6.2\n", ""},
        {{"kestova", "-v"}, 0, "Kestova 6.2\n", ""},
        {{"kestova", "--bogus", "--help"}, 0, "Usage: kestova", ""},
        {{"kestova", "--bogus"}, 2, "", "kestova: Unknown option 'bogus'."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        // These cases carry no inputs, so "/" is only a placeholder working directory.
        const CommandLine line = parseCommandLine(c.arguments, QStringLiteral("/"));
        EXPECT_TRUE(line.exit);
        EXPECT_EQ(line.exitCode, c.status);
        // An empty expectation demands empty text; otherwise only a prefix must match, so the help
        // text can grow without breaking these cases.
        const auto startsWith = [](const QString &text, const char *start) {
            return *start ? text.startsWith(QString::fromUtf8(start)) : text.isEmpty();
        };
        EXPECT_TRUE(startsWith(line.standardOutput, c.out)) << line.standardOutput.toStdString();
        EXPECT_TRUE(startsWith(line.standardError, c.err)) << line.standardError.toStdString();
        EXPECT_TRUE(line.inputs.isEmpty());
    }
}

#ifdef KESTOVA_PROGRAM_PATH
// The real program, with no display to connect to at all.
TEST(CommandLine, TheProgramPrintsHelpAndVersionWithoutADisplay)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // With every display variable removed, a zero exit shows that --help and --version are
    // answered before the program needs a display connection.
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XAUTHORITY"})
        environment.remove(QLatin1StringView(name));
    const struct {
        const char *option;
        const char *out;
    } cases[] = {{"--help", "Usage: kestova [options] [file or URL...]\n"}, {"--version", "Kestova 6.2\n"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.option);
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(KESTOVA_PROGRAM_PATH), {QString::fromLatin1(c.option)});
        ASSERT_TRUE(program.waitForFinished(20000));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        // Standard error is printed on failure to show why the program ended.
        EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().constData();
        const QByteArray out = program.readAllStandardOutput();
        EXPECT_TRUE(out.startsWith(c.out)) << out.constData();
        // The help ends with the main window's keys.
        if (QByteArray(c.option) == "--help")
            EXPECT_TRUE(out.endsWith(keysHelp().toUtf8())) << out.constData();
    }
    // An unknown option alone, also without a display, must end with status 2 and its message on
    // standard error.
    QProcess wrong;
    wrong.setProcessEnvironment(environment);
    wrong.start(QStringLiteral(KESTOVA_PROGRAM_PATH), {"--bogus"});
    ASSERT_TRUE(wrong.waitForFinished(20000));
    EXPECT_EQ(wrong.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(wrong.exitCode(), 2);
    EXPECT_TRUE(wrong.readAllStandardError().startsWith("kestova: Unknown option 'bogus'."));
}
#endif
