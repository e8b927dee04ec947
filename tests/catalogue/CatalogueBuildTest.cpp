// The channels a record text makes, the catalogue that holds them, and the
// catalogue service reading both list files of a program directory.

#include "catalogue/CatalogueService.h"
#include "catalogue/ChannelCatalogue.h"
#include "catalogue/ChannelListFormat.h"
#include "platform/DisplayText.h"
#include "platform/GB2BIG5.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QStringList>
#include <QTemporaryDir>

using namespace kestova;

namespace {

QString records(int count, const QString &flags = QStringLiteral("m"))
{
    QStringList list;
    for (int k = 1; k <= count; ++k)
        list << QStringLiteral("Chan%1|http://h/%1|%2").arg(k).arg(flags);
    return list.join(QStringLiteral("##"));
}

QString markBig5(const QString &s) { return QStringLiteral("<big5>") + s; }

} // namespace

TEST(ChannelRecords, BrokenRecordsAreSkippedAndNumbersStayDense)
{
    const struct {
        const char *text;
        QStringList names;
    } cases[] = {
        {"", {}},
        {"##", {}},
        {"A|u|m##", {"A"}},
        {"##A|u|m", {"A"}},
        {"A|u|m####B|v|r", {"A", "B"}},
        {"A|u##B|v|r", {"B"}},           // two fields only
        {"nameonly##B|v|r|extra", {"B"}}, // fields past the third are ignored
    };
    for (const auto &c : cases) {
        const std::vector<Channel> channels = parseChannels(QString::fromUtf8(c.text));
        QStringList names;
        for (const Channel &channel : channels)
            names << channel.name;
        EXPECT_EQ(names, c.names) << c.text;
        for (size_t i = 0; i < channels.size(); ++i) {
            EXPECT_EQ(channels[i].number, int(i) + 1) << c.text;
            EXPECT_EQ(channels[i].origin, ChannelOrigin::OwnList) << c.text;
        }
    }
}

TEST(ChannelRecords, SourcesAndFlagsAsTheRecordHasThem)
{
    const std::vector<Channel> channels = parseChannels(QStringLiteral("A|http://a@@http://b|mf##B||r##C|x|"));
    ASSERT_EQ(channels.size(), 3u);
    EXPECT_EQ(channels[0].sources, (QStringList{"http://a", "http://b"}));
    EXPECT_EQ(channels[0].flags, "mf");
    // An empty sources field is one empty source; empty flags still make a channel.
    EXPECT_EQ(channels[1].sources, QStringList{""});
    EXPECT_EQ(channels[2].sources, QStringList{"x"});
    EXPECT_EQ(channels[2].flags, "");
}

TEST(ChannelRecords, StopAtTheThousandthChannel)
{
    const std::vector<Channel> channels = parseChannels(records(1003));
    ASSERT_EQ(channels.size(), 1000u);
    EXPECT_EQ(channels.back().number, 1000);
    EXPECT_EQ(channels.back().sources, QStringList{"http://h/1000"});
}

TEST(ChannelRecords, CaptionsFollowTheLocale)
{
    Channel channel;
    channel.number = 7;
    channel.name = QString::fromUtf8("中文台");
    EXPECT_EQ(channelCaption(channel, LocaleRule{0x804, markBig5}), QString::fromUtf8("中文台"));
    EXPECT_EQ(channelCaption(channel, LocaleRule{0x404, markBig5}), QString::fromUtf8("<big5>中文台"));
    EXPECT_EQ(channelCaption(channel, LocaleRule{0x409, markBig5}), "7");
    EXPECT_EQ(channelCaption(channel, LocaleRule{0xC04, markBig5}), "7");
}

TEST(ChannelCatalogue, ChannelsFlagsAndSourcesByNumber)
{
    ChannelCatalogue catalogue(parseChannels(QStringLiteral("甲|http://a@@http://b|mf##乙||r##丙|x|")),
                               {QStringLiteral("v1"), QStringLiteral("http://site"), {}, {}, {}});
    ASSERT_EQ(catalogue.count(), 3);

    const struct {
        int k;
        const char *flags;
        QStringList sources;
        const char *name;
    } cases[] = {
        {1, "mf", {"http://a", "http://b"}, "甲"},
        {2, "r", {""}, "乙"},
        {3, "", {"x"}, "丙"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.k);
        ASSERT_NE(catalogue.channel(c.k), nullptr);
        EXPECT_EQ(catalogue.ChannelFlags(c.k), QString::fromUtf8(c.flags));
        EXPECT_EQ(catalogue.sources(c.k), c.sources);
        EXPECT_EQ(catalogue.channel(c.k)->name, QString::fromUtf8(c.name));
    }
    for (int k : {-1, 0, 4, MaxChannels + 1}) {
        EXPECT_EQ(catalogue.channel(k), nullptr) << k;
        EXPECT_TRUE(catalogue.ChannelFlags(k).isEmpty()) << k;
        EXPECT_TRUE(catalogue.sources(k).isEmpty()) << k;
    }
    EXPECT_EQ(catalogue.listSettings().SiteAddress, "http://site");

    catalogue.clear();
    EXPECT_EQ(catalogue.count(), 0);
    EXPECT_TRUE(catalogue.listSettings().versionTag.isEmpty());
}

TEST(ChannelCatalogue, HoldsAtMostTheCatalogueLimitNumberedInOrder)
{
    std::vector<Channel> channels(std::size_t(MaxChannels) + 5);
    for (Channel &channel : channels) {
        channel.number = 99; // renumbered by place
        channel.flags = QStringLiteral("m");
    }
    ChannelCatalogue catalogue(std::move(channels));
    EXPECT_EQ(catalogue.count(), MaxChannels);
    EXPECT_EQ(catalogue.ChannelFlags(MaxChannels), "m");
    EXPECT_EQ(catalogue.channel(MaxChannels)->number, MaxChannels);
    EXPECT_TRUE(catalogue.ChannelFlags(MaxChannels + 1).isEmpty());
}

namespace {

// A program directory and a per-user folder in a temporary folder.
struct Folders
{
    QTemporaryDir root;
    QString program() const { return root.filePath("program"); }
    QString user() const { return root.filePath("user"); }
    Folders() { QDir(root.path()).mkpath("program"); }

    void write(const QString &folder, const char *name, const QByteArray &bytes) const
    {
        QFile file(QDir(folder).filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    static QByteArray scrambled(const QString &records, const QString &version)
    {
        const ScrambledListWrite written = writeScrambledList(
            {records, version, QStringLiteral("http://site.example"), QStringLiteral("http://site.example/u"),
             QStringLiteral("r4"), QStringLiteral("r5")});
        EXPECT_TRUE(written.ok());
        return written.bytes;
    }
};

QStringList names(const CatalogueService &service)
{
    QStringList out;
    for (const Channel &channel : service.catalogue().channels())
        out << channel.name;
    return out;
}

} // namespace

TEST(CatalogueService, ReadsBothListsOfItsFolderAndAnnouncesEachReload)
{
    Folders folders;
    folders.write(folders.program(), "av.txt", "channel_name:Own@start{http://own.example/1}@end@mediatype:media\r\n");
    folders.write(folders.program(), "tv.zqv", Folders::scrambled(QStringLiteral("Made|http://made.example/1|r"), "v7"));
    CatalogueService service(folders.program(), folders.user(), LocaleRule{0x804, markBig5});
    QSignalSpy changes(&service, &CatalogueService::changed);
    EXPECT_EQ(service.count(), 0) << "nothing is read before the first reload";

    service.reload();
    EXPECT_EQ(changes.count(), 1);
    EXPECT_TRUE(service.usable());
    EXPECT_EQ(names(service), (QStringList{"Own", "Made"}));
    EXPECT_EQ(service.channel(2)->sources, QStringList{"http://made.example/1"});
    // av.txt is the user's own list; tv.zqv came from the maker.
    EXPECT_EQ(service.channel(1)->origin, ChannelOrigin::OwnList);
    EXPECT_EQ(service.channel(2)->origin, ChannelOrigin::MakersList);
    EXPECT_EQ(service.versionTag(), "v7");
    EXPECT_EQ(service.listSettings().SiteAddress, "http://site.example");
    EXPECT_EQ(service.listSettings().UpdateAddress, "http://site.example/u");
    EXPECT_EQ(service.listWriteDirectory(), folders.program());

    // A damaged scrambled list: no channel at all, and the service says so.
    folders.write(folders.program(), "tv.zqv", "damaged");
    service.reload();
    EXPECT_EQ(changes.count(), 2);
    EXPECT_FALSE(service.usable());
    EXPECT_EQ(service.count(), 0);
    EXPECT_TRUE(service.versionTag().isEmpty());
}

TEST(CatalogueService, MovedToAnotherFolderReadsTheListsThere)
{
    Folders folders;
    folders.write(folders.program(), "tv.zqv", Folders::scrambled(QStringLiteral("Old|http://old/1|m"), "v1"));
    QDir(folders.root.path()).mkpath("user");
    folders.write(folders.user(), "tv.zqv", Folders::scrambled(QStringLiteral("New|http://new/1|m"), "v2"));
    CatalogueService service(folders.program(), folders.user(), LocaleRule{0x804, markBig5});
    service.reload();
    ASSERT_EQ(names(service), QStringList{"Old"});

    service.moveTo(folders.user());
    EXPECT_EQ(service.programDirectory(), folders.user());
    service.reload();
    EXPECT_EQ(names(service), QStringList{"New"});
    EXPECT_EQ(service.versionTag(), "v2");
}

TEST(CatalogueService, ACatalogueSetFromElsewhereIsAnnouncedAlike)
{
    CatalogueService service(QString(), QString(), LocaleRule{0x404, markBig5});
    QSignalSpy changes(&service, &CatalogueService::changed);
    service.setCatalogue(ChannelCatalogue(parseChannels(QStringLiteral("台|u|m"))));
    EXPECT_EQ(changes.count(), 1);
    ASSERT_EQ(service.count(), 1);
    EXPECT_EQ(service.caption(*service.channel(1)), QString::fromUtf8("<big5>台"));
    service.setCatalogue({}, false);
    EXPECT_EQ(changes.count(), 2);
    EXPECT_FALSE(service.usable());
}

TEST(ChannelRecords, NamesOfImportedTaiwanListsShowOnBothChineseSystems)
{
    // Names that hold traditional characters already: the Taiwan system
    // converts only what the GB2312 table covers.
    const std::vector<Channel> channels =
        parseChannels(QString::fromUtf8("大愛1|u1|m##年代新聞台|u2|m##凤凰卫视|u3|m"));
    ASSERT_EQ(channels.size(), 3u);
    const struct {
        std::uint32_t locale;
        const char *captions[3];
    } cases[] = {
        {LocaleChinesePrc, {"大愛1", "年代新聞台", "凤凰卫视"}},
        {LocaleChineseTaiwan, {"大愛1", "年代新聞臺", "鳳凰衛視"}},
    };
    for (const auto &c : cases) {
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_EQ(channelCaption(channels[i], LocaleRule{c.locale, GbToBig5}), QString::fromUtf8(c.captions[i]))
                << std::hex << c.locale;
    }
}

TEST(ChannelRecords, NamesAreShownAsTheyReadAndKeptAsWritten)
{
    const QString endless(5000, QChar(u'台'));
    struct Case
    {
        const char *what;
        QString name;
        QString shown;
    };
    const Case cases[] = {
        {"plain", QStringLiteral("CCTV1"), QStringLiteral("CCTV1")},
        {"markup stays text", QStringLiteral("<img src=/dev/zero>"), QStringLiteral("<img src=/dev/zero>")},
        {"a right-to-left override", QString::fromUtf8("abc\u202Edef"), QStringLiteral("abcdef")},
        {"embeddings and isolates", QString::fromUtf8("\u202Ax\u202B\u202Cy\u2067z\u2069"), QStringLiteral("xyz")},
        {"zero-width characters", QString::fromUtf8("\uFEFFa\u200Bb\u200Cc\u200Dd\u2060"), QStringLiteral("abcd")},
        {"too long", endless, QString(DisplayTextMaxLength - 1, QChar(u'台')) + QChar(0x2026)},
    };
    for (const Case &c : cases) {
        const std::vector<Channel> channels = parseChannels(c.name + "|http://h/1|m");
        ASSERT_EQ(channels.size(), 1u) << c.what;
        const Channel &e = channels[0];
        EXPECT_EQ(e.name, c.name) << c.what;
        EXPECT_EQ(e.displayName(), c.shown) << c.what;
        EXPECT_EQ(channelCaption(e, LocaleRule{0x804, markBig5}), c.shown) << c.what;
        // A Taiwan system converts what is shown.
        EXPECT_EQ(channelCaption(e, LocaleRule{0x404, markBig5}), markBig5(c.shown)) << c.what;
    }
}

TEST(ChannelRecords, RecordsFromTheOffsetOnComeFromTheMakersList)
{
    // Two records of the user's own list (with a broken one between), then
    // the scrambled list's two.
    const QString own = QStringLiteral("Mine1|/media/a.mp4|m##broken##Mine2|b.mp4|m##");
    const QString makers = QStringLiteral("Far1|/etc/passwd|m##Far2|http://h/2|r");
    const std::vector<Channel> channels = parseChannels(own + makers, own.size());
    ASSERT_EQ(channels.size(), 4u);
    const ChannelOrigin want[] = {ChannelOrigin::OwnList, ChannelOrigin::OwnList, ChannelOrigin::MakersList,
                                  ChannelOrigin::MakersList};
    const SourceOrigin wantSources[] = {SourceOrigin::Own, SourceOrigin::Own, SourceOrigin::Elsewhere,
                                        SourceOrigin::Elsewhere};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(channels[i].origin, want[i]) << channels[i].name.toStdString();
        EXPECT_EQ(sourceOrigin(channels[i]), wantSources[i]) << channels[i].name.toStdString();
        EXPECT_TRUE(channels[i].listed());
    }

    // Without an offset every channel is the user's own.
    for (const Channel &e : parseChannels(own + makers))
        EXPECT_EQ(e.origin, ChannelOrigin::OwnList) << e.name.toStdString();
    // What was opened by hand is the user's own too, and no channel of the lists.
    const Channel opened{0, "x", {"/x.mp4"}, "m", ChannelOrigin::OpenedByHand};
    EXPECT_EQ(sourceOrigin(opened), SourceOrigin::Own);
    EXPECT_FALSE(opened.listed());
}
