/*
 * Implements kestova-list's input and output: prefixed one-line messages on standard error, UTF-8
 * lines on standard output, whole-file reads from a path or standard input, and writes that
 * replace a file in one step. Failure paths return the tool's exit status, so callers can simply
 * return fail(...).
 */
#include "ToolIo.h"

#include <QFile>
#include <QSaveFile>

#include <cstdio>

namespace kestova::listtool {

void printError(const QString &message)
{
    std::fprintf(stderr, "kestova-list: %s\n", message.toUtf8().constData());
}

int fail(int status, const QString &message)
{
    printError(message);
    return status;
}

void printLine(const QString &line)
{
    const QByteArray utf8 = line.toUtf8() + '\n';
    std::fwrite(utf8.constData(), 1, size_t(utf8.size()), stdout);
}

std::optional<QByteArray> readInput(const QString &path, QString *error)
{
    QFile file;
    // "-" wraps the already-open standard input in a QFile; any other path is opened by name.
    const bool opened = path == QLatin1StringView("-")
        ? file.open(stdin, QIODevice::ReadOnly)
        : (file.setFileName(path), file.open(QIODevice::ReadOnly));
    if (!opened) {
        *error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    QByteArray bytes = file.readAll();
    // A successful open does not guarantee a complete read, so readAll's outcome is checked
    // separately.
    if (file.error() != QFileDevice::NoError) {
        *error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    return bytes;
}

int writeOutput(const QByteArray &bytes, const QString &path)
{
    if (path.isEmpty() || path == QLatin1StringView("-")) {
        std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
        return std::fflush(stdout) == 0 ? 0 : fail(ExitBadInput, QStringLiteral("cannot write standard output"));
    }
    // QSaveFile writes to a temporary file and commit replaces the target, so a failed write
    // leaves any existing file as it was.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
        return fail(ExitBadInput, QStringLiteral("cannot write %1: %2").arg(path, out.errorString()));
    return 0;
}

} // namespace kestova::listtool
