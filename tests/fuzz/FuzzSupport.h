// What every fuzz target shares: the input as bytes, a check that stops the
// run like a crash (libFuzzer then keeps the input), and the one Qt
// application object of the process.
#pragma once

#include <QByteArrayView>
#include <QApplication>
#include <QCoreApplication>
#include <QString>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// A property every input must keep.
#define FUZZ_EXPECT(condition)                                                                     \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "%s:%d: expected: %s\n", __FILE__, __LINE__, #condition);         \
            std::abort();                                                                          \
        }                                                                                          \
    } while (0)

namespace kestova::fuzz {

inline QByteArrayView bytes(const std::uint8_t *data, std::size_t size)
{
    return {reinterpret_cast<const char *>(data), qsizetype(size)};
}

// The input cut at its first NUL byte into a head and the rest, for targets
// that need two inputs (a text and a setting).
struct Split
{
    QByteArrayView head;
    QByteArrayView rest;
};
inline Split splitAtNul(QByteArrayView input)
{
    const qsizetype nul = input.indexOf('\0');
    if (nul < 0)
        return {input, {}};
    return {input.first(nul), input.sliced(nul + 1)};
}

// Qt's warnings about what the input holds are no findings, and writing them
// out would slow the run down; a fatal message still ends it.
inline void quietMessages(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "qFatal: %s\n", qPrintable(message));
        std::abort();
    }
}

// The process's application object, made once from LLVMFuzzerInitialize:
// QApplication on the offscreen platform for targets with widgets, a
// QCoreApplication otherwise. It is never destroyed: libFuzzer ends the
// process with exit(), and by the time a static's destructor ran Qt's own
// statics would be gone already.
enum class Application { Core, Widgets };
inline void startApplication(int *argc, char ***argv, Application kind)
{
    if (QCoreApplication::instance())
        return;
    qInstallMessageHandler(quietMessages);
    if (kind == Application::Widgets && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    [[maybe_unused]] static QCoreApplication *const app = kind == Application::Widgets
            ? new QApplication(*argc, *argv)
            : new QCoreApplication(*argc, *argv);
}

} // namespace kestova::fuzz
