// The splash's start-up sequence over a real main window and recording
// players, on list files written into a temporary program directory.

#include "fakes/FakePlayers.h"
#include "widgets/PictureBox.h"
#include "mainwindow/TVscreen.h"
#include "platform/SettingsStore.h"
#include "platform/SystemLocale.h"
#include "playback/PlaybackSession.h"
#include "catalogue/CatalogueService.h"
#include "catalogue/ChannelListFormat.h"
#include "catalogue/ChannelListReading.h"
#include "platform/GB2BIG5.h"
#include "app/StartForm.h"
#include "mainwindow/PointerState.h"
#include "mainwindow/TVscreenPlayback.h"
#include "platform/StatisticsRequest.h"
#include "platform/TextCodec.h"

#include <quorvel/DravoButton.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace kestova;
using kestova::test::FakeRealControl;
using kestova::test::FakeWmpControl;

namespace {

// The test literals are UTF-8, so each Chinese text is converted explicitly.
QString u8(const char *text)
{
    return QString::fromUtf8(text);
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // A failed open is a fatal gtest failure, which inside this helper only leaves the helper; the
    // calling test goes on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

// One channel description of the plain list.
QByteArray plainChannel(const QString &name, const QString &sources, const char *mediaType,
                        const char *moreFlags = "")
{
    // Builds one line "channel_name:<name>@start{<sources>}@end@mediatype:<type><flags>" ended by
    // CRLF; several sources are joined with "+or+". The tests expect type "media" to give flag m
    // and "real" with extra flag "b" to give "rb".
    return (QStringLiteral("channel_name:") + name + QStringLiteral("@start{") + sources +
            QStringLiteral("}@end@mediatype:") + QLatin1String(mediaType) + QLatin1String(moreFlags) +
            QStringLiteral("\r\n"))
        .toUtf8();
}

// Records are "name|sources|flags" joined by "##"; the defaults give the version tag v9 and the
// site and update addresses that the tests check, plus the fixed r4 and r5 fields.
QByteArray scrambledFile(const QString &records, const QString &version = QStringLiteral("v9"),
                         const QString &site = QStringLiteral("http://site.example"),
                         const QString &update = QStringLiteral("http://site.example/list.txt"))
{
    ScrambledList list{records, version, site, update, QStringLiteral("r4"), QStringLiteral("r5")};
    const ScrambledListWrite written = writeScrambledList(list);
    // A failed write is only a non-fatal expectation; its bytes are still returned and written.
    EXPECT_TRUE(written.ok()) << written.error.toStdString();
    return written.bytes;
}

// The program around the splash: loads the main window over the recording
// players and counts how often the sequence asked for it.
struct Program : StartupHost
{
    // Members are built in declaration order, so each one receives already constructed neighbours:
    // both players record into `calls`, the session takes both players, the catalogue reads `dir`
    // with its user folder under it and applies `rule`, and the splash holds references to all of
    // them and to programVersion. Reordering the declarations would hand out members not yet
    // built.
    explicit Program(const QString &dir, std::uint32_t locale = LocaleChinesePrc)
        : rule{locale, [](const QString &text) { return GbToBig5(text); }}, TVPlayer(&calls),
          TVPlayer2(&calls), session(TVPlayer, TVPlayer2), catalogue(dir, QDir(dir).filePath("user"), rule),
          splash(*this, settings, TVPlayer, TVPlayer2, {catalogue, session, programVersion}, rule)
    {
    }
    // The window goes first, while the players, session and settings it refers to still exist.
    ~Program() override { window.reset(); }

    // Each call counts a load and builds a new TVscreen on the shared settings, players and
    // session, replacing any earlier window; unregistering the library and ending the program
    // become do-nothing callbacks, and load() runs before the window is handed back.
    TVscreen &loadMainWindow() override
    {
        ++loads;
        window = std::make_unique<TVscreen>(settings, TVPlayer, TVPlayer2, session, rule);
        window->setLibraryUnregister([] {});
        window->setProgramEnd([] {});
        window->load();
        return *window;
    }
    // Uses the window loadMainWindow built, so the sequence must load before it shows.
    void showMainWindow() override
    {
        ++shows;
        window->show();
    }

    // Channel numbers start at 1 and run to channelCount().
    QStringList captions() const
    {
        QStringList out;
        for (int k = 1; k <= window->channelCount(); ++k)
            out << window->ChangeChannel(k)->Caption();
        return out;
    }

    const LocaleRule rule;
    QString programVersion;
    QStringList calls;
    MemorySettingsStore settings;
    FakeWmpControl TVPlayer;
    FakeRealControl TVPlayer2;
    PlaybackSession session;
    CatalogueService catalogue;
    StartForm splash;
    std::unique_ptr<TVscreen> window;
    int loads = 0;
    int shows = 0;
};

class StartupSequence : public ::testing::Test
{
protected:
    QString path(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }
    // Each test gets its own temporary directory, removed when the fixture ends.
    QTemporaryDir dir;
};

// Only av.txt exists: its two channels keep their order, the second splits its "+or+" sources into
// two, no version tag or update address is set, the default site applies and the program directory
// is stored under "Path".
TEST_F(StartupSequence, PlainListAloneGivesItsChannelsAndTheDefaultSite)
{
    writeFile(path("av.txt"), plainChannel(u8("一台"), "http://a.example/1", "media") +
                                  plainChannel(u8("二台"), "http://b.example/2+or+http://c.example/3", "real", "b"));
    Program program(dir.path());

    program.splash.runStartupSequence();

    ASSERT_EQ(program.loads, 1);
    ASSERT_EQ(program.shows, 1);
    EXPECT_EQ(program.captions(), QStringList({u8("一台"), u8("二台")}));
    EXPECT_EQ(program.catalogue.catalogue().sources(2), QStringList({"http://b.example/2", "http://c.example/3"}));
    EXPECT_EQ(program.catalogue.catalogue().ChannelFlags(1), QStringLiteral("m"));
    EXPECT_EQ(program.catalogue.catalogue().ChannelFlags(2), QStringLiteral("rb"));
    EXPECT_EQ(program.catalogue.listSettings().SiteAddress, DefaultSiteAddress);
    EXPECT_TRUE(program.catalogue.listSettings().UpdateAddress.isEmpty());
    EXPECT_TRUE(program.catalogue.versionTag().isEmpty());
    EXPECT_EQ(program.settings.values.at(QStringLiteral("Path")).toString(), dir.path());
}

// The plain list's channel takes number 1 and the scrambled list's follow as 2 and 3; the
// scrambled trailer supplies the tag and all four address and reserved fields.
TEST_F(StartupSequence, ScrambledListBringsTagAndAddressesAndFollowsThePlainChannels)
{
    writeFile(path("av.txt"), plainChannel(u8("本地台"), "http://local.example/1", "media"));
    writeFile(path("tv.zqv"), scrambledFile(u8("远方一|http://far.example/1|m##远方二|http://far.example/2|r")));
    Program program(dir.path());

    program.splash.runStartupSequence();

    EXPECT_EQ(program.captions(), QStringList({u8("本地台"), u8("远方一"), u8("远方二")}));
    EXPECT_EQ(program.catalogue.catalogue().ChannelFlags(3), QStringLiteral("r"));
    EXPECT_EQ(program.catalogue.versionTag(), QStringLiteral("v9"));
    EXPECT_EQ(program.catalogue.listSettings().SiteAddress, QStringLiteral("http://site.example"));
    EXPECT_EQ(program.catalogue.listSettings().UpdateAddress, QStringLiteral("http://site.example/list.txt"));
    EXPECT_EQ(program.catalogue.listSettings().Reserved4, QStringLiteral("r4"));
    EXPECT_EQ(program.catalogue.listSettings().Reserved5, QStringLiteral("r5"));
}

TEST_F(StartupSequence, StartValuesOfThePlayersAndTheWindow)
{
    writeFile(path("av.txt"), plainChannel("One", "http://a.example/1", "media"));
    Program program(dir.path());
    // Set before the sequence so the session's mute state can be seen coming from the player.
    program.TVPlayer2.muted = true;

    program.splash.runStartupSequence();

    // The RealPlayer-style options come first, in this order, then the volume.
    EXPECT_EQ(program.TVPlayer2.ownCalls,
              QStringList({"SetStartupOption(326,true)", "SetStartupOption(225,false)",
                           "SetStartupOption(235,false)", "SetVolume=50"}));
    EXPECT_EQ(program.session.volumeLevel(), 50);
    EXPECT_TRUE(program.session.realMuted());
    // programVersion is filled by the sequence through the reference handed to the splash.
    EXPECT_EQ(program.programVersion, QStringLiteral("6.2"));
    EXPECT_EQ(program.window->controls().TVPlayer2Video->geometry(),
              program.window->controls().TVPlayerVideo->geometry());
}

// Unusable scrambled lists: no channel at all (not even the plain ones), the
// panel switch hidden, and none of the start values set.
TEST_F(StartupSequence, UnusableScrambledListOpensAnEmptyWindow)
{
    // Three inputs the scrambled reader rejects; each runs in a fresh directory and Program, so
    // nothing carries from one case to the next.
    const struct {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"no trailer marker", "abc#def#ghi#jkl#mno#"},
        {"four trailer fields", "BODY###v1#a#b#c#"},
        {"empty file", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir here;
        writeFile(here.filePath("av.txt"), plainChannel("One", "http://a.example/1", "media"));
        writeFile(here.filePath("tv.zqv"), c.bytes);
        Program program(here.path());

        program.splash.runStartupSequence();

        ASSERT_EQ(program.shows, 1);
        EXPECT_EQ(program.window->channelCount(), 0);
        // isVisibleTo judges the switch relative to the window, whether or not the window itself
        // is on screen.
        EXPECT_FALSE(program.window->controls().SwitchSkin->isVisibleTo(program.window.get()));
        EXPECT_EQ(program.session.volumeLevel(), 0);
        EXPECT_FALSE(program.session.realMuted());
        EXPECT_TRUE(program.programVersion.isEmpty());
        EXPECT_TRUE(program.catalogue.listSettings().SiteAddress.isEmpty());
        EXPECT_TRUE(program.TVPlayer2.ownCalls.isEmpty());
        EXPECT_TRUE(program.window->isVisible());
        EXPECT_FALSE(program.splash.isVisible());
    }
}

// Unlike an unusable list, having no files at all still sets the start values: the panel switch
// stays visible, the default site applies and the version is 6.2.
TEST_F(StartupSequence, NoListFilesShowTheWindowWithoutChannels)
{
    Program program(dir.path());

    program.splash.runStartupSequence();

    ASSERT_EQ(program.shows, 1);
    EXPECT_EQ(program.window->channelCount(), 0);
    EXPECT_TRUE(program.window->controls().SwitchSkin->isVisibleTo(program.window.get()));
    EXPECT_EQ(program.catalogue.listSettings().SiteAddress, DefaultSiteAddress);
    EXPECT_EQ(program.programVersion, QStringLiteral("6.2"));
}

TEST_F(StartupSequence, BrokenRecordsAreSkippedAndTheListStopsAtOneThousand)
{
    // Three broken records come first (no flags, empty, a name alone) and then 1005 good ones; the
    // skipped ones take no number, so C1 is channel 1, C1000 is channel 1000 and C1001 to C1005
    // are dropped at the limit.
    QStringList records;
    records << QStringLiteral("NoFlags|http://x.example/0") << QString() << QStringLiteral("Lone");
    for (int i = 1; i <= 1005; ++i)
        records << QStringLiteral("C%1|http://x.example/%1|m").arg(i);
    writeFile(path("tv.zqv"), scrambledFile(records.join(QStringLiteral("##"))));
    // The English locale makes each caption the channel number, which the check on channel 1000
    // relies on.
    Program program(dir.path(), LocaleEnglishUs);

    program.splash.runStartupSequence();

    ASSERT_EQ(program.window->channelCount(), 1000);
    // Numbering stays dense: the broken records take no number.
    EXPECT_EQ(program.catalogue.catalogue().sources(1), QStringList{"http://x.example/1"});
    EXPECT_EQ(program.catalogue.catalogue().sources(1000), QStringList{"http://x.example/1000"});
    EXPECT_EQ(program.window->ChangeChannel(1000)->Caption(), QStringLiteral("1000"));
    EXPECT_EQ(program.catalogue.catalogue().ChannelFlags(1000), QStringLiteral("m"));
}

TEST_F(StartupSequence, CaptionsFollowTheSystemLocale)
{
    // Per locale: the PRC shows the name as written, Taiwan shows it converted to traditional
    // characters, and English shows only the number; the tooltip is "No.<n>" followed by the shown
    // name in the Chinese locales.
    const struct {
        std::uint32_t locale;
        QString caption;
        QString tooltip;
    } cases[] = {
        {LocaleChinesePrc, u8("电视台"), u8("No.1 电视台")},
        {LocaleChineseTaiwan, u8("電視臺"), u8("No.1 電視臺")},
        {LocaleEnglishUs, QStringLiteral("1"), QStringLiteral("No.1")},
    };
    // Written once for all cases, since each Program only reads the directory.
    writeFile(path("av.txt"), plainChannel(u8("电视台"), "http://a.example/1", "media"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.locale);
        Program program(dir.path(), c.locale);
        program.splash.runStartupSequence();
        ASSERT_EQ(program.window->channelCount(), 1);
        EXPECT_EQ(program.window->ChangeChannel(1)->Caption(), c.caption);
        EXPECT_EQ(program.window->ChangeChannel(1)->toolTip(), c.tooltip);
    }
}

TEST_F(StartupSequence, TimerRunsTheSequenceOnceAfterHalfASecond)
{
    writeFile(path("av.txt"), plainChannel("One", "http://a.example/1", "media"));
    Program program(dir.path());
    program.splash.show();
    program.splash.load();
    // The splash's timer is set to 500 ms; no sequence has run yet.
    EXPECT_EQ(program.splash.Timer1().interval(), 500);

    // At 200 ms the timer has not fired, so nothing has loaded.
    QTest::qWait(200);
    EXPECT_EQ(program.loads, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return program.shows == 1; }, 5000));
    // Waiting well past a further interval shows that the timer fires only once.
    QTest::qWait(1200);
    EXPECT_EQ(program.loads, 1);
    EXPECT_EQ(program.shows, 1);
    EXPECT_FALSE(program.splash.isVisible());
}

TEST_F(StartupSequence, SplashLabelsTurnTraditionalOnTaiwanSystemsOnly)
{
    for (const std::uint32_t locale : {LocaleChinesePrc, LocaleChineseTaiwan}) {
        SCOPED_TRACE(locale);
        Program program(dir.path(), locale);
        // Read before the splash is shown, so this is the designed text.
        const QString designed = program.splash.Label6()->text();
        program.splash.show();
        program.splash.activateWindow();
        QApplication::setActiveWindow(&program.splash);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&program.splash));
        // Only after activation on a Taiwan locale does the label change; the EXPECT_NE below
        // makes sure the conversion really alters this text, so the comparison proves something.
        const QString expected = locale == LocaleChineseTaiwan ? GbToBig5(designed) : designed;
        EXPECT_EQ(program.splash.Label6()->text(), expected);
        if (locale == LocaleChineseTaiwan) {
            EXPECT_NE(expected, designed);
        }
    }
}

#ifdef KESTOVA_LIST_PATH
// A list made by the list makers' tool is what the start-up reads.
TEST_F(StartupSequence, ListMadeByTheToolIsReadBack)
{
    // The tool's input has one record per line, "name|sources|flags", with sources separated by
    // "@@".
    writeFile(path("records.txt"),
              u8("中央一台|mms://live.example/1@@http://backup.example/1.asf|m\n音乐之声|rtsp://radio.example/a.rm|rb\n")
                  .toUtf8());
    QProcess tool;
    tool.start(QStringLiteral(KESTOVA_LIST_PATH),
               {"encode", "--version", "2026.12.01", "--site", "http://www.kestova.example", "--update",
                "http://update.kestova.example/tvlist.txt", path("records.txt"), "-o", path("tv.zqv")});
    ASSERT_TRUE(tool.waitForFinished(30000));
    // The tool's error output is printed only when it fails.
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().constData();

    Program program(dir.path());
    program.splash.runStartupSequence();

    EXPECT_EQ(program.captions(), QStringList({u8("中央一台"), u8("音乐之声")}));
    EXPECT_EQ(program.catalogue.catalogue().sources(1),
              QStringList({"mms://live.example/1", "http://backup.example/1.asf"}));
    EXPECT_EQ(program.catalogue.catalogue().ChannelFlags(2), QStringLiteral("rb"));
    EXPECT_EQ(program.catalogue.versionTag(), QStringLiteral("2026.12.01"));
    EXPECT_EQ(program.catalogue.listSettings().SiteAddress, QStringLiteral("http://www.kestova.example"));
    EXPECT_EQ(program.catalogue.listSettings().UpdateAddress, QStringLiteral("http://update.kestova.example/tvlist.txt"));
}

// Channels imported by the tool are what the start-up reads: after the
// plain list's own, before the scrambled list's, each with its sources as
// sub-channels.
TEST_F(StartupSequence, ChannelsImportedByTheToolFollowTheListedOnes)
{
    // The plain list is written GBK-encoded, and the import appends to this same file.
    writeFile(path("av.txt"), toGbk(QString::fromUtf8(plainChannel(u8("本地台"), "http://127.0.0.1:9/local", "media"))));
    writeFile(path("tv.zqv"), scrambledFile(u8("远方|http://127.0.0.1:9/far|r"), "v9", "http://127.0.0.1:9"));
    // The two entries sharing tvg-id "w" are expected to merge into one channel, World News, with
    // w1 and w2 as its sources; the .rm entry is expected to get flag r.
    writeFile(path("list.m3u"), u8("#EXTM3U\n"
                                   "#EXTINF:-1 tvg-id=\"w\",World News\nhttp://127.0.0.1:9/w1\n"
                                   "#EXTINF:-1,凤凰\nhttp://127.0.0.1:9/fh.rm\n"
                                   "#EXTINF:-1 tvg-id=\"w\",World News HD\nrtsp://127.0.0.1:9/w2\n")
                                    .toUtf8());
    QProcess tool;
    tool.start(QStringLiteral(KESTOVA_LIST_PATH), {"import", path("list.m3u"), "--into", path("av.txt")});
    ASSERT_TRUE(tool.waitForFinished(30000));
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().constData();

    Program program(dir.path());
    program.splash.runStartupSequence();

    // The list keeps the word break as U+3000; the button shows a narrow
    // space between the Latin words.
    const QString worldNews = QStringLiteral("World") + QChar(0x3000) + QStringLiteral("News");
    EXPECT_EQ(program.catalogue.channel(2)->name, worldNews);
    EXPECT_EQ(program.captions(), QStringList({u8("本地台"), "World News", u8("凤凰"), u8("远方")}));
    EXPECT_EQ(program.window->ChangeChannel(2)->toolTip(), "No.2 World News");
    EXPECT_EQ(program.catalogue.catalogue().sources(2), QStringList({"http://127.0.0.1:9/w1", "rtsp://127.0.0.1:9/w2"}));
    EXPECT_EQ(program.catalogue.catalogue().ChannelFlags(3), QStringLiteral("r"));

    // Starting the channel fills one sub-channel button per source.
    struct : StatisticsRequest {
        void send(const QUrl &) override {}
    } statistics;
    PointerState pointer;
    // Playback is attached over the window, catalogue and pointer state, so the window's
    // startChannel command can start channel 2.
    new TVscreenPlayback(*program.window, program.catalogue, pointer, program.rule, &statistics);
    ASSERT_TRUE(program.window->commands().startChannel(2));
    const TVscreenControls &ui = program.window->controls();
    // (Their row belongs to the expanded panel, not shown here.)
    EXPECT_FALSE(ui.subchannel[0]->isHidden());
    EXPECT_FALSE(ui.subchannel[1]->isHidden());
    EXPECT_TRUE(ui.subchannel[2]->isHidden());
    // The session receives channel 2's sources in list order.
    EXPECT_EQ(program.session.sources(), QStringList({"http://127.0.0.1:9/w1", "rtsp://127.0.0.1:9/w2"}));
}
#endif

} // namespace
