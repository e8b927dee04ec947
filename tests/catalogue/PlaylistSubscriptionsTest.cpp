// The subscriptions in the running program: a subscription's view takes the
// maker's catalogue's place in the catalogue service (numbers, the channels
// the players start and their HTTP options), a big playlist is shown group
// by group, and a refresh from a server on 127.0.0.1 replaces what the view
// shows, or keeps it and says so.

#include "catalogue/CatalogueService.h"
#include "catalogue/PlaylistSubscriptions.h"

#include "support/LocalHttpServer.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace kestova;
using kestova::test::HttpAnswer;
using kestova::test::LocalHttpServer;

namespace {

// Runs the subscriptions against a real CatalogueService: each test builds a Fixture whose
// catalogue holds a two-channel maker's catalogue, subscribes playlist bytes, and then checks what
// catalogue() shows, while makersCatalogue() keeps the maker's list. subscribe shows the new
// subscription at once; show, showMakersCatalogue and remove switch what is shown; refresh fetches
// over HTTP and reports through the refreshed signal. The converter in this rule returns its text
// unchanged, so expected messages are the PRC wording as written.
const LocaleRule Chinese{LocaleChinesePrc, [](const QString &s) { return s; }};

// count entries in groups of groupSize ("G0", "G1"...), names "C<n>".
QByteArray bigPlaylist(int count, int groupSize)
{
    QByteArray text = "#EXTM3U\n";
    for (int n = 0; n < count; ++n) {
        // n / groupSize puts each run of groupSize consecutive entries in one group, and distinct
        // tvg-ids keep every entry its own channel.
        text += "#EXTINF:-1 tvg-id=\"c" + QByteArray::number(n) + "\" group-title=\"G"
                + QByteArray::number(n / groupSize) + "\",C" + QByteArray::number(n) + "\n";
        text += "http://127.0.0.1:9/live/" + QByteArray::number(n) + ".ts\n";
    }
    return text;
}

struct Fixture
{
    QTemporaryDir dir;
    CatalogueService catalogue{QString(), QString(), Chinese};
    // Members are built in declaration order, so dir and catalogue exist before subscriptions
    // takes the directory path and the catalogue.
    PlaylistSubscriptions subscriptions{dir.filePath("subscriptions"), catalogue, Chinese};

    Fixture()
    {
        catalogue.setCatalogue(
            ChannelCatalogue(parseChannels(QStringLiteral("一台|http://127.0.0.1:9/1|m##二台|http://127.0.0.1:9/2|m"))));
    }
    QStringList shownNames() const
    {
        QStringList names;
        for (const Channel &c : catalogue.catalogue().channels())
            names << c.name;
        return names;
    }
};

const QByteArray Grouped = "#EXTM3U\n"
                           "#EXTINF:-1 group-title=\"News\",N1\n"
                           "#EXTVLCOPT:http-user-agent=Box/1 (Linux, TV)\n"
                           "#EXTVLCOPT:http-referrer=http://portal.example/\n"
                           "http://127.0.0.1:9/n1\n"
                           "#EXTINF:-1 tvg-logo=\"http://127.0.0.1:9/s1.png\" group-title=\"Sport\",S1\n"
                           "http://127.0.0.1:9/s1|User-Agent=Kodi%2F20&X-Key=a%2Cb\n"
                           "#EXTINF:-1,Loose\nhttp://127.0.0.1:9/loose\n"
                           "#EXTINF:-1 group-title=\"News\",N2\nhttp://127.0.0.1:9/n2\n";

} // namespace

TEST(PlaylistSubscriptions, ASmallPlaylistIsShownWholeByGroupWithItsOptions)
{
    Fixture f;
    QSignalSpy changed(&f.catalogue, &CatalogueService::changed);
    const SubscriptionAdd added = f.subscriptions.subscribe(QStringLiteral("http://127.0.0.1:9/tv.m3u"), Grouped);
    ASSERT_TRUE(added.ok()) << added.error.toStdString();
    EXPECT_GE(changed.count(), 1);

    // The groups in the order the playlist first names them, numbered from 1.
    EXPECT_EQ(f.shownNames(), (QStringList{"N1", "N2", "S1", "Loose"}));
    EXPECT_EQ(f.catalogue.count(), 4);
    EXPECT_EQ(f.catalogue.channel(2)->number, 2);
    EXPECT_EQ(f.catalogue.channel(2)->group, "News");
    // Loose has no group-title, so its group is the fixed name the code gives ungrouped entries;
    // it is shown last though it comes before N2 in the file.
    EXPECT_EQ(f.catalogue.channel(4)->group, "未分组");
    EXPECT_EQ(f.subscriptions.shownId(), added.id);
    // The maker's catalogue stays, only not shown.
    EXPECT_EQ(f.catalogue.makersCatalogue().count(), 2);

    const Channel &n1 = *f.catalogue.channel(1);
    // The two #EXTVLCOPT lines before N1's URL fill one options entry for its single source.
    ASSERT_EQ(n1.sourceOptions.size(), 1u);
    EXPECT_EQ(n1.sourceOptions[0].userAgent, "Box/1 (Linux, TV)");
    EXPECT_EQ(n1.sourceOptions[0].referrer, "http://portal.example/");
    const Channel &s1 = *f.catalogue.channel(3);
    EXPECT_EQ(s1.sources, QStringList{"http://127.0.0.1:9/s1"}) << "the pipe's options are not part of the address";
    // Pipe options are percent-decoded: %2F gives the slash here and %2C the comma in X-Key, which
    // is kept as a header under its own name.
    EXPECT_EQ(s1.sourceOptions[0].userAgent, "Kodi/20");
    EXPECT_EQ(s1.sourceOptions[0].value("X-Key"), "a,b");
    EXPECT_EQ(s1.logo, "http://127.0.0.1:9/s1.png");
    EXPECT_TRUE(channelSourceOptions(*f.catalogue.channel(4), 0).isEmpty());

    // Its views: the whole, then each group in the playlist's order.
    EXPECT_EQ(f.subscriptions.viewCount(added.id), 4);
    // View 0 is the whole playlist, so 1 is News, 2 Sport and 3 the ungrouped entries.
    f.subscriptions.show(added.id, 2);
    EXPECT_EQ(f.shownNames(), QStringList{"S1"});
    EXPECT_EQ(f.subscriptions.shownView(), 2);
    f.subscriptions.show(added.id, 3);
    EXPECT_EQ(f.shownNames(), QStringList{"Loose"});

    f.subscriptions.showMakersCatalogue();
    EXPECT_EQ(f.shownNames(), (QStringList{"一台", "二台"}));
    EXPECT_TRUE(f.subscriptions.shownId().isEmpty());
}

TEST(PlaylistSubscriptions, TenThousandEntriesInThreeHundredGroupsAreShownGroupByGroup)
{
    Fixture f;
    // 300 groups: 299 of 33 and the last of 133.
    QByteArray text = bigPlaylist(9867, 33);
    for (int n = 0; n < 133; ++n)
        text += "#EXTINF:-1 group-title=\"Last\",L" + QByteArray::number(n) + "\nhttp://127.0.0.1:9/l/"
                + QByteArray::number(n) + "\n";
    const SubscriptionAdd added = f.subscriptions.subscribe(QStringLiteral("http://127.0.0.1:9/big.m3u"), text);
    ASSERT_TRUE(added.ok()) << added.error.toStdString();
    // 9867 entries in 299 groups of 33 plus 133 under 'Last' make 10000 channels.
    EXPECT_EQ(added.channels, 10000);

    const PlaylistViews *views = f.subscriptions.views(added.id);
    ASSERT_NE(views, nullptr);
    // byGroup: this playlist has no whole view, so view 0 is G0 and its 300 views are the 300
    // groups.
    EXPECT_TRUE(views->byGroup);
    EXPECT_EQ(views->count(), 300);
    EXPECT_EQ(f.subscriptions.viewCount(added.id), 300);
    // The first group is shown first.
    EXPECT_EQ(f.catalogue.count(), 33);
    EXPECT_EQ(f.catalogue.channel(1)->name, "C0");
    EXPECT_EQ(f.catalogue.channel(33)->name, "C32");

    const struct
    {
        int view;
        int channels;
        const char *first;
        const char *group;
    } cases[] = {{1, 33, "C33", "G1"}, {298, 33, "C9834", "G298"}, {299, 133, "L0", "Last"}, {400, 133, "L0", "Last"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.view);
        EXPECT_TRUE(f.subscriptions.show(added.id, c.view).isEmpty());
        EXPECT_EQ(f.catalogue.count(), c.channels);
        EXPECT_EQ(f.catalogue.channel(1)->name, c.first);
        EXPECT_EQ(f.catalogue.channel(1)->group, c.group);
    }
}

TEST(PlaylistSubscriptions, AGroupOverTheLimitShowsItsFirstThousandAndSaysSo)
{
    Fixture f;
    const SubscriptionAdd added =
        f.subscriptions.subscribe(QStringLiteral("/tmp/one-group.m3u"), bigPlaylist(1200, 1200));
    ASSERT_TRUE(added.ok()) << added.error.toStdString();
    // The 1200 entries of one group exceed MaxChannels, so only the first are shown, ending at
    // C999; the text from show reports the 1200 − 1000 = 200 left out.
    EXPECT_EQ(f.catalogue.count(), MaxChannels);
    EXPECT_EQ(f.catalogue.channel(MaxChannels)->name, "C999");
    EXPECT_EQ(f.subscriptions.show(added.id, 0), "本组另有200个频道未能显示");
}

TEST(PlaylistSubscriptions, RemovingTheShownSubscriptionBringsTheMakersCatalogueBack)
{
    Fixture f;
    const SubscriptionAdd first = f.subscriptions.subscribe(QStringLiteral("http://127.0.0.1:9/a.m3u"), Grouped);
    const SubscriptionAdd second = f.subscriptions.subscribe(
        QStringLiteral("http://127.0.0.1:9/b.m3u"), "#EXTM3U\n#EXTINF:-1,Only\nhttp://127.0.0.1:9/only\n");
    ASSERT_TRUE(first.ok() && second.ok());
    // The later subscription is the one shown.
    EXPECT_EQ(f.shownNames(), QStringList{"Only"});

    // The maker's lists read again meanwhile: the view shown stays.
    f.catalogue.setCatalogue(ChannelCatalogue(parseChannels(QStringLiteral("三台|http://127.0.0.1:9/3|m"))));
    EXPECT_EQ(f.shownNames(), QStringList{"Only"});

    // Removing one that is not shown leaves the view.
    EXPECT_TRUE(f.subscriptions.remove(first.id).isEmpty());
    EXPECT_EQ(f.shownNames(), QStringList{"Only"});
    EXPECT_EQ(f.subscriptions.subscriptions().size(), 1u);

    EXPECT_TRUE(f.subscriptions.remove(second.id).isEmpty());
    // Removing the shown one falls back to the maker's catalogue as it was set last, 三台, and
    // deletes its saved copy.
    EXPECT_EQ(f.shownNames(), QStringList{"三台"});
    EXPECT_TRUE(f.subscriptions.subscriptions().empty());
    EXPECT_FALSE(QFile::exists(f.subscriptions.store().copyPath(second.id)));

    // Another start reads what is left.
    Fixture again;
    // A second object on the same directory with a fresh catalogue; load finds nothing left, so
    // the removals reached disk.
    PlaylistSubscriptions reread{f.dir.filePath("subscriptions"), again.catalogue, Chinese};
    EXPECT_TRUE(reread.load().isEmpty());
    EXPECT_TRUE(reread.subscriptions().empty());
}

TEST(PlaylistSubscriptions, ARefreshReplacesTheShownViewOrKeepsItAndSaysWhy)
{
    LocalHttpServer server;
    ASSERT_TRUE(server.listening());
    const QByteArray newer = "#EXTM3U\n#EXTINF:-1 group-title=\"News\",Fresh\nhttp://127.0.0.1:9/fresh\n";
    HttpAnswer broken = HttpAnswer::text("down for maintenance");
    broken.status = 503;
    // serveInTurn answers the first request with the newer list and the second with 503.
    server.serveInTurn("/tv.m3u", {HttpAnswer::text(newer, "audio/x-mpegurl"), broken});

    Fixture f;
    const SubscriptionAdd added = f.subscriptions.subscribe(server.url("/tv.m3u"), Grouped);
    ASSERT_TRUE(added.ok());
    HttpUrlFetcher fetcher;
    std::vector<SubscriptionRefresh> refreshed;
    QObject::connect(&f.subscriptions, &PlaylistSubscriptions::refreshed,
                     [&](const SubscriptionRefresh &r) { refreshed.push_back(r); });

    f.subscriptions.refresh(added.id, fetcher);
    // refresh only starts the fetch: refreshing is true and the view unchanged until the event
    // loop delivers the answer; qWaitFor runs that loop for up to 15 s.
    EXPECT_TRUE(f.subscriptions.refreshing(added.id));
    EXPECT_EQ(f.shownNames().size(), 4) << "nothing changes before the answer";
    ASSERT_TRUE(QTest::qWaitFor([&] { return refreshed.size() == 1; }, 15000));
    // An empty refreshText means success, and the view becomes the new list's single channel.
    EXPECT_TRUE(f.subscriptions.refreshText(refreshed.at(0)).isEmpty());
    EXPECT_EQ(f.shownNames(), QStringList{"Fresh"});

    f.subscriptions.refresh(added.id, fetcher);
    ASSERT_TRUE(QTest::qWaitFor([&] { return refreshed.size() == 2; }, 15000));
    const SubscriptionRefresh failed = refreshed.at(1);
    EXPECT_FALSE(failed.ok());
    // The failure text names the subscription 'tv', as in its address /tv.m3u.
    EXPECT_EQ(f.subscriptions.refreshText(failed), "“tv”更新失败，仍使用上次保存的频道");
    EXPECT_EQ(f.shownNames(), QStringList{"Fresh"}) << "the copy and the view are kept";
    // The stored copy still reads as the one channel from the first refresh.
    EXPECT_EQ(f.subscriptions.store().read(added.id).playlist.channels.size(), 1u);
}
