// The online services wired to the real main window: clicks on
// Update_Tvlist, UpdateStart, UpdateCancel and help, with the update's
// server, the notice page and the program directory all local.
#include "TVscreenTestSupport.h"

#include "mainwindow/AboutWindow.h"
#include "mainwindow/NoteForm.h"
#include "mainwindow/NoticeBrowser.h"
#include "mainwindow/TVscreenOnline.h"
#include "catalogue/ChannelListFormat.h"
#include "catalogue/ChannelListReading.h"
#include "online/UpdateTexts.h"
#include "platform/UrlOpener.h"
#include "platform/TextCodec.h"
#include "widgets/LinkLabel.h"
#include "widgets/PictureBox.h"
#include "widgets/SkinImage.h"

#include "support/FifoTrap.h"
#include "support/LocalHttpServer.h"
#ifdef KESTOVA_TEST_XCB
#include "support/XClick.h"
#endif

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace kestova;
using namespace kestova::test;

namespace {

// Builds a QString from a UTF-8 literal; every non-ASCII expected text below goes through it.
QString u8(const char *text)
{
    return QString::fromUtf8(text);
}

// Gives an empty array when the file cannot be opened, so a missing file simply compares unequal
// to any expected content.
QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Packs the records and header fields into the scrambled list format. The parameters take the
// update address before the site, while the fields store the site in F2 and the update address in
// F3.
QByteArray listFile(const QString &records, const QString &version, const QString &updateAddress,
                    const QString &siteAddress)
{
    ScrambledList list;
    list.recordText = records;
    list.F1 = version;
    list.F2 = siteAddress;
    list.F3 = updateAddress;
    return writeScrambledList(list).bytes;
}

// Keeps every URL it is given and always reports success, so a test can read what would have been
// opened without opening anything.
struct RecordingOpener final : UrlOpener
{
    bool openUrl(const QUrl &url) override
    {
        opened << url;
        return true;
    }
    QList<QUrl> opened;
};

// Confirms every message box that comes up, noting its text.
class MessageBoxAnswerer
{
public:
    // A modal box runs its own event loop, so the answer has to come from a timer that checks the
    // active modal widget every 20 ms. Create the answerer before the click that brings the box
    // up; it stops answering once it and its timer are destroyed.
    MessageBoxAnswerer()
    {
        QObject::connect(&m_poll, &QTimer::timeout, [this] {
            // Other modal widgets are left alone; only message boxes are recorded and confirmed
            // with their Ok button.
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                texts << box->text();
                box->button(QMessageBox::Ok)->click();
            }
        });
        m_poll.start(20);
    }
    QStringList texts;

private:
    QTimer m_poll;
};

// With KESTOVA_SCREENSHOT_DIR set, a picture of the window for a look.
void screenshot(QWidget &window, const QString &name)
{
    // Without the variable nothing is written; pending events are processed first so layout and
    // painting show in the picture.
    const QString dir = qEnvironmentVariable("KESTOVA_SCREENSHOT_DIR");
    if (dir.isEmpty())
        return;
    QDir().mkpath(dir);
    QCoreApplication::processEvents();
    window.grab().save(QDir(dir).filePath(name));
}

QStringList promptLines(const TVscreen &screen)
{
    QStringList lines;
    for (int i = 1; i <= 4; ++i)
        lines << screen.controls().Update_Prompt(i)->text();
    return lines;
}

QStringList defaultLines()
{
    return QStringList(updatetexts::DefaultLines.begin(), updatetexts::DefaultLines.end());
}

// One update setup per test: a temporary program folder holding a v2 list, a local server with the
// notice page, the started window and a TVscreenOnline whose program callbacks read this object's
// fields. The lambdas capture this, so the rig must stay where it was built.
struct OnlineRig
{
    OnlineRig()
    {
        programDir = root.filePath("program");
        QDir().mkpath(programDir);
        // The site is the server's root and the update address its list path; rebuildCatalogue
        // later overwrites both with what the re-read list says.
        site = server.url("");
        updateAddress = server.url("/tvlist.txt");
        QFile file(programDir + "/tv.zqv");
        file.open(QIODevice::WriteOnly);
        // The file ends in CRLF, the same ending the success test's server puts after the new
        // list, so the file an update writes can be compared byte for byte.
        file.write(listFile(u8("旧台|http://old/1|m"), "v2", updateAddress, site) + "\r\n");
        file.close();
        newList = listFile(u8("新闻台|http://news/1|m##电影台|http://film/1|m"), "v3", updateAddress, site);
        // The notice page is served GBK-encoded as HTML; the success test waits for its text to
        // show in the note form.
        server.serve("/note.htm", HttpAnswer::text(toGbk(u8("<p>本周公告</p>")), "text/html"));

        screen.start();
        screen.screen->setListVersionTag("v2");
        TVscreenOnline::Program program;
        program.programVersion = [] { return QStringLiteral("6.2"); };
        program.siteAddress = [this] { return site; };
        program.updateAddress = [this] { return updateAddress; };
        // Records each folder it is called with; the tag and addresses it takes from the re-read
        // lists are what the About text and any later update then use.
        program.rebuildCatalogue = [this](const QString &dir) {
            rebuiltFrom << dir;
            // What the start-up's routine does with the lists it reads.
            const ChannelLists lists = readChannelLists(dir);
            screen.screen->setListVersionTag(lists.versionTag);
            site = lists.siteAddress;
            updateAddress = lists.updateAddress;
        };
        // The update writes into programDir; the second folder, root/user, is not created by this
        // setup.
        online = new TVscreenOnline(*screen.screen, LocaleRule{LocaleChinesePrc, {}},
                                    UpdateFolders{programDir, root.filePath("user")}, program, &opener);
    }

    QTemporaryDir root;
    QString programDir;
    LocalHttpServer server;
    QString site;
    QString updateAddress;
    QByteArray newList;
    ScreenFixture screen;
    RecordingOpener opener;
    QStringList rebuiltFrom;
    TVscreenOnline *online = nullptr; // a child of the window
};

} // namespace

TEST(TVscreenOnline, TheUpdatePanelUpdatesTheListThroughTheWindow)
{
    OnlineRig rig;
    // The reply holds the version record "###v3#", a "#note#" record and, after "%%%", the new
    // list with CRLF; the checks below expect the notice window and a file holding exactly what
    // follows "%%%".
    rig.server.serve("/tvlist.txt", HttpAnswer::text("###v3#\r\n#note#\r\n%%%" + rig.newList + "\r\n"));
    TVscreen &w = *rig.screen.screen;

    rig.screen.click(w.controls().Update_Tvlist);
    ASSERT_TRUE(w.controls().Update_Prompt_Box->isVisible());
    EXPECT_EQ(promptLines(w), defaultLines());
    screenshot(w, "update-panel.png");

    // Made before UpdateStart so its timer already runs when the modal message box blocks in its
    // own loop.
    MessageBoxAnswerer answerer;
    rig.screen.click(w.controls().UpdateStart);
    // Up to 10 seconds for the rebuild callback; after it the checks expect one message, the new
    // file, a closed panel and the default prompt lines back.
    ASSERT_TRUE(waitUntil([&] { return !rig.rebuiltFrom.isEmpty(); }, 10000));

    EXPECT_EQ(answerer.texts, QStringList{u8("节目单升级成功，点击确定后刷新列表")});
    EXPECT_EQ(readBytes(rig.programDir + "/tv.zqv"), rig.newList + "\r\n");
    EXPECT_EQ(rig.rebuiltFrom, QStringList{rig.programDir});
    EXPECT_FALSE(w.controls().Update_Prompt_Box->isVisible());
    EXPECT_EQ(promptLines(w), defaultLines());
    // v3 is the tag rebuildCatalogue read from the file the update wrote.
    EXPECT_EQ(w.listVersionTag(), "v3");
    // The wait cursor is gone again.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // The server asked for the notice: the site's page is shown.
    NoteForm *note = rig.online->noteForm();
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->isVisible());
    // The page loads asynchronously after the form shows, so its text is awaited for up to 5
    // seconds.
    ASSERT_TRUE(waitUntil([&] { return note->NoteWeb()->toPlainText().contains(u8("本周公告")); }, 5000));
    screenshot(*note, "notice-window.png");

    // help shows the new list version.
    rig.screen.click(w.controls().help);
    About *about = rig.online->about();
    ASSERT_NE(about, nullptr);
    EXPECT_TRUE(about->isVisible());
    // The label joins programVersion (6.2) with the current list tag (v3).
    EXPECT_EQ(about->Label5()->text(), u8("版本：6.2 ［节目单：v3］"));
    screenshot(*about, "about-window.png");
}

TEST(TVscreenOnline, AVersionTagTheServerPlantsIsShownAsWrittenAndOpensNothing)
{
    // The server writes markup into the list's version tag that names a
    // local pipe: were it taken for markup, every About would read the pipe
    // and the window would freeze.
    FifoTrap trap;
    ASSERT_TRUE(trap.made());
    OnlineRig rig;
    // The planted tag names the trap's pipe in an img element; it is used both as the version
    // record and as the list's own version field.
    const QString planted = "<img src=\"" + trap.path() + "\"><h1>v4</h1>";
    const QByteArray list = listFile(u8("新闻台|http://news/1|m"), planted, rig.updateAddress, rig.site);
    rig.server.serve("/tvlist.txt", HttpAnswer::text("###" + planted.toUtf8() + "#\r\n%%%" + list + "\r\n"));
    TVscreen &w = *rig.screen.screen;

    rig.screen.click(w.controls().Update_Tvlist);
    MessageBoxAnswerer answerer;
    rig.screen.click(w.controls().UpdateStart);
    ASSERT_TRUE(waitUntil([&] { return !rig.rebuiltFrom.isEmpty(); }, 10000));
    // The file keeps the tag as the server wrote it.
    EXPECT_EQ(readChannelLists(rig.programDir).versionTag, planted);
    EXPECT_EQ(w.listVersionTag(), planted);

    // Each opening of About shows it as text.
    for (int opening = 1; opening <= 2; ++opening) {
        // Two openings, because whether About is reused or built again, each opening must show the
        // tag as plain text.
        rig.screen.click(w.controls().help);
        About *about = rig.online->about();
        ASSERT_NE(about, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(about));
        EXPECT_EQ(about->Label5()->textFormat(), Qt::PlainText);
        EXPECT_EQ(about->Label5()->text(), u8("版本：6.2 ［节目单：") + planted + u8("］"));
        (void)about->grab();
        // The grab just before painted the label, so any lookup rich text would make has happened
        // before the trap is checked; closing and processing events lets the next help click start
        // from a closed About.
        about->close();
        QCoreApplication::processEvents();
    }
    EXPECT_FALSE(trap.opened()) << "the version tag had a local pipe read";
    // The window still answers.
    rig.screen.click(w.controls().Update_Tvlist);
    EXPECT_TRUE(w.controls().Update_Prompt_Box->isVisible());
}

TEST(TVscreenOnline, AFailedUpdateKeepsThePanelOpenUntilUpdateCancel)
{
    OnlineRig rig;
    // The version record is followed by nothing after "%%%", which the update handles as a failed
    // download.
    rig.server.serve("/tvlist.txt", HttpAnswer::text("###v3#%%%"));
    TVscreen &w = *rig.screen.screen;
    const QByteArray before = readBytes(rig.programDir + "/tv.zqv");

    rig.screen.click(w.controls().Update_Tvlist);
    MessageBoxAnswerer answerer;
    rig.screen.click(w.controls().UpdateStart);
    // No rebuild follows a failure, so the wait is on the update's running state instead.
    ASSERT_TRUE(waitUntil([&] { return !rig.online->update().isRunning(); }, 10000));
    EXPECT_EQ(promptLines(w), (QStringList{u8("-->开始连接升级文件"), u8("-->连接失败，无法升级！"),
                                           u8("-->请点击取消升级退出。"), QString()}));
    EXPECT_TRUE(w.controls().Update_Prompt_Box->isVisible());
    screenshot(w, "update-failed.png");
    EXPECT_TRUE(answerer.texts.isEmpty());
    EXPECT_EQ(readBytes(rig.programDir + "/tv.zqv"), before);
    EXPECT_TRUE(rig.rebuiltFrom.isEmpty());

    // Only UpdateCancel closes the panel after a failure and puts the default lines back.
    rig.screen.click(w.controls().UpdateCancel);
    EXPECT_FALSE(w.controls().Update_Prompt_Box->isVisible());
    EXPECT_EQ(promptLines(w), defaultLines());
}

#ifdef KESTOVA_TEST_XCB
TEST(TVscreenOnline, APressOnUpdateStartDuringTheDownloadStartsNoSecondUpdate)
{
    // Real X input is needed so the press waits in the window system's queue while the download
    // runs, where QTest's events would be delivered at once.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X server";
    OnlineRig rig;
    // The version record, then a slow list without "###": the update fails
    // and the panel stays open, where a press held back by the download
    // would start the update again.
    HttpAnswer slowFailure = HttpAnswer::text(QByteArray(2000, 'x'));
    slowFailure.splitAt = 1;
    slowFailure.splitDelayMs = 800;
    rig.server.serveInTurn("/tvlist.txt", {HttpAnswer::text("###v3#%%%" + rig.newList), slowFailure});
    TVscreen &w = *rig.screen.screen;
    rig.screen.click(w.controls().Update_Tvlist);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));

    MessageBoxAnswerer answerer;
    QTimer pressDuringDownload;
    bool pressed = false;
    // Fires every 20 ms and presses only once, as soon as the server has counted the second
    // request, so the press falls inside the slow download.
    QObject::connect(&pressDuringDownload, &QTimer::timeout, [&] {
        if (!pressed && rig.server.requestsFor("/tvlist.txt") == 2) {
            pressed = true;
            sendXClick(w.controls().UpdateStart);
        }
    });
    pressDuringDownload.start(20);
    // This click returns only once the update has ended, which is why pressed and the failure line
    // can be checked right after it.
    rig.screen.click(w.controls().UpdateStart);
    ASSERT_TRUE(pressed) << "the second download ended before the press";
    EXPECT_EQ(promptLines(w)[1], u8("-->连接失败，无法升级！"));

    // Whatever input was held back has been delivered by now.
    QTest::qWait(500);
    // Still two requests: the held-back press started no third download.
    EXPECT_EQ(rig.server.requestsFor("/tvlist.txt"), 2);
    EXPECT_TRUE(answerer.texts.isEmpty()) << answerer.texts.join(' ').toStdString();
    EXPECT_FALSE(rig.online->update().isRunning());
    EXPECT_TRUE(w.controls().Update_Prompt_Box->isVisible());

    // A press after the update has ended starts a new one, through the same
    // path (its answer holds no version record: the up-to-date message).
    sendXClick(w.controls().UpdateStart);
    EXPECT_TRUE(waitUntil([&] { return rig.server.requestsFor("/tvlist.txt") == 3 && !answerer.texts.isEmpty(); },
                          10000));
}
#endif

TEST(TVscreenOnline, TheAboutWindowIsLoadedAgainAfterItsOkButton)
{
    OnlineRig rig;
    TVscreen &w = *rig.screen.screen;
    rig.screen.click(w.controls().help);
    // The QPointer turns null once the About window is deleted, which is how its reload is
    // detected below.
    QPointer<About> first = rig.online->about();
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(first->Label5()->text(), u8("版本：6.2 ［节目单：v2］"));
    EXPECT_EQ(first->Label4()->text(), rig.site);

    // help again only brings it forward.
    rig.screen.click(w.controls().help);
    EXPECT_EQ(rig.online->about(), first.data());

    // The deletion is awaited rather than assumed to happen at once; the help click after it must
    // build a new About and show it.
    first->close();
    ASSERT_TRUE(waitUntil([&] { return first.isNull(); }));
    rig.screen.click(w.controls().help);
    ASSERT_NE(rig.online->about(), nullptr);
    EXPECT_TRUE(rig.online->about()->isVisible());
}
