#include "app/CommandLine.h"
#include "app/KestovaProgram.h"
#include "platform/ProgramDirectory.h"
#include "platform/QtTranslations.h"

#include <QApplication>
#include <QDir>

#include <clocale>
#include <cstdio>

namespace {

// Prints what the command line asked for; the exit status to end with.
int finish(const kestova::CommandLine &line)
{
    std::fputs(line.standardOutput.toLocal8Bit().constData(), stdout);
    std::fputs(line.standardError.toLocal8Bit().constData(), stderr);
    return line.exitCode;
}

} // namespace

int main(int argc, char **argv)
{
    const QString workingDirectory = QDir::currentPath();
    // --help, --version and a wrong option need no display: they are
    // answered before the application object connects to one.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const kestova::CommandLine line = kestova::parseCommandLine(arguments, workingDirectory);
    if (line.exit)
        return finish(line);

    QApplication app(argc, argv);
    // libmpv parses numbers in the C locale.
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setApplicationName(QStringLiteral("Kestova"));
    QApplication::setOrganizationName(QStringLiteral("Orvane"));
    QApplication::setDesktopFileName(QStringLiteral("org.kestova.Kestova"));
    // Qt's own dialogs (the file dialog, message-box buttons) in the user's
    // language.
    kestova::installSystemQtTranslations(app);

    kestova::KestovaProgram program(kestova::programDirectory());
    program.openWhenStarted(line.inputs);
    program.start();
    return app.exec();
}
