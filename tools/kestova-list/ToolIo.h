#pragma once

// What kestova-list reads and writes: files or standard input in, text on
// standard output, one line per error, warning or report on standard error,
// and its exit statuses.

#include <QByteArray>
#include <QString>

#include <optional>

namespace kestova::listtool {

inline constexpr int ExitBadInput = 1; // unreadable or unusable input
inline constexpr int ExitUsage = 2;    // a wrong command line

// "kestova-list: <message>" on stderr.
void printError(const QString &message);
// printError, then the status.
int fail(int status, const QString &message);
// A UTF-8 line on stdout.
void printLine(const QString &line);
// The whole file, or nothing with the reason in *error. "-" is standard
// input.
std::optional<QByteArray> readInput(const QString &path, QString *error);
// Bytes to a file, written whole or not at all, or to stdout for "-" or no
// path. Returns 0 or the failure's status after saying why.
int writeOutput(const QByteArray &bytes, const QString &path);

} // namespace kestova::listtool
