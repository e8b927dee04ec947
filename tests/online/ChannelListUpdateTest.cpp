// The channel-list update against a local server, with the program
// directory in a temporary folder and the panel recorded.
#include "UpdateTestSupport.h"

#include "catalogue/UpdateServerText.h"
#include "online/UpdateTexts.h"
#include "platform/GB2BIG5.h"
#include "platform/SystemLocale.h"

#include "support/ReadOnlyFolder.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QTimer>

using namespace kestova;
using namespace kestova::test;
using Outcome = ChannelListUpdate::Outcome;

namespace {

const QString NewRecords = u8("新闻台|mms://news/1@@http://news/1b.asf|m##电影台|rtsp://film/a.rm|rbf");

// Builds a whole list file that carries NewRecords, the tag "v3" and the rig's own address. After
// a rebuild the catalogue therefore keeps asking the same local server, as checked further down.
QByteArray newList(const UpdateRig &rig)
{
    return listFile(NewRecords, "v3", rig.address);
}

// The four entries the panel logs when its default status lines are put back, from line1 to line4
// in order. Updates that succeed, lists already current, and cancels all end with them.
QStringList defaultLineLog()
{
    QStringList log;
    for (int i = 0; i < 4; ++i)
        log << QStringLiteral("line%1=%2").arg(i + 1).arg(updatetexts::DefaultLines[std::size_t(i)]);
    return log;
}

const std::array<QString, 4> FailureLines = {u8("-->开始连接升级文件"), u8("-->连接失败，无法升级！"),
                                             u8("-->请点击取消升级退出。"), QString()};

} // namespace

// The first of two requests to /tvlist.txt fetches the version record. The second fetches the list
// that is written.
TEST(ChannelListUpdate, ANewerListReplacesTheFileAndTheCatalogueIsRebuilt)
{
    UpdateRig rig;
    const QByteArray list = newList(rig);
    // A version record, a line break, the "%%%" marker, then the list with its own trailing line
    // break.
    rig.serve("###v3#\r\n%%%" + list + "\r\n");
    rig.update->openPanel();

    EXPECT_EQ(rig.start(), Outcome::Updated);
    // The file holds the cut list and a line break, nothing else.
    EXPECT_EQ(readBytes(rig.listPath()), list + "\r\n");
    // Only the two list files remain in the program directory: no temporary or spare copy is left
    // behind.
    EXPECT_EQ(QDir(rig.programDir).entryList(QDir::Files), (QStringList{"av.txt", "tv.zqv"}));
    // Both downloads went to the server.
    EXPECT_EQ(rig.server.requestsFor("/tvlist.txt"), 2);

    // The order in which the update drives the panel. The success message comes first, then the
    // panel is hidden and the default lines are put back. The catalogue is rebuilt only after all
    // of that.
    const QStringList expected = QStringList{
        "panel shown",
        "scroll reset",
        u8("line1=-->开始连接升级文件"),
        "line2=",
        "line3=",
        "line4=",
        "busy",
        "idle",
        u8("line2=-->正在获取版本信息"),
        u8("line3=-->正在接收升级数据"),
        u8("line4=-->文件更新完毕，升级成功"),
        u8("message 节目单升级成功，点击确定后刷新列表"),
        "panel hidden",
    } + defaultLineLog() + QStringList{"rebuild"};
    EXPECT_EQ(rig.view.log, expected);

    // The rebuild reads the new file the way the start-up does: the plain
    // list first, then the new channels; the new version and addresses.
    EXPECT_EQ(rig.catalogue.programDirectory(), rig.programDir);
    EXPECT_TRUE(rig.catalogue.usable());
    EXPECT_EQ(rig.records(), u8("Mine|http://own/1|m##") + NewRecords);
    EXPECT_EQ(rig.catalogue.versionTag(), "v3");
    EXPECT_EQ(rig.catalogue.listSettings().UpdateAddress, rig.address);
    // Once start() has returned, the update no longer counts as running.
    EXPECT_FALSE(rig.update->isRunning());
}

// Whatever text comes before or after the list, the file must end up as the list plus one "\r\n".
TEST(ChannelListUpdate, TheListIsCutAfterTheLastNewListMarkerUpToTheLastHash)
{
    // notice says whether a "#note#" record should make the panel log "notice".
    // listEndsInLineBreak makes the served list already carry "\r\n".
    struct Case
    {
        const char *what;
        QByteArray before; // the text before the list
        QByteArray after;  // the text after it
        bool notice;
        bool listEndsInLineBreak;
    };
    // Two cases need a closer look. In "junk", the tail "\r\n<!-- served -->" holds no '#', so the
    // cut still ends at the list's own last '#'. In "###v3#%%%old%%%", the cut begins after the
    // second marker, so "old" is dropped.
    const Case cases[] = {
        {"a version record, then the list", "###v3#\r\n%%%", "", false, false},
        {"a trailing line break after the list", "###v3#\r\n%%%", "\r\n", false, false},
        {"junk after the last '#' is not kept", "###v3#%%%", "\r\n<!-- served -->", false, false},
        {"the notice marker", "###v3#\r\n#note#\r\n%%%", "\r\n", true, false},
        {"only the last \"%%%\" counts", "###v3#%%%old%%%", "", false, false},
        {"a list file that already ends in a line break", "###v3#%%%", "", false, true},
    };
    for (const Case &c : cases) {
        UpdateRig rig;
        QByteArray list = newList(rig);
        // The expected file bytes. They stay the same even when the served list ends in a line
        // break, because that break falls after the last '#'.
        const QByteArray written = list + "\r\n";
        if (c.listEndsInLineBreak)
            list += "\r\n"; // the cut ends at its last '#' all the same
        // The same before/list/after text is served for this rig's downloads.
        rig.serve(c.before + list + c.after);
        EXPECT_EQ(rig.start(), Outcome::Updated) << c.what;
        EXPECT_EQ(readBytes(rig.listPath()), written) << c.what;
        // QStringList::contains matches whole entries, so this looks for an entry that is exactly
        // "notice".
        EXPECT_EQ(rig.view.log.contains("notice"), c.notice) << c.what;
        EXPECT_EQ(rig.records(), u8("Mine|http://own/1|m##") + NewRecords) << c.what;
    }
}

// The cut from the first answer would land in the wrong place in the second, because its version
// part is longer. The file still equals list + "\r\n", so each cut must come from its own text.
TEST(ChannelListUpdate, TheSecondAnswerIsCutAtItsOwnMarker)
{
    // The two answers differ before the list: the cut follows the text it
    // is made from.
    UpdateRig rig;
    const QByteArray list = newList(rig);
    // serveInTurn gives the first answer to the first request and the second answer to the next
    // request.
    rig.server.serveInTurn("/tvlist.txt", {HttpAnswer::text("###v3#%%%" + list),
                                           HttpAnswer::text("###v3#\r\nserved at 12:00:01\r\n%%%" + list)});
    EXPECT_EQ(rig.start(), Outcome::Updated);
    EXPECT_EQ(readBytes(rig.listPath()), list + "\r\n");
}

// ModeRecorder sits between the update and the rig's fetcher. It notes the WhileFetching mode of
// every blocking fetch() call, while fetchLater and abortAll are passed on without being recorded.
TEST(ChannelListUpdate, OnlyTheSecondDownloadHoldsUserInputBack)
{
    // Passes every fetch on to the real one and notes how it waits.
    struct ModeRecorder final : UrlFetcher
    {
        // Only a reference to the real fetcher is kept. rig is declared before the recorder, so
        // rig.fetcher outlives it.
        explicit ModeRecorder(UrlFetcher &real) : real(real) {}
        UrlBody fetch(const QString &url, WhileFetching whileFetching) override
        {
            modes.push_back(whileFetching);
            return real.fetch(url, whileFetching);
        }
        void fetchLater(const QString &url, QObject *context, std::function<void(UrlBody)> done) override
        {
            real.fetchLater(url, context, std::move(done));
        }
        void abortAll() override { real.abortAll(); }
        UrlFetcher &real;
        std::vector<WhileFetching> modes;
    };
    UpdateRig rig;
    rig.serve("###v3#%%%" + newList(rig));
    ModeRecorder recorder(rig.fetcher);
    // A second update, built on the recorder instead of rig.fetcher. It shares the rig's view and
    // catalogue, and rig.update is not used.
    ChannelListUpdate update(rig.view, recorder, LocaleRule{LocaleChinesePrc, {}},
                             rig.catalogue);
    EXPECT_EQ(update.start(), Outcome::Updated);
    // Exactly two blocking fetches take place: the version fetch keeps processing all events, and
    // the list fetch holds user input back.
    EXPECT_EQ(recorder.modes, (std::vector{WhileFetching::ProcessAllEvents, WhileFetching::HoldUserInput}));
    // The window shows it is busy exactly around the second one.
    EXPECT_EQ(rig.view.log.filter(QRegularExpression("^(busy|idle|line1=-->.*)$")),
              (QStringList{u8("line1=-->开始连接升级文件"), "busy", "idle"}));
}

// The "#note#" record in the first answer makes the update log "notice". That entry must sit
// between the version-info line and the receiving-data line, so the notice opens after the first
// download and before the second.
TEST(ChannelListUpdate, TheNoticeOpensBeforeTheListIsReceived)
{
    UpdateRig rig;
    rig.serve("###v3#\r\n#note#\r\n%%%" + newList(rig));
    EXPECT_EQ(rig.start(), Outcome::Updated);
    // indexOf returns -1 when the entry is missing. The ASSERT stops the test before at(notice -
    // 1) could read outside the list.
    const auto notice = rig.view.log.indexOf("notice");
    ASSERT_GE(notice, 0);
    EXPECT_EQ(rig.view.log.at(notice - 1), u8("line2=-->正在获取版本信息"));
    EXPECT_EQ(rig.view.log.at(notice + 1), u8("line3=-->正在接收升级数据"));
}

// None of these answers holds a version record. Each one ends with the up-to-date message and
// makes no second request.
TEST(ChannelListUpdate, AnAnswerWithoutVersionRecordSaysTheListIsUpToDate)
{
    // The last text has "##" and "#v9#" but never three '#' in a row, so no version record is
    // found in it.
    for (const QByteArray &text : {QByteArray(), QByteArray(300, ' '), QByteArray("no update today ## #v9#")}) {
        UpdateRig rig;
        rig.serve(text);
        rig.update->openPanel();
        EXPECT_EQ(rig.start(), Outcome::NoVersionRecord) << text.constData();
        EXPECT_EQ(rig.view.log,
                  (QStringList{"panel shown", u8("message 目前您的节目单已经是最新版本，无须升级！"), "panel hidden"}));
        EXPECT_TRUE(rig.listUnchanged());
        // Nothing more was asked of the server.
        EXPECT_EQ(rig.server.requestsFor("/tvlist.txt"), 1);
    }
}

// The rig's own list is tagged "v2", as the "###v2#" answer in the other-locales test shows. That
// tag is found as a whole field among v1#v2#v3#, so the update stops at Current.
TEST(ChannelListUpdate, TheLoadedVersionListedByTheServerIsCurrent)
{
    UpdateRig rig;
    // The server's text lists v1, v2 and v3 as current and offers a list.
    rig.serve("###v1#v2#v3#\r\n%%%" + newList(rig));
    rig.update->openPanel();
    EXPECT_EQ(rig.start(), Outcome::Current);
    EXPECT_TRUE(rig.listUnchanged());
    // The log stops at the version-info line and has no receiving line. Here the message comes
    // before the default lines and "panel hidden", unlike the Updated order.
    const QStringList expected = QStringList{"panel shown",
                                             "scroll reset",
                                             u8("line1=-->开始连接升级文件"),
                                             "line2=",
                                             "line3=",
                                             "line4=",
                                             "busy",
                                             "idle",
                                             u8("line2=-->正在获取版本信息"),
                                             u8("message 目前您的节目单已经是最新版本，无须升级！")}
        + defaultLineLog() + QStringList{"panel hidden"};
    EXPECT_EQ(rig.view.log, expected);
    EXPECT_FALSE(rig.view.panelVisible);
}

// listsVersion matches the tag only as a complete field between '#' signs. For example, "v22" and
// "xv2" both contain "v2", yet neither counts.
TEST(ChannelListUpdate, TheVersionIsFoundOnlyAsAWholeField)
{
    struct Case
    {
        QString tag;
        QByteArray text;
        bool current;
    };
    // The Chinese tag is given as a QString, while the server text carries its GBK bytes. The
    // match still succeeds across the two encodings.
    const Case cases[] = {
        {"v2", "###v2#", true},
        {"v2", "###v22#", false},
        {"v2", "###xv2#", false},
        {"2026.12.01", "###2026.12.01#", true},
        {u8("第二版"), "###" + toGbk(u8("第二版")) + "#", true},
        // An empty tag names no edition: "##" in every answer does not
        // make any list current.
        {"", "###v3#", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(UpdateServerText(c.text).listsVersion(c.tag), c.current) << c.text.constData();

    // A rig with an empty version tag: "###v3#" cannot name it as current, so the list is
    // downloaded and written.
    UpdateRig rig;
    rig.setVersion({});
    rig.serve("###v3#%%%" + newList(rig));
    EXPECT_EQ(rig.start(), Outcome::Updated);
}

// What is wrong with the answer decides the outcome. A bad first answer gives NoUsableList. A bad
// second answer gives DownloadFailed. An error status on the first answer gives NotReached. Every
// case leaves the same files, lines and panel.
TEST(ChannelListUpdate, AnUnusableAnswerLeavesTheFileInPlace)
{
    struct Case
    {
        const char *what;
        QList<HttpAnswer> answers; // first and second download
        Outcome outcome;
    };
    const QByteArray good = "###v3#%%%";
    // A body of more than 4000 bytes that the server cuts off after 100 bytes.
    HttpAnswer brokenOff = HttpAnswer::text(good + QByteArray(4000, 'x') + "#");
    brokenOff.kind = HttpAnswer::Kind::BreakOff;
    brokenOff.breakAfter = 100;
    // A body shaped like an answer, with "###" and five trailer fields in its cut, but sent with
    // status 500. It is rejected on both the first and the second download.
    HttpAnswer errorPage = HttpAnswer::text("###v3#%%%" + QByteArray("abcdefg###e5#e4#e3#e2#v3#"));
    errorPage.status = 500;
    const auto text = [](const QByteArray &t) { return HttpAnswer::text(t); };

    // The probe rig only supplies the list text for the table. Each case then runs on a fresh rig
    // of its own.
    UpdateRig probe;
    const QByteArray list = newList(probe);
    // "%%%tail" leaves a tail with no '#' after the last marker. The second-answer cases first
    // serve a usable answer, so only the list download fails.
    const Case cases[] = {
        {"no \"%%%\"", {text("###v3#\r\n" + list)}, Outcome::NoUsableList},
        {"the last '#' before the last \"%%%\"", {text("###v3#%%%" + list + "%%%tail")}, Outcome::NoUsableList},
        {"nothing after \"%%%\"", {text("###v3#%%%")}, Outcome::NoUsableList},
        {"a cut without \"###\"", {text("###v3#%%%abcdefg#e5#e4#e3#e2#v3#")}, Outcome::NoUsableList},
        {"a cut with too few trailer fields", {text("###v3#%%%abcdefg###e2#v3#")}, Outcome::NoUsableList},
        {"the second answer has no \"###\"", {text(good + list), text("%%%" + list.left(10))}, Outcome::DownloadFailed},
        {"the second answer is empty", {text(good + list), text("")}, Outcome::DownloadFailed},
        {"the second download breaks off", {text(good + list), brokenOff}, Outcome::DownloadFailed},
        {"the second answer is an error page", {text(good + list), errorPage}, Outcome::DownloadFailed},
        {"an error page first", {errorPage}, Outcome::NotReached},
    };
    for (const Case &c : cases) {
        UpdateRig rig;
        rig.server.serveInTurn("/tvlist.txt", c.answers);
        rig.update->openPanel();
        EXPECT_EQ(rig.start(), c.outcome) << c.what;
        EXPECT_TRUE(rig.listUnchanged()) << c.what;
        EXPECT_EQ(rig.view.lines, FailureLines) << c.what;
        // The panel stays open for UpdateCancel; no message, no rebuild.
        EXPECT_TRUE(rig.view.panelVisible) << c.what;
        EXPECT_TRUE(rig.view.messages().isEmpty()) << c.what;
        EXPECT_FALSE(rig.view.log.contains("rebuild")) << c.what;
        // Nothing partly written is left beside the two list files.
        EXPECT_EQ(QDir(rig.programDir).entryList(QDir::Files), (QStringList{"av.txt", "tv.zqv"})) << c.what;
    }
}

// closedPort() gives a local port that the update cannot connect to. This leads to NotReached with
// the usual failure lines and the panel left open.
TEST(ChannelListUpdate, AnUnreachableServerIsAFailedConnection)
{
    UpdateRig rig;
    rig.setAddress(QStringLiteral("http://127.0.0.1:%1/tvlist.txt").arg(closedPort()));
    rig.update->openPanel();
    EXPECT_EQ(rig.start(), Outcome::NotReached);
    EXPECT_TRUE(rig.listUnchanged());
    EXPECT_EQ(rig.view.lines, FailureLines);
    EXPECT_TRUE(rig.view.panelVisible);
    EXPECT_TRUE(rig.view.messages().isEmpty());

    // A list without an update address has nowhere to ask.
    UpdateRig noAddress;
    // An empty update address also ends as NotReached, and the list file is left unchanged.
    noAddress.setAddress({});
    EXPECT_EQ(noAddress.start(), Outcome::NotReached);
    EXPECT_TRUE(noAddress.listUnchanged());
}

// The 8000 ms bound leaves room for the single resend described below on top of the fetcher's own
// limits.
TEST(ChannelListUpdate, AFirstAnswerThatNeverCompletesIsAFailedConnectionInBoundedTime)
{
    // The rig's fetcher waits 1 s for an answer and 3 s for the whole body.
    HttpAnswer never;
    never.kind = HttpAnswer::Kind::Never;
    HttpAnswer brokenOff = HttpAnswer::text("###v3#%%%" + QByteArray(4000, 'x') + "#");
    brokenOff.kind = HttpAnswer::Kind::BreakOff;
    brokenOff.breakAfter = 100;
    // The same 100-byte start as brokenOff, but with the Stall kind that the table labels as a
    // body that stops coming.
    HttpAnswer stalled = brokenOff;
    stalled.kind = HttpAnswer::Kind::Stall;
    const struct
    {
        const char *what;
        HttpAnswer answer;
    } cases[] = {
        {"a server that never answers", never},
        {"a body broken off", brokenOff},
        {"a body that stops coming", stalled},
    };
    for (const auto &c : cases) {
        UpdateRig rig;
        rig.server.serve("/tvlist.txt", c.answer);
        rig.update->openPanel();
        QElapsedTimer clock;
        clock.start();
        // On the first download, a broken-off or stalled body counts as a failed connection. On
        // the second download, a broken-off body counts as DownloadFailed instead.
        EXPECT_EQ(rig.start(), Outcome::NotReached) << c.what;
        EXPECT_LT(clock.elapsed(), 8000) << c.what;
        EXPECT_TRUE(rig.listUnchanged()) << c.what;
        EXPECT_EQ(rig.view.lines, FailureLines) << c.what;
        EXPECT_TRUE(rig.view.panelVisible) << c.what;
        EXPECT_TRUE(rig.view.messages().isEmpty()) << c.what;
        // The update asks once; Qt's HTTP layer itself may send a GET again
        // once when the connection closed before any answer came (a busy
        // machine can see a broken-off body that way), never more.
        const int requests = rig.server.requestsFor("/tvlist.txt");
        EXPECT_TRUE(requests == 1 || requests == 2) << c.what << ": " << requests << " requests";
    }
}

// The cut and the version record only work if the whole body is read before it is parsed, not just
// the first block.
TEST(ChannelListUpdate, ALongAnswerInSeveralBlocksIsTakenWhole)
{
    UpdateRig rig;
    const QByteArray list = newList(rig);
    // 100,000 bytes of version records before the list, sent in two parts.
    QByteArray text = "###v3#\r\n";
    // Each record names the current size. After the first eight bytes "###v3#\r\n", for example,
    // the next record is "#v8#\r\n", which brings the text to 14 bytes.
    while (text.size() < 100000)
        text += "#v" + QByteArray::number(text.size()) + "#\r\n";
    text += "%%%" + list + "\r\n";
    HttpAnswer answer = HttpAnswer::text(text);
    // The first 61440 bytes go out at once and the rest follows 100 ms later.
    answer.splitAt = 61440;
    answer.splitDelayMs = 100;
    rig.server.serve("/tvlist.txt", answer);
    rig.update->openPanel();
    EXPECT_EQ(rig.start(), Outcome::Updated);
    EXPECT_EQ(readBytes(rig.listPath()), list + "\r\n");
    // The version comes from the first record, "###v3#", and not from any of the thousands of
    // "#v<n>#" records after it.
    EXPECT_EQ(rig.catalogue.versionTag(), "v3");
}

TEST(ChannelListUpdate, AFailedWriteLeavesTheFileInPlace)
{
    // The list's place is taken by a folder: the write cannot replace it.
    UpdateRig rig;
    // A folder named like the list file replaces the list, and a file inside it must survive.
    QFile::remove(rig.listPath());
    QDir().mkpath(rig.listPath());
    writeBytes(rig.listPath() + "/keep", "kept");
    rig.serve("###v3#%%%" + newList(rig));
    EXPECT_EQ(rig.start(), Outcome::WriteFailed);
    EXPECT_EQ(readBytes(rig.listPath() + "/keep"), "kept");
    // entryList(QDir::Files) leaves out folders, so only av.txt is listed. No new list file
    // appeared beside the folder.
    EXPECT_EQ(QDir(rig.programDir).entryList(QDir::Files), QStringList{"av.txt"});
    EXPECT_EQ(rig.view.lines, FailureLines);
    EXPECT_FALSE(rig.view.log.contains("rebuild"));

    // A read-only program directory and no per-user folder to fall back on.
    UpdateRig readOnly;
    writeBytes(readOnly.root.filePath("blocker"), "a file, not a folder");
    // The per-user path sits under "blocker", which is a plain file. That folder can never be
    // created, so the update has nowhere else to write.
    CatalogueService blocked(readOnly.programDir, readOnly.root.filePath("blocker/user"),
                             LocaleRule{LocaleChinesePrc, {}});
    blocked.reload();
    // The rig's update is replaced by one bound to the blocked catalogue, with the same view and
    // fetcher.
    readOnly.update = std::make_unique<ChannelListUpdate>(readOnly.view, readOnly.fetcher,
                                                          LocaleRule{LocaleChinesePrc, {}}, blocked);
    readOnly.serve("###v3#%%%" + newList(readOnly));
    ReadOnlyFolder locked(readOnly.programDir);
    // Some systems, or a privileged process, ignore folder permissions. There the case cannot be
    // tested and is skipped.
    if (!locked.effective())
        GTEST_SKIP() << "no way to make a folder read-only for this process";
    EXPECT_EQ(readOnly.start(), Outcome::WriteFailed);
    EXPECT_TRUE(readOnly.listUnchanged());
    EXPECT_EQ(readOnly.view.lines, FailureLines);
}

// The update writes tv.zqv, together with a copy of av.txt, into the per-user folder. From then
// on, that folder is used as the program directory.
TEST(ChannelListUpdate, AReadOnlyProgramDirectoryPassesTheListToThePerUserFolder)
{
    UpdateRig rig;
    const QByteArray list = newList(rig);
    rig.serve("###v3#%%%" + list);
    const QByteArray plain = readBytes(rig.programDir + "/av.txt");
    ReadOnlyFolder locked(rig.programDir);
    if (!locked.effective())
        GTEST_SKIP() << "no way to make a folder read-only for this process";

    // The start-up reads the lists where they are, with the update address
    // the update then asks.
    ASSERT_EQ(chooseProgramDirectory(rig.programDir, rig.userDir, rig.root.filePath("share")), rig.programDir);
    const ChannelLists started = readChannelLists(rig.programDir);
    EXPECT_EQ(started.updateAddress, rig.address);
    EXPECT_TRUE(started.recordText.startsWith(u8("Mine|http://own/1|m##")));

    EXPECT_EQ(rig.start(), Outcome::Updated);
    EXPECT_TRUE(rig.listUnchanged());
    EXPECT_EQ(readBytes(rig.userDir + "/tv.zqv"), list + "\r\n");
    // The plain list is copied byte for byte, so the per-user folder holds both files that the
    // catalogue reads.
    EXPECT_EQ(readBytes(rig.userDir + "/av.txt"), plain);
    // The per-user folder is where the lists are read from now on.
    EXPECT_EQ(rig.catalogue.programDirectory(), rig.userDir);
    EXPECT_EQ(rig.records(), u8("Mine|http://own/1|m##") + NewRecords);
    // The next start's rule picks that folder as well.
    EXPECT_EQ(chooseProgramDirectory(rig.programDir, rig.userDir, rig.root.filePath("share")), rig.userDir);

    // A later update writes there again.
    rig.setVersion("v3");
    const QByteArray fourth = listFile(NewRecords, "v4", rig.address);
    rig.serve("###v4#%%%" + fourth);
    EXPECT_EQ(rig.start(), Outcome::Updated);
    EXPECT_EQ(readBytes(rig.userDir + "/tv.zqv"), fourth + "\r\n");
    EXPECT_TRUE(rig.listUnchanged());
}

// The first download processes all events while it waits, so a timer can press again in the middle
// of it. The second press returns AlreadyRunning at once and adds no requests and no rebuild.
TEST(ChannelListUpdate, ASecondPressWhileItRunsIsIgnored)
{
    UpdateRig rig;
    HttpAnswer slow = HttpAnswer::text("###v3#%%%" + newList(rig));
    // Only three bytes go out at first and the rest follows after 300 ms. The update is therefore
    // still waiting when the 100 ms timer fires.
    slow.splitAt = 3;
    slow.splitDelayMs = 300;
    rig.server.serve("/tvlist.txt", slow);

    // This stays empty if the timer never fires, and the comparison with AlreadyRunning then
    // fails.
    std::optional<Outcome> second;
    QTimer::singleShot(100, [&] {
        EXPECT_TRUE(rig.update->isRunning());
        second = rig.start();
    });
    EXPECT_EQ(rig.start(), Outcome::Updated);
    EXPECT_EQ(second, Outcome::AlreadyRunning);
    EXPECT_EQ(rig.server.requestsFor("/tvlist.txt"), 2);
    EXPECT_EQ(rig.view.log.count("rebuild"), 1);
    EXPECT_FALSE(rig.update->isRunning());
}

TEST(ChannelListUpdate, CancelDuringTheFirstDownloadEndsTheUpdate)
{
    UpdateRig rig;
    HttpAnswer never;
    never.kind = HttpAnswer::Kind::Never;
    rig.server.serve("/tvlist.txt", never);
    rig.update->openPanel();

    // The cancel arrives while the first download waits on an answer that never comes.
    QTimer::singleShot(100, [&] { rig.update->cancel(); });
    EXPECT_EQ(rig.start(), Outcome::Cancelled);
    EXPECT_TRUE(rig.listUnchanged());
    // The log holds only the panel's opening, its closing and the default lines, which match a
    // cancel with no start at all.
    EXPECT_EQ(rig.view.log, (QStringList{"panel shown", "panel hidden"} + defaultLineLog()));
    EXPECT_FALSE(rig.update->isRunning());

    // The next press starts afresh.
    rig.serve("###v3#%%%" + newList(rig));
    EXPECT_EQ(rig.start(), Outcome::Updated);
}

// When the update is destroyed in the middle of start(), that call returns Abandoned. It writes no
// further log entries and makes no further file changes.
TEST(ChannelListUpdate, DestroyedWhileItWaitsTheUpdateTouchesNothingMore)
{
    // During the first download.
    {
        UpdateRig rig;
        HttpAnswer never;
        never.kind = HttpAnswer::Kind::Never;
        rig.server.serve("/tvlist.txt", never);
        // A raw pointer is kept because rig.update is empty once the timer resets it, while
        // start() is still on the stack.
        ChannelListUpdate *update = rig.update.get();
        QTimer::singleShot(100, [&] { rig.update.reset(); });
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(update->start(), Outcome::Abandoned);
        // The download ended with the update, not at its time-out.
        EXPECT_LT(clock.elapsed(), rig.limits.answerTimeoutMs);
        // Even the entries logged when the update starts are missing, because the panel was never
        // opened in this case.
        EXPECT_TRUE(rig.view.log.isEmpty());
        EXPECT_TRUE(rig.listUnchanged());
    }
    // While the success message is up: the file is written, nothing after.
    {
        UpdateRig rig;
        const QByteArray list = newList(rig);
        rig.serve("###v3#%%%" + list);
        ChannelListUpdate *update = rig.update.get();
        // The update is destroyed from inside the message call, so the panel is not hidden and the
        // catalogue is not rebuilt.
        rig.view.onMessage = [&] { rig.update.reset(); };
        EXPECT_EQ(update->start(), Outcome::Abandoned);
        EXPECT_EQ(rig.view.log.last(), u8("message 节目单升级成功，点击确定后刷新列表"));
        EXPECT_EQ(readBytes(rig.listPath()), list + "\r\n");
    }
}

// A cancel with no update running still hides the panel and puts the default lines back.
TEST(ChannelListUpdate, UpdateCancelHidesThePanelAndPutsTheDefaultLinesBack)
{
    UpdateRig rig;
    rig.update->openPanel();
    rig.update->cancel();
    EXPECT_EQ(rig.view.log, (QStringList{"panel shown", "panel hidden"} + defaultLineLog()));
}

TEST(ChannelListUpdate, ATaiwanSystemShowsTheTextsInBig5WithTheMarkerKept)
{
    // The locale rule passes every shown text through GbToBig5.
    UpdateRig rig(LocaleRule{LocaleChineseTaiwan, &GbToBig5});
    rig.serve("###v3#%%%" + newList(rig));
    rig.update->openPanel();
    EXPECT_EQ(rig.start(), Outcome::Updated);

    // The first seven line entries are the status lines. Entries 7 to 10 are the four default
    // lines put back afterwards.
    QStringList lines = rig.view.log.filter(QRegularExpression("^line"));
    // The status lines: "-->" as it is, the Chinese in its traditional form.
    EXPECT_EQ(lines.mid(0, 7), (QStringList{u8("line1=-->開始連接升級文件"), "line2=", "line3=", "line4=",
                                            u8("line2=-->正在獲取版本信息"), u8("line3=-->正在接收升級數據"),
                                            u8("line4=-->文件更新完畢，升級成功")}));
    EXPECT_EQ(rig.view.messages(), QStringList{u8("message 節目單升級成功，點擊確定後刷新列表")});
    // The default lines come back converted.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(lines.at(7 + i), QStringLiteral("line%1=").arg(i + 1) + GbToBig5(updatetexts::DefaultLines[std::size_t(i)]));
    EXPECT_EQ(lines.at(10), u8("line4=閉Kestova或者斷開網絡連接。"));
    EXPECT_FALSE(rig.view.panelVisible);

    // And the failure lines.
    UpdateRig failing(LocaleRule{LocaleChineseTaiwan, &GbToBig5});
    // Nothing comes after "%%%", so there is no list to cut and the outcome is NoUsableList.
    failing.serve("###v3#%%%");
    EXPECT_EQ(failing.start(), Outcome::NoUsableList);
    EXPECT_EQ(failing.view.lines[1], u8("-->連接失敗，無法升級！"));
    EXPECT_EQ(failing.view.lines[2], u8("-->請點擊取消升級退出。"));

    // The up-to-date message.
    UpdateRig current(LocaleRule{LocaleChineseTaiwan, &GbToBig5});
    current.serve("");
    EXPECT_EQ(current.start(), Outcome::NoVersionRecord);
    EXPECT_EQ(current.view.messages(), QStringList{u8("message 目前您的節目單已經是最新版本，無須升級！")});
}

// Outside the Chinese locales, no status line and no message is ever logged. Only the panel, busy,
// notice and rebuild entries remain.
TEST(ChannelListUpdate, OtherLocalesUpdateWithoutTextsOrMessages)
{
    // A successful update: the file and the catalogue change, the panel
    // keeps its lines and stays open.
    UpdateRig rig(LocaleRule{LocaleEnglishUs, &GbToBig5});
    const QByteArray list = newList(rig);
    rig.serve("###v3#\r\n#note#\r\n%%%" + list);
    rig.update->openPanel();
    EXPECT_EQ(rig.start(), Outcome::Updated);
    EXPECT_EQ(readBytes(rig.listPath()), list + "\r\n");
    EXPECT_EQ(rig.view.log, (QStringList{"panel shown", "scroll reset", "busy", "idle", "notice", "rebuild"}));
    EXPECT_TRUE(rig.view.panelVisible);

    // Up to date: no message, but the panel closes.
    UpdateRig current(LocaleRule{LocaleEnglishUs, &GbToBig5});
    // The rig's own list carries "v2", so this answer makes it current. The panel closes without a
    // message.
    current.serve("###v2#");
    current.update->openPanel();
    EXPECT_EQ(current.start(), Outcome::Current);
    EXPECT_EQ(current.view.log, (QStringList{"panel shown", "scroll reset", "busy", "idle", "panel hidden"}));

    UpdateRig none(LocaleRule{LocaleEnglishUs, &GbToBig5});
    none.serve("");
    none.update->openPanel();
    EXPECT_EQ(none.start(), Outcome::NoVersionRecord);
    EXPECT_EQ(none.view.log, (QStringList{"panel shown", "panel hidden"}));

    // A failure changes no line either.
    UpdateRig failing(LocaleRule{LocaleEnglishUs, &GbToBig5});
    failing.serve("###v3#%%%");
    EXPECT_EQ(failing.start(), Outcome::NoUsableList);
    EXPECT_TRUE(failing.listUnchanged());
    // The panel was never opened here, so the log has no "panel shown" entry.
    EXPECT_EQ(failing.view.log, (QStringList{"scroll reset", "busy", "idle"}));
}

namespace {

// Points at the test's local list only while the handler is installed. It is null at all other
// times, and the handler then drops every message.
QStringList *capturedLog = nullptr;

// The message type is ignored. Only text from the "kestova.update" category is kept.
void captureMessage(QtMsgType, const QMessageLogContext &context, const QString &text)
{
    if (capturedLog && QLatin1String(context.category) == QLatin1String("kestova.update"))
        capturedLog->append(text);
}

} // namespace

// Under the default rules the category prints nothing. Once info and warning are enabled, the same
// failure logs three lines.
TEST(ChannelListUpdate, DiagnosticsAreSilentUntilAskedFor)
{
    QStringList log;
    capturedLog = &log;
    const QtMessageHandler previous = qInstallMessageHandler(captureMessage);

    UpdateRig quiet;
    quiet.serve("###v3#%%%");
    EXPECT_EQ(quiet.start(), Outcome::NoUsableList);
    EXPECT_TRUE(log.isEmpty()) << log.join('\n').toStdString();

    QLoggingCategory::setFilterRules(QStringLiteral("kestova.update.info=true\nkestova.update.warning=true"));
    UpdateRig told;
    told.serve("###v3#%%%");
    EXPECT_EQ(told.start(), Outcome::NoUsableList);
    // The rules, the handler and the pointer are restored before the checks, so nothing logged
    // later can reach the local list after it is gone.
    QLoggingCategory::setFilterRules(QString());
    qInstallMessageHandler(previous);
    capturedLog = nullptr;

    // The three messages: the address asked, the reason the answer was rejected, and the outcome
    // the update ended with.
    EXPECT_EQ(log, (QStringList{"fetching the version record from \"" + told.address + "\"",
                                "the answer holds no usable list after the last \"%%%\"",
                                "update ended: no usable list in the answer"}));
}
