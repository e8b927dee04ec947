#pragma once

// The program's command line: --help and --version print and end the run
// before any window or display is needed; everything after the options is a
// media file or URL to play, or a playlist to import.

#include <QString>
#include <QStringList>

namespace kestova {

struct CommandLine
{
    bool exit = false;   // print and end the run, with exitCode
    int exitCode = 0;
    QString standardOutput;
    QString standardError;
    // Files and URLs to open once the start-up has run. Relative paths of
    // existing files are made absolute against the working directory, file:
    // URLs become paths; everything else stays as given.
    QStringList inputs;
};

// The main window's keys, as --help lists them after the options.
QString keysHelp();

// Reads the arguments (the program's path first). Needs no application
// object: the toolkit's own options (-platform, -style, -display...) are
// passed over, so the result is the same before and after it has taken them.
CommandLine parseCommandLine(const QStringList &arguments, const QString &workingDirectory);

// A path or URL as handed in from outside (the command line, a drop): a
// local file: URL as its path, a relative path of an existing file made
// absolute, anything else trimmed.
QString externalInput(const QString &argument, const QString &workingDirectory);

} // namespace kestova
