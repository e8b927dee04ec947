// Favourites and recent channels: kept by identity across list updates that
// renumber, rename or re-source channels, ordered by the user, and kept
// between runs in a real settings file.

#include "catalogue/ChannelIdentity.h"
#include "catalogue/FavouriteChannels.h"
#include "catalogue/RecentChannels.h"
#include "platform/SettingsStore.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace kestova;

namespace {

ChannelIdentity channel(const char *name, const char *source, const char *tvgId = "")
{
    return {QString::fromUtf8(tvgId), QString::fromUtf8(name), QString::fromUtf8(source)};
}

const ChannelIdentity Hunan = channel("湖南卫视", "http://127.0.0.1:9/hunan.m3u8");
const ChannelIdentity Cctv1 = channel("CCTV-1综合\u3000(1080p)", "http://127.0.0.1:9/cctv1.m3u8");
const ChannelIdentity Bbc = channel("BBC\u3000World\u3000News", "http://127.0.0.1:9/bbc.ts");
const ChannelIdentity Phoenix = channel("鳳凰衛視", "http://127.0.0.1:9/phoenix.ts", "phoenix.hk");
const ChannelIdentity Radio = channel("音乐之声", "mms://127.0.0.1:9/music");

// The list before the update: channels 1 to 5.
const std::vector<ChannelIdentity> Before{Hunan, Cctv1, Bbc, Phoenix, Radio};

std::vector<ChannelIdentity> names(std::initializer_list<ChannelIdentity> list)
{
    return list;
}

} // namespace

TEST(FavouriteChannels, AddRemoveAndKeepEachChannelOnce)
{
    FavouriteChannels favourites;
    EXPECT_TRUE(favourites.add(Bbc));
    EXPECT_TRUE(favourites.add(Hunan));
    EXPECT_FALSE(favourites.add(Bbc));
    // The same channel as an M3U writes it (ASCII spaces, other case).
    EXPECT_FALSE(favourites.add(channel("bbc World News", "http://127.0.0.1:9/bbc.ts")));
    EXPECT_TRUE(favourites.contains(channel("BBC World News", "http://127.0.0.1:9/bbc.ts")));
    // Same name, another source: another channel.
    EXPECT_TRUE(favourites.add(channel("湖南卫视", "http://127.0.0.1:9/hunan-backup.m3u8")));
    EXPECT_EQ(favourites.entries().size(), 3u);

    EXPECT_TRUE(favourites.remove(Hunan));
    EXPECT_FALSE(favourites.remove(Hunan));
    EXPECT_FALSE(favourites.contains(Hunan));
    EXPECT_FALSE(favourites.removeAt(2));
    EXPECT_FALSE(favourites.removeAt(-1));
    EXPECT_TRUE(favourites.removeAt(1));
    EXPECT_EQ(favourites.entries(), names({Bbc}));
}

TEST(FavouriteChannels, MoveTakesAnEntryToItsNewPlace)
{
    const struct
    {
        int from, to;
        bool moved;
        std::vector<ChannelIdentity> order;
    } cases[] = {
        {0, 3, true, {Cctv1, Bbc, Phoenix, Hunan}},
        {3, 0, true, {Phoenix, Hunan, Cctv1, Bbc}},
        {1, 2, true, {Hunan, Bbc, Cctv1, Phoenix}},
        {2, 1, true, {Hunan, Bbc, Cctv1, Phoenix}},
        {2, 2, true, {Hunan, Cctv1, Bbc, Phoenix}},
        {0, 4, false, {Hunan, Cctv1, Bbc, Phoenix}},
        {-1, 0, false, {Hunan, Cctv1, Bbc, Phoenix}},
        {1, -1, false, {Hunan, Cctv1, Bbc, Phoenix}},
    };
    for (const auto &c : cases) {
        FavouriteChannels favourites({Hunan, Cctv1, Bbc, Phoenix});
        EXPECT_EQ(favourites.move(c.from, c.to), c.moved) << c.from << " -> " << c.to;
        EXPECT_EQ(favourites.entries(), c.order) << c.from << " -> " << c.to;
    }
}

TEST(FavouriteChannels, SurviveARestartAndAListThatNumbersThemAnew)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString ini = dir.filePath("Kestova.ini");
    {
        FavouriteChannels favourites;
        favourites.add(Radio);
        favourites.add(Hunan);
        favourites.add(Phoenix);
        favourites.add(Bbc);
        ASSERT_TRUE(favourites.move(3, 1)); // Radio, Bbc, Hunan, Phoenix
        QtSettingsStore store(ini);
        ASSERT_TRUE(writeFavouriteChannels(store, favourites));
    }

    QtSettingsStore store(ini);
    EXPECT_TRUE(SettingsStore::isString(store.value(FavouriteChannelsKey)));
    FavouriteChannels favourites = readFavouriteChannels(store);
    EXPECT_EQ(favourites.entries(), names({Radio, Bbc, Hunan, Phoenix}));

    // Before the update they are channels 5, 3, 1 and 4.
    EXPECT_EQ(favourites.placeIn(Before),
              (std::vector<PlacedFavourite>{{0, 5}, {1, 3}, {2, 1}, {3, 4}}));

    // The updated list: new channels in front, the order shuffled, the
    // names written with ASCII spaces as a playlist has them.
    const std::vector<ChannelIdentity> after{
        channel("CCTV-5体育", "http://127.0.0.1:9/cctv5.m3u8"),
        channel("BBC World News", "http://127.0.0.1:9/bbc.ts"),
        Phoenix,
        channel("新频道", "http://127.0.0.1:9/new.ts"),
        Radio,
        Cctv1,
        Hunan,
    };
    EXPECT_EQ(favourites.placeIn(after),
              (std::vector<PlacedFavourite>{{0, 5}, {1, 2}, {2, 7}, {3, 3}}));
    EXPECT_TRUE(favourites.contains(after[1]));
}

TEST(FavouriteChannels, FollowARenameOrANewFirstSource)
{
    const ChannelIdentity renamedHunan = channel("湖南卫视高清", "http://127.0.0.1:9/hunan.m3u8");
    const ChannelIdentity movedBbc = channel("BBC\u3000World\u3000News", "http://127.0.0.1:9/bbc-new.ts");
    // Phoenix keeps its tvg-id while both its name and source change.
    const ChannelIdentity newPhoenix = channel("凤凰卫视中文台", "http://127.0.0.1:9/phx2.ts", "phoenix.hk");
    // Radio changes both and has no tvg-id: it is not this channel.
    const ChannelIdentity otherRadio = channel("中国之声", "mms://127.0.0.1:9/voice");

    FavouriteChannels favourites({Hunan, Bbc, Phoenix, Radio});
    const std::vector<ChannelIdentity> updated{otherRadio, newPhoenix, movedBbc, renamedHunan};
    EXPECT_EQ(favourites.placeIn(updated),
              (std::vector<PlacedFavourite>{{0, 4}, {1, 3}, {2, 2}}));
    // Found entries take the channel's new identity, so the next update
    // finds them again even if the other half changes then; the missing one
    // is kept as it was.
    EXPECT_EQ(favourites.entries(), names({renamedHunan, movedBbc, newPhoenix, Radio}));

    const std::vector<ChannelIdentity> later{channel("湖南卫视高清", "http://127.0.0.1:9/hunan-3.m3u8"), Radio};
    EXPECT_EQ(favourites.placeIn(later), (std::vector<PlacedFavourite>{{0, 1}, {3, 2}}));
}

TEST(FavouriteChannels, AGuessNeverTakesAChannelThatIsNotTheOnlyOneOrIsTaken)
{
    // Two channels of the same name: a favourite whose source changed cannot
    // tell which one it is, and stays unplaced.
    {
        FavouriteChannels favourites({Hunan});
        const std::vector<ChannelIdentity> list{channel("湖南卫视", "http://127.0.0.1:9/a.m3u8"),
                                                channel("湖南卫视", "http://127.0.0.1:9/b.m3u8")};
        EXPECT_TRUE(favourites.placeIn(list).empty());
        EXPECT_EQ(favourites.entries(), names({Hunan}));
    }
    // Two favourites of one name; the list keeps one of them exactly. The
    // other must not be guessed onto the same channel.
    {
        const ChannelIdentity backup = channel("湖南卫视", "http://127.0.0.1:9/backup.m3u8");
        FavouriteChannels favourites({backup, Hunan});
        const std::vector<ChannelIdentity> list{Hunan};
        EXPECT_EQ(favourites.placeIn(list), (std::vector<PlacedFavourite>{{1, 1}}));
    }
}

TEST(FavouriteChannels, UnreadableSettingsGiveNoFavourites)
{
    const std::map<QString, QVariant> stored[] = {
        {},
        {{FavouriteChannelsKey, QStringLiteral("not json")}},
        {{FavouriteChannelsKey, QStringLiteral("{\"name\":\"湖南卫视\"}")}},
        {{FavouriteChannelsKey, 42}},
    };
    for (const auto &values : stored) {
        MemorySettingsStore store;
        store.values = values;
        EXPECT_TRUE(readFavouriteChannels(store).entries().empty());
    }
    // Entries edited by hand: empty ones skipped, a repeat kept once.
    MemorySettingsStore store;
    store.values[FavouriteChannelsKey] =
        QStringLiteral("[{\"name\":\"湖南卫视\",\"source\":\"http://127.0.0.1:9/hunan.m3u8\"},{},7,"
                       "{\"name\":\"湖南卫视\",\"source\":\"http://127.0.0.1:9/hunan.m3u8\"},{\"tvgId\":\"x\"}]");
    EXPECT_EQ(readFavouriteChannels(store).entries(), names({Hunan, channel("", "", "x")}));
}

TEST(ChannelIdentity, ComesFromTheCatalogueEntry)
{
    Channel entry;
    entry.name = QStringLiteral("湖南卫视");
    entry.sources = splitChannelSources(QStringLiteral(" http://127.0.0.1:9/hunan.m3u8 @@http://127.0.0.1:9/b.m3u8"));
    EXPECT_EQ(channelIdentity(entry), Hunan);
    entry.sources = splitChannelSources(QString());
    EXPECT_EQ(channelIdentity(entry), channel("湖南卫视", ""));

    ChannelCatalogue catalogue;
    Channel second = entry;
    second.name = QStringLiteral("音乐之声");
    second.sources = QStringList{QStringLiteral("mms://127.0.0.1:9/music")};
    catalogue.setChannels({entry, second});
    EXPECT_EQ(channelIdentities(catalogue), names({channel("湖南卫视", ""), Radio}));
}

TEST(RecentChannels, LastTenStartedMostRecentFirstEachOnce)
{
    RecentChannels recent;
    EXPECT_FALSE(recent.last().has_value());
    recent.started(Hunan);
    recent.started(Bbc);
    recent.started(Cctv1);
    recent.started(channel("湖南卫视", "http://127.0.0.1:9/hunan.m3u8")); // again: to the front
    EXPECT_EQ(recent.entries(), names({Hunan, Cctv1, Bbc}));
    EXPECT_EQ(recent.last(), Hunan);

    for (int k = 1; k <= 9; ++k)
        recent.started(channel("测试", qPrintable(QStringLiteral("http://127.0.0.1:9/%1").arg(k))));
    ASSERT_EQ(int(recent.entries().size()), RecentChannels::Capacity);
    EXPECT_EQ(recent.entries().front(), channel("测试", "http://127.0.0.1:9/9"));
    // Bbc and Cctv1 were the oldest; Hunan is the tenth.
    EXPECT_EQ(recent.entries().back(), Hunan);
    recent.started(Radio);
    EXPECT_EQ(recent.entries().back(), channel("测试", "http://127.0.0.1:9/1"));
}

TEST(RecentChannels, SurviveARestartAndAListThatNumbersThemAnew)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString ini = dir.filePath("Kestova.ini");
    {
        RecentChannels recent;
        for (const ChannelIdentity &c : {Phoenix, Radio, Hunan, Bbc})
            recent.started(c);
        QtSettingsStore store(ini);
        ASSERT_TRUE(writeRecentChannels(store, recent));
    }
    QtSettingsStore store(ini);
    RecentChannels recent = readRecentChannels(store);
    EXPECT_EQ(recent.entries(), names({Bbc, Hunan, Radio, Phoenix}));
    EXPECT_EQ(recent.placeIn(Before), (std::vector<int>{3, 1, 5, 4}));
    // The update drops Radio and puts the rest elsewhere.
    const std::vector<ChannelIdentity> after{Phoenix, channel("新频道", "http://127.0.0.1:9/new.ts"), Bbc, Hunan};
    EXPECT_EQ(recent.placeIn(after), (std::vector<int>{3, 4, 1}));
    EXPECT_EQ(recent.entries().size(), 4u);

    // More than ten kept, or a repeat, by a hand edit: the first ten, once.
    std::vector<ChannelIdentity> many{Hunan, Hunan};
    for (int k = 1; k <= 12; ++k)
        many.push_back(channel("测试", qPrintable(QStringLiteral("http://127.0.0.1:9/%1").arg(k))));
    const RecentChannels trimmed(many);
    ASSERT_EQ(int(trimmed.entries().size()), RecentChannels::Capacity);
    EXPECT_EQ(trimmed.entries()[1], channel("测试", "http://127.0.0.1:9/1"));
}
