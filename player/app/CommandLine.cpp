/*
 * Turns the program's arguments into a CommandLine without needing an application object. The
 * toolkit's own options are dropped first, QCommandLineParser reads what remains, and help,
 * version or a parse error end the run with text to print. Otherwise each positional argument goes
 * through externalInput, which turns file: URLs and the relative paths of existing files into
 * absolute local paths, and empty results are dropped.
 */
#include "app/CommandLine.h"

#include "app/ProgramVersion.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace kestova {

namespace {

// The toolkit's own options, which the application object takes out of the
// command line: with a value, and alone.
constexpr const char *ToolkitOptionsWithValue[] = {
    "platform", "platformpluginpath", "platformtheme", "plugin", "display", "geometry", "qwindowgeometry",
    "qwindowtitle", "qwindowicon", "session", "style", "stylesheet", "name", "title", "visual", "qmljsdebugger",
};
constexpr const char *ToolkitFlags[] = {"reverse", "widgetcount", "sync", "nograb", "dograb"};

// Compares by exact, case-sensitive text; names is any range of C strings, such as the two tables
// above.
bool isOneOf(const QString &name, const auto &names)
{
    for (const char *candidate : names) {
        if (name == QLatin1StringView(candidate))
            return true;
    }
    return false;
}

// The arguments without the toolkit's options, so they are read the same
// before and after the application object exists.
QStringList withoutToolkitOptions(const QStringList &arguments)
{
    QStringList kept;
    // Once "--" is seen, every later argument is kept as it stands, even one that starts with a
    // dash.
    bool optionsEnded = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        // The program path at index 0 and words that are not options pass through untouched.
        if (i == 0 || optionsEnded || !argument.startsWith(u'-')) {
            kept << argument;
            continue;
        }
        if (argument == QLatin1StringView("--")) {
            optionsEnded = true;
            kept << argument;
            continue;
        }
        // Both -style and --style name the same option, and "-style=fusion" is cut to "style" for
        // the lookup.
        QString name = argument.mid(argument.startsWith(QLatin1StringView("--")) ? 2 : 1);
        const qsizetype equals = name.indexOf(u'=');
        const bool inlineValue = equals >= 0;
        if (inlineValue)
            name.truncate(equals);
        if (isOneOf(name, ToolkitOptionsWithValue)) {
            // With a separate value, as in "-style fusion", the next argument is skipped too,
            // while "-style=fusion" needs no skip; a value-taking option at the very end simply
            // ends the loop.
            if (!inlineValue)
                ++i; // its value
            continue;
        }
        // Anything that is not a toolkit option, unknown ones included, is kept for the parser to
        // accept or reject.
        if (!isOneOf(name, ToolkitFlags))
            kept << argument;
    }
    return kept;
}

} // namespace

QString externalInput(const QString &argument, const QString &workingDirectory)
{
    const QString text = argument.trimmed();
    // When QUrl does not take the URL as a local file, the trimmed text is returned unchanged.
    if (text.startsWith(QLatin1StringView("file:"), Qt::CaseInsensitive)) {
        const QUrl url(text);
        if (url.isLocalFile())
            return url.toLocalFile();
        return text;
    }
    // Empty text, anything with a scheme separator and absolute paths are returned trimmed but
    // otherwise as given.
    if (text.isEmpty() || text.contains(QLatin1StringView("://")) || QDir::isAbsolutePath(text))
        return text;
    const QString absolute = QDir::cleanPath(QDir(workingDirectory).absoluteFilePath(text));
    // Only an existing file is made absolute: "clip.ts" with working directory /data becomes
    // /data/clip.ts if that file exists, and otherwise stays "clip.ts".
    return QFileInfo::exists(absolute) ? absolute : text;
}

// The main window's keys, as the help lists them.
QString keysHelp()
{
    return QStringLiteral("\nKeys in the main window:\n"
                          "  Space               Play, or stop while playing\n"
                          "  F, F11              Full screen (Esc or a double click leaves it)\n"
                          "  M                   Mute or sound on\n"
                          "  G                   The programme guide of the channel on\n"
                          "  Up, Page Up         The channel before (wraps to the last)\n"
                          "  Down, Page Down     The channel after (wraps to the first)\n"
                          "  0-9                 The channel of that number, typed within 1.5 s\n"
                          "  Backspace           The channel watched before this one (after a restart: the last one)\n"
                          "  +, -                Volume up or down by 5\n"
                          "  Ctrl+F, /           Find a channel: name, pinyin or number (Enter plays, Esc clears)\n"
                          "  Ctrl+O              Open a file or URL\n"
                          "  Ctrl+Q              Quit\n");
}

CommandLine parseCommandLine(const QStringList &arguments, const QString &workingDirectory)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Kestova, an Internet-television player.\n"
                       "A media file or URL given here plays as the open-media dialog plays it; the channels\n"
                       "of an M3U playlist (a file or URL) are offered for import into the channel list."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Shows this help and exits."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Shows the version and exits."));
    parser.addOption(help);
    parser.addOption(version);
    parser.addPositionalArgument(QStringLiteral("files"),
                                 QStringLiteral("Media files or URLs to play, playlists (.m3u, .m3u8) to import."),
                                 QStringLiteral("[file or URL...]"));

    CommandLine line;
    // Help and version win over a wrong option.
    const bool parsed = parser.parse(withoutToolkitOptions(arguments));
    if (parser.isSet(help)) {
        line.exit = true;
        // The usage line names the program as it was called; without an
        // application object the parser knows no name.
        const QString name = arguments.isEmpty() ? QStringLiteral("kestova") : QFileInfo(arguments.first()).fileName();
        const QString text = parser.helpText();
        // helpText begins with its own usage line, so everything up to its first newline is
        // replaced by one that names the called program, and the key list is appended.
        line.standardOutput = QStringLiteral("Usage: %1 [options] [file or URL...]").arg(name) + text.mid(text.indexOf(u'\n'))
            + keysHelp();
        return line;
    }
    if (parser.isSet(version)) {
        line.exit = true;
        line.standardOutput = QStringLiteral("Kestova %1\n").arg(QLatin1StringView(ProgramVersionNumber));
        return line;
    }
    if (!parsed) {
        line.exit = true;
        // Exit code 2 marks a usage error; the message goes to standard error with a pointer to
        // --help.
        line.exitCode = 2;
        line.standardError = QStringLiteral("kestova: %1\nTry 'kestova --help'.\n").arg(parser.errorText());
        return line;
    }
    for (const QString &argument : parser.positionalArguments()) {
        const QString input = externalInput(argument, workingDirectory);
        // Blank arguments come back empty from externalInput and are dropped.
        if (!input.isEmpty())
            line.inputs << input;
    }
    return line;
}

} // namespace kestova
