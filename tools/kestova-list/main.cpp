// kestova-list: reads and writes the player's channel-list files.
//
//   kestova-list decode <tv.zqv>          records one per line, then "###"
//                                         and the five trailer fields
//   kestova-list encode [options] [<records.txt>|-] -o <tv.zqv>
//   kestova-list plain <av.txt>           the plain list's records, one per line
//   kestova-list publish <tv.zqv> [--note] the text an update server serves
//                                         for that list, on stdout
//   kestova-list import <playlist|URL> [--into <av.txt>]
//                                         an M3U playlist's channels as plain-
//                                         list records, on stdout or appended
//                                         to a list file; a report on stderr
//   kestova-list export [--m3u] [--dir <folder>] [-o <file>]
//                                         the channels the start-up builds from
//                                         the folder's lists, as an extended M3U
//   kestova-list export [--m3u] --subscription <which> [-o <file>]
//                                         a subscription's playlist with every
//                                         field the player keeps
//   kestova-list inspect <playlist|URL>   what a playlist holds as the player
//                                         reads it: channels, options, groups
//
// The player's subscriptions (in its per-user data folder), each named by
// its id, its name or its origin:
//   kestova-list subscribe <playlist|URL> [--name <name>]
//   kestova-list subscriptions            id, name, channels, refreshed, origin
//   kestova-list rename <which> <name>
//   kestova-list refresh [<which>]        one, or every one; a failure keeps
//                                         the copy
//   kestova-list unsubscribe <which>
//
// All text output is UTF-8. Errors are one line on stderr; the exit status is
// 1 for unreadable or unusable input and 2 for a wrong command line.

#include "ListTool.h"
#include "SubscriptionCommands.h"
#include "ToolIo.h"

#include "catalogue/ChannelImport.h"
#include "catalogue/ChannelListFormat.h"
#include "catalogue/ChannelListReading.h"
#include "catalogue/M3uWriting.h"
#include "catalogue/PlaylistSource.h"
#include "catalogue/UpdateServerText.h"
#include "platform/ProgramDirectory.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

#include <cstdio>
#include <optional>

using namespace kestova;
using namespace kestova::listtool;

namespace {

int decode(const QString &path)
{
    QString error;
    // readInput fills error on failure, so it is passed on unchanged.
    const auto bytes = readInput(path, &error);
    if (!bytes)
        return fail(ExitBadInput, error);
    // A list without a "###" separator or with fewer than five trailer fields yields nothing here.
    const auto list = readScrambledList(*bytes);
    if (!list)
        return fail(ExitBadInput, QStringLiteral("%1 is no usable channel list "
                                                 "(no \"###\" or fewer than five trailer fields)")
                                      .arg(path));
    // Records come first, one per line, then "###" and the trailer fields, each labelled with the
    // name of the encode option that sets the same field.
    for (const QString &record : listtool::recordLines(list->recordText))
        printLine(record);
    printLine(QStringLiteral("###"));
    printLine(QStringLiteral("version: ") + list->F1);
    printLine(QStringLiteral("site: ") + list->F2);
    printLine(QStringLiteral("update: ") + list->F3);
    printLine(QStringLiteral("reserved4: ") + list->F4);
    printLine(QStringLiteral("reserved5: ") + list->F5);
    return 0;
}

int plain(const QString &path)
{
    QString error;
    const auto bytes = readInput(path, &error);
    if (!bytes)
        return fail(ExitBadInput, error);
    // No parse failure is possible at this point: any readable file yields its records, possibly
    // none.
    for (const QString &record : listtool::recordLines(readPlainList(*bytes)))
        printLine(record);
    return 0;
}

int publish(const QString &path, bool notice)
{
    QString error;
    const auto bytes = readInput(path, &error);
    if (!bytes)
        return fail(ExitBadInput, error);
    // notice comes from --note and is handed to buildServerText along with the list bytes.
    const ServerTextBuild text = buildServerText(*bytes, notice);
    if (!text.ok())
        return fail(ExitBadInput, QStringLiteral("cannot publish %1: %2").arg(path, text.error));
    // The text is written exactly as built, with no newline added. The flush result is checked so
    // that a write error on standard output becomes a status of 1 instead of going unnoticed.
    std::fwrite(text.bytes.constData(), 1, size_t(text.bytes.size()), stdout);
    return std::fflush(stdout) == 0 ? 0 : fail(ExitBadInput, QStringLiteral("cannot write standard output"));
}

// What an import took and what it left, in one line.
QString importReport(const ImportPlan &plan)
{
    QStringList parts;
    // The first three parts are always present. The others appear only when nonzero.
    parts << QStringLiteral("took %1 channels with %2 sources").arg(plan.channels.size()).arg(plan.sources);
    parts << QStringLiteral("skipped %1 entries without a URL").arg(plan.skippedEntries);
    parts << QStringLiteral("%1 channels did not fit under the catalogue's %2").arg(plan.overLimit).arg(MaxChannels);
    // For example, 40 channels from 55 sources with 2 skipped, 0 over the limit and 3 already
    // listed give "took 40 channels with 55 sources; skipped 2 entries without a URL; 0 channels
    // did not fit under the catalogue's <MaxChannels>; 3 already in the list".
    if (plan.alreadyListed > 0)
        parts << QStringLiteral("%1 already in the list").arg(plan.alreadyListed);
    if (plan.sourcesLeftOut > 0)
        parts << QStringLiteral("%1 sources a record cannot hold left out").arg(plan.sourcesLeftOut);
    if (plan.channelsLeftOut > 0)
        parts << QStringLiteral("%1 channels left without a source").arg(plan.channelsLeftOut);
    if (plan.namesChanged > 0)
        parts << QStringLiteral("%1 names with characters GBK lacks shown with '?'").arg(plan.namesChanged);
    return parts.join(QStringLiteral("; "));
}

int importPlaylist(const QString &source, const QString &into)
{
    PlaylistBytes loaded;
    // Standard input is read directly, leaving loaded.location at its default, while files and
    // URLs go through loadPlaylist with bounded fetching.
    if (source == QLatin1StringView("-")) {
        QString error;
        const auto bytes = readInput(source, &error);
        if (!bytes)
            return fail(ExitBadInput, error);
        loaded.bytes = *bytes;
    } else {
        HttpUrlFetcher fetcher(playlistFetchLimits());
        loaded = loadPlaylist(source, fetcher);
        if (!loaded.ok())
            return fail(ExitBadInput, loaded.error);
    }
    // Parsing is the same for both sources; only the bytes and location differ.
    const M3uRead read = readM3uPlaylist(loaded.bytes, loaded.location);
    if (!read.ok())
        return fail(ExitBadInput, QStringLiteral("%1: %2").arg(source, read.error));

    if (into.isEmpty()) {
        // Without --into, planImport gets an empty second argument and UTF-8, since the records go
        // to standard output rather than into a list file with its own encoding.
        const ImportPlan plan = planImport(read.playlist, {}, PlainListEncoding::Utf8);
        QByteArray records;
        for (const PlainListChannel &channel : plan.channels)
            records += plainListRecord(channel).toUtf8();
        // Records go to standard output and the report goes to standard error, so redirecting the
        // records leaves the report visible.
        std::fwrite(records.constData(), 1, size_t(records.size()), stdout);
        if (std::fflush(stdout) != 0)
            return fail(ExitBadInput, QStringLiteral("cannot write standard output"));
        printError(importReport(plan));
        return 0;
    }

    // With --into, prepareImport plans against the named list and commitImport writes it. A
    // warning does not stop the import, but an error from either step does.
    const PreparedImport prepared = prepareImport(into, read.playlist);
    if (!prepared.ok())
        return fail(ExitBadInput, prepared.error);
    if (!prepared.warning.isEmpty())
        printError(QStringLiteral("warning: ") + prepared.warning);
    if (const QString error = commitImport(prepared); !error.isEmpty())
        return fail(ExitBadInput, error);
    printError(importReport(prepared.plan));
    return 0;
}

// The folder export reads when none is named: the current one when it holds
// a list (a list maker's folder), otherwise the player's own, as its start-up
// finds it (beside the program, or the per-user data folder).
QString defaultExportFolder()
{
    const QDir current = QDir::current();
    // The current folder wins when it holds either the plain or the scrambled list file.
    if (current.exists(QLatin1StringView(PlainListFileName)) || current.exists(QLatin1StringView(ScrambledListFileName)))
        return current.absolutePath();
    // Otherwise the player's own folder is used, as programDirectory finds it.
    return programDirectory();
}

int exportPlaylist(const QString &folder, const QString &outputPath)
{
    // The folder is made absolute, so the error message and the M3U writer both receive a full
    // path even for a relative --dir.
    const QString directory = QDir(folder).absolutePath();
    const ChannelLists lists = readChannelLists(directory);
    // Unusable lists mean the start-up would build no channel, so exporting fails instead of
    // writing an empty playlist.
    if (!lists.usable)
        return fail(ExitBadInput, QStringLiteral("%1 in %2 is no usable channel list, so the start-up builds no channel")
                                      .arg(QLatin1StringView(ScrambledListFileName), directory));
    // Channels are parsed from the lists' record text, and the folder is passed along to the M3U
    // writer.
    const QByteArray m3u = writeM3uPlaylist(parseChannels(lists.recordText), directory);
    // An empty path or "-" writes to standard output, and a failed flush is reported as
    // ExitBadInput.
    if (outputPath.isEmpty() || outputPath == QLatin1StringView("-")) {
        std::fwrite(m3u.constData(), 1, size_t(m3u.size()), stdout);
        return std::fflush(stdout) == 0 ? 0 : fail(ExitBadInput, QStringLiteral("cannot write standard output"));
    }
    // The playlist replaces the target in one step, or the target is left untouched.
    QSaveFile out(outputPath);
    if (!out.open(QIODevice::WriteOnly) || out.write(m3u) != m3u.size() || !out.commit())
        return fail(ExitBadInput, QStringLiteral("cannot write %1: %2").arg(outputPath, out.errorString()));
    return 0;
}

int encode(const QString &recordsPath, const ScrambledList &trailer, const QString &outputPath)
{
    QString error;
    const auto bytes = readInput(recordsPath, &error);
    if (!bytes)
        return fail(ExitBadInput, error);
    // A stateless decoder sets hasError on any invalid UTF-8 sequence, so a mis-encoded records
    // file is rejected instead of being encoded with replacement characters.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = utf8(*bytes);
    if (utf8.hasError())
        return fail(ExitBadInput, QStringLiteral("%1 is not UTF-8 text").arg(recordsPath));
    // recordTextFromLines turns the lines into record text and reports the first problem it finds
    // in error.
    const listtool::RecordText records = listtool::recordTextFromLines(text);
    if (!records.error.isEmpty())
        return fail(ExitBadInput, QStringLiteral("%1: %2").arg(recordsPath, records.error));

    // The trailer fields come only from the command-line options; the records file supplies just
    // the record text.
    ScrambledList list = trailer;
    list.recordText = records.text;
    // Writing can still fail after the records parsed, and its error is reported after "cannot
    // encode: ".
    const ScrambledListWrite written = writeScrambledList(list);
    if (!written.ok())
        return fail(ExitBadInput, QStringLiteral("cannot encode: ") + written.error);

    // An empty path or "-" sends the encoded bytes to standard output.
    if (outputPath.isEmpty() || outputPath == QLatin1StringView("-")) {
        std::fwrite(written.bytes.constData(), 1, size_t(written.bytes.size()), stdout);
        return 0;
    }
    // Written whole or not at all, so a failed run never leaves half a list.
    QSaveFile out(outputPath);
    if (!out.open(QIODevice::WriteOnly) || out.write(written.bytes) != written.bytes.size()
        || !out.commit())
        return fail(ExitBadInput, QStringLiteral("cannot write %1: %2").arg(outputPath, out.errorString()));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    // QCoreApplication must exist before the parser reads app.arguments().
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Reads and writes Kestova channel-list files."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("command"),
                                 QStringLiteral("decode, encode, plain, publish, import, export, inspect; "
                                                "subscribe, subscriptions, rename, refresh, unsubscribe"));
    parser.addPositionalArgument(QStringLiteral("file"),
                                 QStringLiteral("decode, publish: a tv.zqv; plain: an av.txt; encode: a records file "
                                                "(name|sources|flags per line, UTF-8; - or none for stdin); "
                                                "import, inspect, subscribe: an M3U playlist, a file or an http(s) "
                                                "URL (- for stdin but to subscribe); rename, refresh, unsubscribe: "
                                                "a subscription's id, name or origin"));
    const QCommandLineOption version(QStringLiteral("version"), QStringLiteral("encode: the list version tag."),
                                     QStringLiteral("tag"));
    const QCommandLineOption site(QStringLiteral("site"), QStringLiteral("encode: the site address."),
                                  QStringLiteral("url"));
    const QCommandLineOption update(QStringLiteral("update"), QStringLiteral("encode: the update address."),
                                    QStringLiteral("url"));
    const QCommandLineOption reserved4(QStringLiteral("reserved4"), QStringLiteral("encode: reserved field 4."),
                                       QStringLiteral("text"));
    const QCommandLineOption reserved5(QStringLiteral("reserved5"), QStringLiteral("encode: reserved field 5."),
                                       QStringLiteral("text"));
    const QCommandLineOption output({QStringLiteral("o"), QStringLiteral("output")},
                                    QStringLiteral("encode: the tv.zqv to write; export: the playlist to write "
                                                   "(stdout when absent)."),
                                    QStringLiteral("file"));
    const QCommandLineOption note(QStringLiteral("note"),
                                  QStringLiteral("publish: have the update open the notice window."));
    const QCommandLineOption into(QStringLiteral("into"),
                                  QStringLiteral("import: the plain list (av.txt) to append the channels to, "
                                                 "replaced in one step in its own encoding (stdout when absent)."),
                                  QStringLiteral("file"));
    const QCommandLineOption m3u(QStringLiteral("m3u"), QStringLiteral("export: as an extended M3U (the default)."));
    const QCommandLineOption dir(QStringLiteral("dir"),
                                 QStringLiteral("export: the folder holding av.txt and tv.zqv (when absent: the "
                                                "current one if it holds a list, else the player's own)."),
                                 QStringLiteral("folder"));
    const QCommandLineOption subscription(QStringLiteral("subscription"),
                                          QStringLiteral("export: the subscription (id, name or origin) to write "
                                                         "instead of the folder's lists."),
                                          QStringLiteral("which"));
    const QCommandLineOption name(QStringLiteral("name"),
                                  QStringLiteral("subscribe: the subscription's name (the file's or URL's when "
                                                 "absent)."),
                                  QStringLiteral("name"));
    // Every option is registered for every command, so an option a command does not use, such as
    // --name with decode, is accepted and ignored.
    parser.addOptions({version, site, update, reserved4, reserved5, output, note, into, m3u, dir, subscription, name});
    // parse is used rather than process so that an unknown option ends with the tool's own usage
    // status of 2 and its one-line error format.
    if (!parser.parse(app.arguments()))
        return fail(ExitUsage, parser.errorText());
    // Help text goes to standard output with status 0.
    if (parser.isSet(QStringLiteral("help"))) {
        printLine(parser.helpText());
        return 0;
    }

    const QStringList args = parser.positionalArguments();
    // value(0) yields an empty string when no positional argument was given, which falls through
    // to the "no command" error at the end.
    const QString command = args.value(0);
    if (command == QLatin1StringView("decode") || command == QLatin1StringView("plain")) {
        // args still holds the command itself, so a size of 2 means exactly one file.
        if (args.size() != 2)
            return fail(ExitUsage, QStringLiteral("usage: kestova-list %1 <file>").arg(command));
        return command == QLatin1StringView("decode") ? decode(args[1]) : plain(args[1]);
    }
    if (command == QLatin1StringView("publish")) {
        if (args.size() != 2)
            return fail(ExitUsage, QStringLiteral("usage: kestova-list publish <tv.zqv> [--note]"));
        return publish(args[1], parser.isSet(note));
    }
    if (command == QLatin1StringView("import")) {
        if (args.size() != 2)
            return fail(ExitUsage, QStringLiteral("usage: kestova-list import <playlist|URL> [--into <av.txt>]"));
        return importPlaylist(args[1], parser.value(into));
    }
    // The subscription form of export is tested before the folder form. --dir is rejected with it
    // because the two name different sources.
    if (command == QLatin1StringView("export") && parser.isSet(subscription)) {
        if (args.size() != 1 || parser.isSet(dir))
            return fail(ExitUsage, QStringLiteral("usage: kestova-list export [--m3u] --subscription <which> [-o <file>]"));
        return exportSubscription(parser.value(subscription), parser.value(output));
    }
    if (command == QLatin1StringView("export")) {
        if (args.size() != 1)
            return fail(ExitUsage, QStringLiteral("usage: kestova-list export [--m3u] [--dir <folder>] [-o <file>]"));
        // When --dir is absent or empty, the folder comes from defaultExportFolder.
        return exportPlaylist(parser.value(dir).isEmpty() ? defaultExportFolder() : parser.value(dir),
                              parser.value(output));
    }
    if (command == QLatin1StringView("inspect")) {
        if (args.size() != 2)
            return fail(ExitUsage, QStringLiteral("usage: kestova-list inspect <playlist|URL>"));
        return inspectPlaylist(args[1]);
    }
    if (command == QLatin1StringView("subscribe")) {
        if (args.size() != 2)
            return fail(ExitUsage, QStringLiteral("usage: kestova-list subscribe <playlist|URL> [--name <name>]"));
        return subscribe(args[1], parser.value(name));
    }
    if (command == QLatin1StringView("subscriptions")) {
        if (args.size() != 1)
            return fail(ExitUsage, QStringLiteral("usage: kestova-list subscriptions"));
        return listSubscriptions();
    }
    if (command == QLatin1StringView("rename")) {
        if (args.size() != 3)
            return fail(ExitUsage, QStringLiteral("usage: kestova-list rename <which> <name>"));
        return renameSubscription(args[1], args[2]);
    }
    if (command == QLatin1StringView("refresh")) {
        // refresh takes zero or one argument. value(1) returns an empty string when none is given,
        // which refreshSubscriptions treats as every subscription.
        if (args.size() > 2)
            return fail(ExitUsage, QStringLiteral("usage: kestova-list refresh [<which>]"));
        return refreshSubscriptions(args.value(1));
    }
    if (command == QLatin1StringView("unsubscribe")) {
        if (args.size() != 2)
            return fail(ExitUsage, QStringLiteral("usage: kestova-list unsubscribe <which>"));
        return unsubscribe(args[1]);
    }
    if (command == QLatin1StringView("encode")) {
        // The records file is optional, and encode falls back to "-", meaning standard input.
        if (args.size() > 2)
            return fail(ExitUsage, QStringLiteral("usage: kestova-list encode [options] [<records.txt>|-]"));
        ScrambledList trailer;
        // Options that were not given produce empty strings, so each unset field is written empty.
        trailer.F1 = parser.value(version);
        trailer.F2 = parser.value(site);
        trailer.F3 = parser.value(update);
        trailer.F4 = parser.value(reserved4);
        trailer.F5 = parser.value(reserved5);
        return encode(args.value(1, QStringLiteral("-")), trailer, parser.value(output));
    }
    // An empty command and an unknown command get different messages, but both exit with the usage
    // status.
    return fail(ExitUsage, command.isEmpty()
                               ? QStringLiteral("no command; use decode, encode, plain, publish, import, export, "
                                                "inspect or subscribe (--help)")
                               : QStringLiteral("unknown command %1; use decode, encode, plain, publish, import, "
                                                "export, inspect, subscribe, subscriptions, rename, refresh or "
                                                "unsubscribe")
                                     .arg(command));
}
