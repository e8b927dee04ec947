// The real program started on bad files under an X server: list files that
// are huge, binary, cut short, oversized in one field, not GBK or full of
// NUL bytes, and settings files of garbage or out-of-range numbers. Each
// time the main window appears, answers pings while it stays up, ends
// cleanly when closed, and the list files in place are left as they were.
//
// The program is a copy of bin/kestova (with libquorvel.so beside it, as in
// a portable copy) in a temporary folder, which then is its program
// directory: it holds the list files and is writable. Settings and per-user
// data go to folders of the test through XDG_CONFIG_HOME and XDG_DATA_HOME.
#include "ProgramWindowProbe.h"

#include "catalogue/ChannelListFormat.h"
#include "platform/TextCodec.h"

#include "support/RandomBytes.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <functional>
#include <ostream>
#include <memory>

using namespace kestova;
using kestova::test::randomBytes;
using namespace std::chrono_literals;
using kestova::test::ProgramWindowProbe;

namespace {

// The sanitizer build runs several times slower; its limits stretch alike.
#ifdef KESTOVA_SANITIZED_BUILD
constexpr int kSlowdown = 4;
#else
constexpr int kSlowdown = 1;
#endif

constexpr auto kWindowLimit = 3000ms * kSlowdown;
// Reading 100 MB is allowed more, and its time is printed.
constexpr auto kLargeFileWindowLimit = 15000ms * kSlowdown;
constexpr auto kPingLimit = 1000ms * kSlowdown;
constexpr auto kExitLimit = 10000ms * kSlowdown;

const std::string kMainWindowTitle = "Kestova";

struct Files
{
    std::optional<QByteArray> av;       // av.txt
    std::optional<QByteArray> zqv;      // tv.zqv
    std::optional<QByteArray> settings; // the settings file (Orvane/Kestova.ini, an INI file)
};

struct Case
{
    const char *name;
    std::function<Files()> files;
    bool large = false;
    const char *locale = "zh_CN.UTF-8";
    // QSettings decodes a serialized value with QDataStream, which reserves
    // a list by the count it reads: gigabytes that are never touched, or an
    // allocation that fails and that Qt gives up on. The sanitizer's
    // allocator would count that as a crash; here it fails as it does in
    // the program.
    bool hugeReservation = false;
};

void PrintTo(const Case &c, std::ostream *os)
{
    *os << c.name;
}

QByteArray gbk(const QString &text)
{
    return toGbk(text);
}

QByteArray plainChannel(const QString &name, const QString &sources, const char *media = "media")
{
    return gbk(QStringLiteral("channel_name:%1@start{%2}@end@mediatype:%3\r\n").arg(name, sources,
                                                                                  QLatin1String(media)));
}

QByteArray smallPlainList()
{
    return plainChannel(QStringLiteral("中央一台"), QStringLiteral("http://127.0.0.1:9/a.ts"))
           + plainChannel(QStringLiteral("音乐台"), QStringLiteral("rtsp://127.0.0.1:9/b.rm"), "realb");
}

QByteArray scrambled(const QString &records)
{
    const ScrambledListWrite written = writeScrambledList(
            {records, QStringLiteral("2026.12.01"), QStringLiteral("http://127.0.0.1:9"),
             QStringLiteral("http://127.0.0.1:9/tvlist.txt"), QString(), QString()});
    EXPECT_TRUE(written.ok()) << written.error.toStdString();
    return written.bytes;
}

QString records(int first, int count)
{
    QStringList list;
    for (int k = first; k < first + count; ++k)
        list << QStringLiteral("频道%1|http://127.0.0.1:9/live%1.ts@@http://127.0.0.1:9/b%1.ts|%2")
                        .arg(k)
                        .arg(k % 3 ? QStringLiteral("m") : QStringLiteral("rb"));
    return list.join(QStringLiteral("##"));
}

// Channel lines of GBK text until the file has `size` bytes.
QByteArray largePlainList(qsizetype size)
{
    QByteArray out;
    out.reserve(size + 256);
    for (int k = 1; out.size() < size; ++k)
        out += plainChannel(QStringLiteral("电视频道%1").arg(k),
                            QStringLiteral("http://127.0.0.1:9/live%1.ts +or+ http://127.0.0.1:9/b%1.ts").arg(k));
    out.truncate(size);
    return out;
}

QByteArray settings(const char *window)
{
    return QByteArray("[General]\nPath=/nowhere\n\n[Window]\n") + window;
}

const Case kCases[] = {
    {"a 100 MB av.txt", [] { return Files{largePlainList(100 * 1024 * 1024), {}, {}}; }, true},
    {"a binary tv.zqv", [] { return Files{smallPlainList(), randomBytes(1, 64 * 1024), {}}; }},
    {"a binary tv.zqv with a trailer marker",
     [] { return Files{{}, randomBytes(2, 4096) + "###a#b#c#d#e#" + randomBytes(3, 64), {}}; }},
    {"tv.zqv with ### and no trailer field", [] { return Files{smallPlainList(), "ABCDEFGH###", {}}; }},
    {"tv.zqv with ### and 1 trailer field", [] { return Files{smallPlainList(), "ABCDEFGH###v1#", {}}; }},
    {"tv.zqv with ### and 2 trailer fields", [] { return Files{smallPlainList(), "ABCDEFGH###e2#v1#", {}}; }},
    {"tv.zqv with ### and 3 trailer fields", [] { return Files{smallPlainList(), "ABCDEFGH###e3#e2#v1#", {}}; }},
    {"tv.zqv with ### and 4 trailer fields",
     [] { return Files{smallPlainList(), "ABCDEFGH###e4#e3#e2#v1#\r\n", {}}; }},
    {"5,000 records",
     [] {
         QByteArray av;
         for (int k = 1; k <= 2500; ++k)
             av += plainChannel(QStringLiteral("台%1").arg(k), QStringLiteral("http://127.0.0.1:9/%1.ts").arg(k));
         return Files{av, scrambled(records(2501, 2500)), {}};
     }},
    {"a 1 MB channel name",
     [] {
         // 频, two bytes in GBK; the expanded panel shows the channel list.
         const QString name = QString(512 * 1024, QChar(0x9891));
         return Files{plainChannel(name, QStringLiteral("http://127.0.0.1:9/a.ts")) + smallPlainList(), {},
                      settings("Width=6875\nHeight=7155\nChannel=Show\n")};
     }},
    {"a 1 MB channel name on a Taiwan system",
     [] {
         const QString name = QString(512 * 1024, QChar(0x9891));
         return Files{{}, scrambled(name + QStringLiteral("|http://127.0.0.1:9/a.ts|m##") + records(1, 3)),
                      settings("Width=6875\nHeight=7155\nChannel=Show\n")};
     },
     false, "zh_TW.UTF-8"},
    {"invalid GBK",
     [] {
         return Files{QByteArray("channel_name:\x81\x20\xff\xfe\x80@start{http://127.0.0.1:9/\xa1}@end@mediatype:media\r\n"
                                 "channel_name:\xd6@start{\x81}@end@mediatype:real\xff\r\n"),
                      QByteArray("\x81\x81\x81\xff\xff\xa1\xa1\xa1###\xff#\x81#\xfe\x7f#\x80#\xd6#"), {}};
     }},
    {"NUL bytes",
     [] {
         return Files{QByteArray("channel_name:A\0B@start{http://127.0.0.1:9/\0x.ts}@end@mediatype:media\r\n\0\0", 72),
                      QByteArray("AB\0CDEFGHIJ\0KLMN###\0#\0#\0#\0#v\0#", 31), {}};
     }},
    {"a settings file of binary garbage",
     [] { return Files{smallPlainList(), {}, randomBytes(4, 8192)}; }},
    {"a settings file with huge numbers",
     [] {
         return Files{smallPlainList(), {},
                      settings("Width=1e308\nHeight=99999999999999999999999999\nChannel=Show\n")};
     }},
    {"a settings file with the largest sizes",
     [] { return Files{smallPlainList(), {}, settings("Width=32767\nHeight=32767\nChannel=Show\n")}; }},
    {"a settings file with negative numbers",
     [] { return Files{smallPlainList(), {}, settings("Width=-32768\nHeight=-2147483648\nChannel=Hide\n")}; }},
    {"a settings file with serialized values",
     [] {
         return Files{smallPlainList(), {},
                      settings("Width=@Variant(\\0\\0\\0\\t\\xff\\xff\\xff\\xff)\n"
                               "Height=@ByteArray(\\0\\xff)\nChannel=@Variant(\\0\\0\\0\\x7f\\0\\0)\n")};
     },
     false, "zh_CN.UTF-8", true},
};

class BadFilesStartup : public ::testing::TestWithParam<Case>
{
public:
    static void SetUpTestSuite()
    {
        program = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(program->isValid());
        for (const char *file : {KESTOVA_PROGRAM, KESTOVA_QUORVEL_LIBRARY}) {
            const QString from = QString::fromLocal8Bit(file);
            const QString to = program->filePath(QFileInfo(from).fileName() == QLatin1String("kestova")
                                                         ? QStringLiteral("kestova")
                                                         : QStringLiteral("libquorvel.so"));
            ASSERT_TRUE(QFile::copy(from, to)) << from.toStdString();
        }
        // One connection for all cases: an X server without clients resets
        // itself and refuses connections meanwhile.
        if (!qEnvironmentVariableIsEmpty("DISPLAY"))
            probe = std::make_unique<ProgramWindowProbe>();
    }
    static void TearDownTestSuite()
    {
        probe.reset();
        program.reset();
    }

protected:
    static std::unique_ptr<QTemporaryDir> program;
    static std::unique_ptr<ProgramWindowProbe> probe;
};

std::unique_ptr<QTemporaryDir> BadFilesStartup::program;
std::unique_ptr<ProgramWindowProbe> BadFilesStartup::probe;

void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QByteArray fileHash(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return hash.result();
}

QString tail(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const qint64 size = file.size();
    file.seek(std::max<qint64>(0, size - 4000));
    return QString::fromLocal8Bit(file.readAll());
}

} // namespace

TEST_P(BadFilesStartup, MainWindowAppearsAnswersAndEndsCleanly)
{
    const Case &c = GetParam();
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "no X server";
    ASSERT_TRUE(probe && probe->connected());

    // The list files in the program directory.
    const QDir dir(program->path());
    const Files files = c.files();
    const QString av = dir.filePath("av.txt");
    const QString zqv = dir.filePath("tv.zqv");
    QFile::remove(av);
    QFile::remove(zqv);
    if (files.av)
        writeFile(av, *files.av);
    if (files.zqv)
        writeFile(zqv, *files.zqv);
    ASSERT_TRUE(files.av || files.zqv);
    const QByteArray avBefore = fileHash(av);
    const QByteArray zqvBefore = fileHash(zqv);

    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    if (files.settings)
        writeFile(home.filePath("config/Orvane/Kestova.ini"), *files.settings);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "xcb");
    environment.insert("XDG_CONFIG_HOME", home.filePath("config"));
    environment.insert("XDG_DATA_HOME", home.filePath("data"));
    environment.insert("XDG_CACHE_HOME", home.filePath("cache"));
    environment.insert("LANG", c.locale);
    environment.remove("LC_ALL");
    environment.remove("LC_MESSAGES");
    environment.remove("QT_LOGGING_RULES");
    if (c.hugeReservation)
        environment.insert("ASAN_OPTIONS", environment.value("ASAN_OPTIONS") + ":allocator_may_return_null=1");

    const QString log = home.filePath("output.txt");
    QProcess kestova;
    kestova.setProcessEnvironment(environment);
    kestova.setWorkingDirectory(home.path());
    kestova.setStandardOutputFile(log);
    kestova.setStandardErrorFile(log, QIODevice::Append);
    QElapsedTimer sinceStart;
    sinceStart.start();
    kestova.start(dir.filePath("kestova"), {});
    ASSERT_TRUE(kestova.waitForStarted(10000)) << kestova.errorString().toStdString();
    const auto stopOnFailure = qScopeGuard([&] {
        if (kestova.state() != QProcess::NotRunning) {
            kestova.kill();
            kestova.waitForFinished(5000);
        }
    });

    // The main window: a normal top-level window of the process, mapped.
    const auto limit = c.large ? kLargeFileWindowLimit : kWindowLimit;
    std::optional<xcb_window_t> window;
    while (!window && std::chrono::milliseconds(sinceStart.elapsed()) < limit + 5s
           && kestova.state() == QProcess::Running) {
        QThread::msleep(20);
        window = probe->mainWindow(long(kestova.processId()), kMainWindowTitle);
    }
    const auto shownAfter = std::chrono::milliseconds(sinceStart.elapsed());
    ASSERT_TRUE(window) << "no main window; the program said:\n" << tail(log).toStdString();
    EXPECT_LE(shownAfter, limit);
    std::printf("[ %-38s ] main window after %lld ms\n", c.name, static_cast<long long>(shownAfter.count()));

    // It keeps answering while it stays up.
    for (int i = 0; i < 4; ++i) {
        const auto roundTrip = probe->ping(*window, kPingLimit);
        EXPECT_TRUE(roundTrip) << "ping " << i << " unanswered";
        QThread::msleep(250);
    }

    // Closed as a window manager closes it, it ends by itself, cleanly.
    probe->requestClose(*window);
    EXPECT_TRUE(kestova.waitForFinished(int(std::chrono::milliseconds(kExitLimit).count())))
            << "still running after the close; the program said:\n" << tail(log).toStdString();
    EXPECT_EQ(kestova.exitStatus(), QProcess::NormalExit) << tail(log).toStdString();
    EXPECT_EQ(kestova.exitCode(), 0) << tail(log).toStdString();
    EXPECT_FALSE(tail(log).contains("runtime error:")) << tail(log).toStdString();

    EXPECT_EQ(fileHash(av), avBefore) << "av.txt changed";
    EXPECT_EQ(fileHash(zqv), zqvBefore) << "tv.zqv changed";
}

INSTANTIATE_TEST_SUITE_P(BadFiles, BadFilesStartup, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case> &info) {
                             QString name = QString::fromLatin1(info.param.name);
                             for (QChar &ch : name)
                                 if (!ch.isLetterOrNumber())
                                     ch = u'_';
                             return name.toStdString();
                         });
