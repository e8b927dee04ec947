// kestova-list run as a process, as a list maker would run it.
#include "catalogue/ChannelListFormat.h"
#include "catalogue/UpdateServerText.h"

#include "platform/TextCodec.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kestova;

namespace {

struct ToolRun
{
    int status = -1;
    QByteArray out;
    QByteArray err;
};

// Returns an empty ToolRun, so status -1, when the tool does not start within 10 s, does not
// finish within 30 s, or crashes. Since no test expects -1, every status check then fails.
ToolRun runTool(const QStringList &args, const QByteArray &input = {})
{
    QProcess process;
    process.start(QStringLiteral(KESTOVA_LIST_PATH), args);
    if (!process.waitForStarted(10000))
        return {};
    // The input is written before anything is read. Closing the write channel gives a tool that
    // reads standard input its end of file; without it that tool would wait until the 30 s limit.
    process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit)
        return {};
    // Both streams are collected after exit, so out and err hold everything the tool wrote.
    return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

QString u8(const char *text)
{
    // The literals in these tests are UTF-8 bytes. Decoding them here lets them compare with the
    // QStrings the library returns.
    return QString::fromUtf8(text);
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // Fails when the file cannot be opened and also on a short write, so an ASSERT on it proves
    // every byte is on disk.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // A missing or unreadable file reads as empty bytes, so a later comparison fails rather than
    // the test stopping here.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// One error line: the tool's name, the message, a single line end.
void expectOneErrorLine(const ToolRun &run, const char *mentions)
{
    EXPECT_TRUE(run.err.startsWith("kestova-list: ")) << run.err.constData();
    EXPECT_EQ(run.err.count('\n'), 1) << run.err.constData();
    // mentions is only a fragment the message must contain, so the wording around it can change
    // without breaking the tests.
    EXPECT_TRUE(run.err.contains(mentions)) << run.err.constData() << " lacks " << mentions;
}

// The input mixes a CRLF line end, an empty line and LF ends. It also has two sources joined by
// "@@", and the type codes m, rb and mf. The encoded text below shows the CR and the empty line
// dropped.
const char records[] = "中央一台|mms://live.example/1@@http://backup.example/1.asf|m\r\n"
                       "\n"
                       "音乐之声|rtsp://radio.example/a.rm|rb\n"
                       "演示|media/kestova-demo.mp4|mf\n";

} // namespace

TEST(ListTool, EncodeThenDecodeGivesBackRecordsAndFields)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString in = dir.filePath("records.txt");
    const QString zqv = dir.filePath("tv.zqv");
    ASSERT_TRUE(writeFile(in, records));

    // Every trailer option is given except --reserved5, which is why decode later prints
    // "reserved5: " with nothing after it.
    const ToolRun encoded = runTool({"encode", "--version", "2026.12.01", "--site", "http://www.kestova.example",
                                 "--update", "http://update.kestova.example/tvlist.txt", "--reserved4",
                                 u8("保留"), in, "-o", zqv});
    ASSERT_EQ(encoded.status, 0) << encoded.err.constData();
    // With -o the list goes to the file, so nothing may appear on standard output.
    EXPECT_TRUE(encoded.out.isEmpty());

    // The file is what the player reads.
    const auto list = readScrambledList(readFile(zqv));
    ASSERT_TRUE(list.has_value());
    // In the stored text the records are joined by "##", with no separator after the last. The
    // blank line and the CR are gone.
    EXPECT_EQ(list->recordText, u8("中央一台|mms://live.example/1@@http://backup.example/1.asf|m##"
                                   "音乐之声|rtsp://radio.example/a.rm|rb##演示|media/kestova-demo.mp4|mf"));
    EXPECT_EQ(list->F1, u8("2026.12.01"));
    EXPECT_EQ(list->F3, u8("http://update.kestova.example/tvlist.txt"));

    const ToolRun decoded = runTool({"decode", zqv});
    ASSERT_EQ(decoded.status, 0) << decoded.err.constData();
    // decode prints one record per line, then a "###" line. After it come the five trailer fields
    // by name, in a fixed order, each on its own line.
    EXPECT_EQ(QString::fromUtf8(decoded.out),
              u8("中央一台|mms://live.example/1@@http://backup.example/1.asf|m\n"
                 "音乐之声|rtsp://radio.example/a.rm|rb\n"
                 "演示|media/kestova-demo.mp4|mf\n"
                 "###\n"
                 "version: 2026.12.01\n"
                 "site: http://www.kestova.example\n"
                 "update: http://update.kestova.example/tvlist.txt\n"
                 "reserved4: 保留\n"
                 "reserved5: \n"));
    EXPECT_TRUE(decoded.err.isEmpty());
}

TEST(ListTool, EncodeReadsStandardInputAndWritesStandardOutput)
{
    // With no input file and no -o, encode reads the records from standard input and writes the
    // list bytes to standard output. Those bytes read back as they are.
    const ToolRun encoded = runTool({"encode", "--version", "v7"}, records);
    ASSERT_EQ(encoded.status, 0) << encoded.err.constData();
    const auto list = readScrambledList(encoded.out);
    ASSERT_TRUE(list.has_value());
    EXPECT_EQ(list->F1, u8("v7"));
    EXPECT_TRUE(list->recordText.startsWith(u8("中央一台|")));
}

TEST(ListTool, EncodeRefusesWhatTheListCannotCarry)
{
    struct Case
    {
        QByteArray records;
        QStringList options;
        const char *mentions;
    };
    // Each case must end with status 1 and one error line containing mentions. The first four
    // option values each hold a '-' or '#', which no accepted value in this file does. The record
    // cases cover lines with two fields, where the error counts lines from 1. They also cover a
    // "##" inside a record, an empty name or source, bytes that are not UTF-8, and a site that the
    // message reports against GBK.
    const Case cases[] = {
        {records, {"--site", "http://kestova-tv.example"}, "site address"},
        {records, {"--update", "http://update.example/list-2.txt"}, "update address"},
        {records, {"--reserved5", "a-b"}, "reserved field 5"},
        {records, {"--version", "v#1"}, "version tag"},
        {"'+#x|u|m\n", {}, "###"}, // scrambles to "###"
        {"name|url\n", {}, "line 1"},
        {"ok|u|m\nname|url|x\n", {}, "line 2"},
        {"a|u|m##b|v|m\n", {}, "\"##\""},
        {"|u|m\n", {}, "name"},
        {"a||m\n", {}, "source"},
        {"\xD6\xD0|u|m\n", {}, "UTF-8"}, // GBK bytes, not UTF-8
        {"a|u|m\n", {"--site", u8("\xF0\x9F\x98\x80")}, "GBK"},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString in = dir.filePath("records.txt");
    const QString zqv = dir.filePath("tv.zqv");
    for (const Case &c : cases) {
        ASSERT_TRUE(writeFile(in, c.records));
        // The target is filled beforehand, so the check at the loop's end proves a refused encode
        // neither truncates nor replaces an existing list.
        ASSERT_TRUE(writeFile(zqv, "previous list"));
        const ToolRun run = runTool(QStringList{"encode"} << c.options << QStringList{in, "-o", zqv});
        EXPECT_EQ(run.status, 1) << c.mentions;
        expectOneErrorLine(run, c.mentions);
        EXPECT_EQ(readFile(zqv), QByteArray("previous list")) << c.mentions; // left as it was
    }
}

TEST(ListTool, DecodeAndPlainFailOnUnreadableOrUnusableInput)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString noSeparator = dir.filePath("a.zqv");
    const QString fourFields = dir.filePath("b.zqv");
    // Both files are '#'-separated text shaped like a list's trailer. They differ only in the
    // separator run, and decode must report each as no usable list.
    ASSERT_TRUE(writeFile(noSeparator, "abcdefg#e5#e4#e3#e2#v1#"));
    ASSERT_TRUE(writeFile(fourFields, "abcdefg###e4#e3#e2#v1#"));
    struct Case
    {
        QStringList args;
        const char *mentions;
    };
    const Case cases[] = {
        {{"decode", dir.filePath("missing.zqv")}, "cannot read"},
        {{"decode", noSeparator}, "no usable channel list"},
        {{"decode", fourFields}, "no usable channel list"},
        {{"plain", dir.filePath("missing.txt")}, "cannot read"},
        {{"encode", dir.filePath("missing.txt")}, "cannot read"},
    };
    for (const Case &c : cases) {
        const ToolRun run = runTool(c.args);
        // Status 1 marks bad input here; the usage test below expects 2 for a wrong command line,
        // so the two stay distinct.
        EXPECT_EQ(run.status, 1) << c.args.join(' ').toStdString();
        // A failing run prints nothing on standard output, so a shell redirect never receives a
        // partial list.
        EXPECT_TRUE(run.out.isEmpty());
        expectOneErrorLine(run, c.mentions);
    }
}

TEST(ListTool, PlainPrintsTheRecordsOfAnAvTxt)
{
    struct Case
    {
        QByteArray file;
        const char *out;
    };
    // In an av.txt line the sources inside the braces are split on " +or+ ". The expected records
    // show them joined by "@@", with mediatype media becoming m and realb becoming rb.
    const QByteArray utf8 = u8("channel_name:中央一台@start{mms://a/1 +or+ mms://b/1}@end@mediatype:media\r\n"
                               "channel_name:音乐台@start{rtsp://r/a.rm}@end@mediatype:realb\r\n")
                                .toUtf8();
    // The second case is the same text converted to GBK, and it gives identical output, so plain
    // accepts both encodings. A line with text before "channel_name:" yields an empty line before
    // its record. A whitespace-only file prints nothing and still exits 0.
    const Case cases[] = {
        {utf8, "中央一台|mms://a/1@@mms://b/1|m\n音乐台|rtsp://r/a.rm|rb\n"},
        {toGbk(QString::fromUtf8(utf8)), "中央一台|mms://a/1@@mms://b/1|m\n音乐台|rtsp://r/a.rm|rb\n"},
        {"XXchannel_name:A@start{u}@end@mediatype:media", "\nA|u|m\n"},
        {" \r\n", ""},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString av = dir.filePath("av.txt");
    for (const Case &c : cases) {
        ASSERT_TRUE(writeFile(av, c.file));
        const ToolRun run = runTool({"plain", av});
        EXPECT_EQ(run.status, 0) << run.err.constData();
        EXPECT_EQ(QString::fromUtf8(run.out), u8(c.out));
    }
}

TEST(ListTool, WrongCommandLinesExitWithUsageStatus)
{
    // These cover no command, an unknown command, a missing or extra file argument, and an unknown
    // option. Each must exit 2 with a single error line.
    const QStringList cases[] = {
        {},
        {"frobnicate"},
        {"decode"},
        {"decode", "a", "b"},
        {"plain"},
        {"encode", "a", "b"},
        {"decode", "--no-such-option", "x"},
    };
    for (const QStringList &args : cases) {
        const ToolRun run = runTool(args);
        EXPECT_EQ(run.status, 2) << args.join(' ').toStdString();
        EXPECT_TRUE(run.err.startsWith("kestova-list: ")) << run.err.constData();
        EXPECT_EQ(run.err.count('\n'), 1) << run.err.constData();
    }
}

TEST(ListTool, PublishWritesTheServerTextForAList)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString in = dir.filePath("records.txt");
    const QString zqv = dir.filePath("tv.zqv");
    ASSERT_TRUE(writeFile(in, records));
    // The list is made by encode itself, so publish is tested on exactly what a list maker would
    // produce.
    ASSERT_EQ(runTool({"encode", "--version", "2026.12.01", "--update", "http://127.0.0.1:8080/tvlist.txt", in,
                       "-o", zqv})
                  .status,
              0);
    const QByteArray file = readFile(zqv);

    const ToolRun plain = runTool({"publish", zqv});
    ASSERT_EQ(plain.status, 0) << plain.err.constData();
    EXPECT_TRUE(plain.err.isEmpty());
    // The server text is "###", the version, "#" and CRLF, then "%%%" followed by the list file's
    // bytes unchanged, then a final CRLF.
    EXPECT_EQ(plain.out, "###2026.12.01#\r\n%%%" + file + "\r\n");
    const ToolRun noted = runTool({"publish", zqv, "--note"});
    ASSERT_EQ(noted.status, 0) << noted.err.constData();
    // --note inserts a "#note#" line between the version line and the list.
    EXPECT_EQ(noted.out, "###2026.12.01#\r\n#note#\r\n%%%" + file + "\r\n");

    // What the update reads from it: a version record naming this list, the
    // notice only when asked, and the file itself as the new list.
    for (const ToolRun &run : {plain, noted}) {
        // UpdateServerText reads the text as the update would. Each output must carry a version
        // record matching only this list's version, and must give back the file byte for byte.
        const UpdateServerText served(run.out);
        EXPECT_TRUE(served.hasVersionRecord());
        EXPECT_TRUE(served.listsVersion("2026.12.01"));
        EXPECT_FALSE(served.listsVersion("2026.11.01"));
        EXPECT_EQ(served.newList(), file);
    }
    EXPECT_FALSE(UpdateServerText(plain.out).asksForNotice());
    EXPECT_TRUE(UpdateServerText(noted.out).asksForNotice());

    // A file the update wrote (with its line break) publishes the same text.
    ASSERT_TRUE(writeFile(zqv, file + "\r\n"));
    EXPECT_EQ(runTool({"publish", zqv}).out, plain.out);
}

TEST(ListTool, PublishRefusesAListTheUpdateWouldMisread)
{
    // Lists as the encoder would write them, but with texts the update
    // reacts to; the checks of encode do not stop these.
    const auto list = [](const char *records, const char *version, const char *reserved = "") {
        ScrambledList l;
        l.recordText = QString::fromUtf8(records);
        l.F1 = QString::fromUtf8(version);
        l.F5 = QString::fromUtf8(reserved);
        return writeScrambledList(l);
    };
    struct Case
    {
        QByteArray file;
        const char *mentions;
    };
    // A field's characters are stored shifted by ten: "///" becomes "%%%".
    const ScrambledListWrite percentField = list("a|u|m", "v1", "a///b");
    const ScrambledListWrite percentTag = list("a|u|m", "v%%%1");
    // Both writes must succeed, so a refusal below can only come from publish.
    ASSERT_TRUE(percentField.ok() && percentTag.ok());
    // The field's shifted bytes contain "%%%", the same marker the server text puts in front of
    // the list.
    ASSERT_TRUE(percentField.bytes.contains("%%%"));
    // A server-side edit that put a notice marker into the trailer.
    QByteArray noticeFile = list("a|u|m", "v1").bytes;
    // QByteArray::replace changes every "###" in the file, not only the first.
    noticeFile.replace("###", "###note#");
    // The edited file still reads as a list, so only publish's own check can refuse it.
    ASSERT_TRUE(readScrambledList(noticeFile).has_value());
    // Each case must end with status 1, empty standard output and one error line. The cases are a
    // file that is not a usable list, including an empty one, a list with an empty version tag,
    // "%%%" in a field or in the tag, and a "#note#" in the file.
    const Case cases[] = {
        {"abcdefg#e5#e4#e3#e2#v1#", "not a usable channel list"},
        {"abcdefg###e4#e3#e2#v1#", "not a usable channel list"},
        {"", "not a usable channel list"},
        {list("a|u|m", "").bytes, "no version tag"},
        {percentField.bytes, "\"%%%\""},
        {percentTag.bytes, "\"%%%\""},
        {noticeFile, "\"#note#\""},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString zqv = dir.filePath("tv.zqv");
    for (const Case &c : cases) {
        ASSERT_TRUE(writeFile(zqv, c.file));
        const ToolRun run = runTool({"publish", zqv});
        EXPECT_EQ(run.status, 1) << c.mentions;
        EXPECT_TRUE(run.out.isEmpty()) << c.mentions;
        expectOneErrorLine(run, c.mentions);
    }
    const ToolRun missing = runTool({"publish", dir.filePath("missing.zqv")});
    EXPECT_EQ(missing.status, 1);
    expectOneErrorLine(missing, "cannot read");
    // Publishing with no file or with two files is a usage error, status 2, and the single line
    // shows publish's own usage.
    for (const QStringList &args : {QStringList{"publish"}, QStringList{"publish", zqv, zqv}}) {
        const ToolRun run = runTool(args);
        EXPECT_EQ(run.status, 2) << args.join(' ').toStdString();
        expectOneErrorLine(run, "usage: kestova-list publish");
    }
}
