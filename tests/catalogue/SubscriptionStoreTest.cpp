// The user's subscriptions on disk: origins, names and ids, adding the same
// playlist twice, renaming, removing and reading, records that cannot be
// read, and copies that are never replaced by anything broken.

#include "catalogue/SubscriptionStore.h"

#include "platform/ProgramDirectory.h"
#include "support/ReadOnlyFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

using namespace kestova;
using namespace std::chrono_literals;

namespace {

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

const QDateTime Monday = QDateTime(QDate(2024, 5, 6), QTime(8, 0), Qt::UTC);

const QByteArray News = "#EXTM3U\n#EXTINF:-1 group-title=\"News\",World\nhttp://127.0.0.1:9/world\n"
                        "#EXTINF:-1,Local\nstreams/local.ts\n";
const QByteArray Music = "#EXTM3U\n#EXTINF:-1,Radio\nhttp://127.0.0.1:9/radio.mp3\n";

} // namespace

// Checks how any spelling of a playlist's place becomes one origin, which name that origin
// suggests and how stable its id is.
TEST(Subscription, OriginsNamesAndIds)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("My TV.m3u8");
    ASSERT_TRUE(writeFile(file, News));
    // Each case is what the user typed, the origin expected from subscriptionOrigin and the
    // default name expected for that origin. Surrounding spaces, a file: URL and a path through
    // "sub/.." all give the same clean local path. A web origin gets a lower-case scheme and host
    // but keeps the path's case and its query. An rtsp address and blank text both give an empty
    // origin. Names drop only the last suffix ("missing.list.m3u" gives "missing.list"), and a
    // ".txt" file keeps its full name. A web address whose last segment is "get.php" is named
    // after its host.
    const struct {
        QString given;
        QString origin;
        QString name;
    } cases[] = {
        {file, file, "My TV"},
        {"  " + file + "  ", file, "My TV"},
        {QUrl::fromLocalFile(file).toString(), file, "My TV"},
        {dir.path() + "/sub/../My TV.m3u8", file, "My TV"},
        {dir.filePath("missing.list.m3u"), dir.filePath("missing.list.m3u"), "missing.list"},
        {dir.filePath("channels.txt"), dir.filePath("channels.txt"), "channels.txt"},
        {"http://127.0.0.1:9/lists/cn.m3u?token=1", "http://127.0.0.1:9/lists/cn.m3u?token=1", "cn"},
        {"HTTPS://Example.ORG/iptv/index.M3U8", "https://example.org/iptv/index.M3U8", "index"},
        {"http://127.0.0.1:9/get.php?username=a&type=m3u_plus", "http://127.0.0.1:9/get.php?username=a&type=m3u_plus",
         "127.0.0.1"},
        {"rtsp://127.0.0.1:9/list.m3u", "", ""},
        {"   ", "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.given.toStdString());
        const QString origin = subscriptionOrigin(c.given);
        EXPECT_EQ(origin, c.origin);
        // An empty origin has no name to check, so only accepted origins go on to
        // defaultSubscriptionName.
        if (!origin.isEmpty()) {
            EXPECT_EQ(defaultSubscriptionName(origin), c.name);
        }
    }
    // One origin, one id, whichever way it was named.
    EXPECT_EQ(subscriptionId(subscriptionOrigin(file)),
              subscriptionId(subscriptionOrigin(QUrl::fromLocalFile(file).toString())));
    // Ids here are taken from raw paths: two different files must never share an id, since the id
    // names both of a subscription's files on disk.
    EXPECT_NE(subscriptionId(file), subscriptionId(dir.filePath("other.m3u")));
    // Sixteen characters, the same length as the hand-made "00000000000000aa.json" record in the
    // loading test.
    EXPECT_EQ(subscriptionId(file).size(), 16);
}

// isDueForRefresh decides for a web subscription only; a local file is never due, whatever its
// date. A web copy is due when it was never taken, when its age reaches maxAge, when maxAge is 0,
// or when its date lies ahead of now.
TEST(Subscription, WebSubscriptionsAreDueOnceTheirCopyIsOlderThanTheSetting)
{
    Subscription web;
    web.origin = "http://127.0.0.1:9/tv.m3u";
    Subscription local;
    local.origin = "/home/u/tv.m3u";
    const struct {
        const char *what;
        // This is a reference to web or local, which outlive the table; each case copies it at the
        // loop so the per-case refreshed date never leaks into the next case.
        const Subscription &subscription;
        QDateTime refreshed;
        std::chrono::seconds maxAge;
        bool due;
    } cases[] = {
        {"never taken", web, {}, 24h, true},
        {"taken an hour short of a day ago", web, Monday.addSecs(-23 * 3600), 24h, false},
        {"taken a day ago", web, Monday.addDays(-1), 24h, true},
        {"taken a week ago, a week allowed", web, Monday.addDays(-7).addSecs(1), 7 * 24h, false},
        {"taken a minute ago, refreshed at every start", web, Monday.addSecs(-60), 0h, true},
        {"dated in the future: the clock was turned back", web, Monday.addDays(2), 24h, true},
        {"a file is never taken at start", local, Monday.addDays(-30), 24h, false},
        {"not even a file never taken", local, {}, 24h, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Subscription s = c.subscription;
        s.refreshed = c.refreshed;
        // The boundary is inclusive. Monday minus 23 hours is 23 h old, under 24 h, so it is not
        // due; exactly one day old is due. Seven days less one second against seven days is not
        // due.
        EXPECT_EQ(isDueForRefresh(s, Monday, c.maxAge), c.due);
    }
}

TEST(SubscriptionStore, TheFolderIsInThePlayersPerUserDataFolder)
{
    QTemporaryDir home;
    // qgetenv returns a null array when the variable is unset, which lets the restore below tell
    // "unset" apart from "set to empty". EXPECT failures do not leave the test early, so the
    // restore always runs.
    const QByteArray saved = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", home.path().toLocal8Bit());
    // With XDG_DATA_HOME pointed at the temporary folder, the store's folder must sit under it,
    // inside the program's own data folder.
    EXPECT_EQ(SubscriptionStore::defaultFolder(), home.path() + "/Orvane/Kestova/subscriptions");
    EXPECT_EQ(SubscriptionStore::defaultFolder(), QDir(userDataDirectory()).filePath("subscriptions"));
    if (saved.isNull())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", saved);
}

TEST(SubscriptionStore, AddRenameReadAndRemove)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath("data/subscriptions");
    const QString newsFile = dir.filePath("lists/news.m3u");
    QDir().mkpath(dir.filePath("lists"));
    ASSERT_TRUE(writeFile(newsFile, News));

    // The folder does not exist yet. load returns a list of problem texts, and here an empty list
    // means nothing went wrong.
    SubscriptionStore store(folder);
    EXPECT_TRUE(store.load().isEmpty()); // no folder yet: no subscriptions, no problem
    EXPECT_TRUE(store.subscriptions().empty());

    // add takes the origin as typed, the playlist text and the time of adding. It reports ok(), an
    // error text, whether a new subscription was created, its id and its channel count (2 entries
    // in News).
    const SubscriptionAdd news = store.add(newsFile, News, Monday);
    ASSERT_TRUE(news.ok()) << news.error.toStdString();
    EXPECT_TRUE(news.created);
    EXPECT_EQ(news.channels, 2);
    // The optional fourth argument gives the subscription a name instead of the default name drawn
    // from the origin.
    const SubscriptionAdd music = store.add("http://127.0.0.1:9/music.m3u", Music, Monday.addSecs(60), " Songs ");
    ASSERT_TRUE(music.ok()) << music.error.toStdString();
    // Addresses may carry the user's password: the folder is the user's alone.
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                                    | QFile::WriteOther | QFile::ExeOther;
    // No group or other permission bit may be set on the folder, while the owner keeps read, write
    // and search rights.
    EXPECT_EQ(QFile::permissions(folder) & others, QFile::Permissions());
    EXPECT_TRUE(QFile::permissions(folder).testFlags(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    // Each subscription is two files: the <id>.json record and the <id>.m3u copy. The list is
    // sorted because filesIn returns names in that order.
    QStringList expectedFiles{news.id + ".json", news.id + ".m3u", music.id + ".json", music.id + ".m3u"};
    expectedFiles.sort();
    EXPECT_EQ(filesIn(folder), expectedFiles);
    EXPECT_EQ(readFile(store.copyPath(news.id)), News); // the text as it came

    // The copy is read against where it came from.
    const M3uRead read = store.read(news.id);
    ASSERT_TRUE(read.ok()) << read.error.toStdString();
    ASSERT_EQ(read.playlist.channels.size(), 2u);
    // The relative entry "streams/local.ts" is resolved against the folder of the origin file,
    // giving lists/streams/local.ts.
    EXPECT_EQ(read.playlist.channels[1].addresses(), QStringList{dir.filePath("lists/streams/local.ts")});

    // The same playlist again, named as a file: URL: one subscription, its
    // copy replaced, its name and place kept.
    const QByteArray newer = News + "#EXTINF:-1,Third\nhttp://127.0.0.1:9/third\n";
    // The file: URL normalises to the same origin and so to the same id. created is false and the
    // channel count is now 3. Checks further down show that the name "news" and the added date are
    // kept, while refreshed moves to Monday plus one day.
    const SubscriptionAdd again = store.add(QUrl::fromLocalFile(newsFile).toString(), newer, Monday.addDays(1));
    ASSERT_TRUE(again.ok()) << again.error.toStdString();
    EXPECT_FALSE(again.created);
    EXPECT_EQ(again.id, news.id);
    EXPECT_EQ(again.channels, 3);
    ASSERT_EQ(store.subscriptions().size(), 2u);
    EXPECT_EQ(readFile(store.copyPath(news.id)), newer);

    // rename returns an empty string on success and an error text otherwise; the surrounding
    // spaces are trimmed, as the reopened store shows.
    ASSERT_EQ(store.rename(music.id, QString::fromUtf8("  我的音乐 ")), "");
    // Rejected names: null, blank, containing a line break, and 201 characters long.
    for (const QString &bad : {QString(), QStringLiteral("   "), QStringLiteral("two\nlines"), QString(201, u'x')}) {
        SCOPED_TRACE(bad.toStdString());
        EXPECT_FALSE(store.rename(music.id, bad).isEmpty());
    }
    // A well-formed id that belongs to no subscription is an error, not an empty result.
    EXPECT_FALSE(store.rename("0123456789abcdef", "x").isEmpty());

    // What another store reading the folder sees: order, names, origins, dates.
    SubscriptionStore reopened(folder);
    // A second store over the same folder sees only what the first one wrote to disk.
    // Subscriptions come in position order, so news, added first, stays first.
    EXPECT_TRUE(reopened.load().isEmpty());
    ASSERT_EQ(reopened.subscriptions().size(), 2u);
    const Subscription &first = reopened.subscriptions()[0];
    const Subscription &second = reopened.subscriptions()[1];
    EXPECT_EQ(first.id, news.id);
    EXPECT_EQ(first.name, "news");
    EXPECT_EQ(first.origin, newsFile);
    EXPECT_EQ(first.added, Monday);
    EXPECT_EQ(first.refreshed, Monday.addDays(1));
    EXPECT_EQ(second.name, QString::fromUtf8("我的音乐"));
    EXPECT_EQ(second.origin, "http://127.0.0.1:9/music.m3u");
    EXPECT_TRUE(second.fromWeb());
    // lookUp accepts either a name or any spelling of an origin, and it returns the same pointer
    // as find by id. An unknown text gives nullptr.
    EXPECT_EQ(reopened.lookUp(QString::fromUtf8("我的音乐")), reopened.find(music.id));
    EXPECT_EQ(reopened.lookUp(QUrl::fromLocalFile(newsFile).toString()), reopened.find(news.id));
    EXPECT_EQ(reopened.lookUp("nothing"), nullptr);

    // remove deletes both files. Afterwards the copy cannot be read, and a second remove of the
    // same id reports an error.
    ASSERT_EQ(reopened.remove(news.id), "");
    EXPECT_EQ(filesIn(folder), QStringList({music.id + ".json", music.id + ".m3u"}));
    EXPECT_FALSE(reopened.read(news.id).ok());
    EXPECT_FALSE(reopened.remove(news.id).isEmpty());
    ASSERT_EQ(reopened.subscriptions().size(), 1u);
    // A new subscription goes after the last one.
    const SubscriptionAdd third = reopened.add(newsFile, News, Monday.addDays(2));
    // Re-adding the removed playlist yields its old id again, since the id follows the origin, but
    // it gets a position after every existing subscription.
    ASSERT_TRUE(third.ok());
    EXPECT_EQ(reopened.subscriptions().back().id, news.id);
    EXPECT_GT(reopened.subscriptions().back().position, reopened.subscriptions().front().position);
}

// add refuses text that is not a channel list, and it refuses origins with other schemes. The
// error text names the reason: markup, an HLS media playlist (EXT-X-TARGETDURATION), no entries,
// or a scheme that is neither a file nor a web address.
TEST(SubscriptionStore, WhatIsNoPlaylistIsNeverSubscribed)
{
    QTemporaryDir dir;
    SubscriptionStore store(dir.filePath("subscriptions"));
    const struct {
        const char *what;
        QString origin;
        QByteArray text;
        const char *mentions;
    } cases[] = {
        {"a web page", "http://127.0.0.1:9/tv.m3u", "<html><body>Log in</body></html>", "markup"},
        {"a stream's own playlist", "http://127.0.0.1:9/live.m3u8", "#EXTM3U\n#EXT-X-TARGETDURATION:4\n", "HLS"},
        {"nothing", dir.filePath("empty.m3u"), "", "no entries"},
        {"another scheme", "ftp://127.0.0.1:9/tv.m3u", News, "neither a file nor"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const SubscriptionAdd add = store.add(c.origin, c.text, Monday);
        EXPECT_FALSE(add.ok());
        EXPECT_TRUE(add.error.contains(QLatin1StringView(c.mentions))) << add.error.toStdString();
    }
    EXPECT_TRUE(store.subscriptions().empty());
    // The folder may never have been created; QDir on a missing path lists nothing, so this passes
    // in both cases, as long as no file was written.
    EXPECT_TRUE(filesIn(dir.filePath("subscriptions")).isEmpty());
}

TEST(SubscriptionStore, RecordsThatCannotBeReadAreLeftAloneAndTheOthersLoad)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath("subscriptions");
    SubscriptionStore store(folder);
    const SubscriptionAdd good = store.add("http://127.0.0.1:9/good.m3u", News, Monday);
    ASSERT_TRUE(good.ok());

    // A record whose JSON is cut short. It uses a 16-character id name so the loader treats it as
    // one of its own.
    const QString broken = QDir(folder).filePath("00000000000000aa.json");
    // The file name is the id of one.m3u, but the origin inside is two.m3u; the mismatch makes it
    // the second problem.
    const QString moved = QDir(folder).filePath(subscriptionId("http://127.0.0.1:9/one.m3u") + ".json");
    ASSERT_TRUE(writeFile(broken, "{\"origin\": \"http://127.0.0.1:9/x.m3u\""));            // cut short
    ASSERT_TRUE(writeFile(moved, "{\"origin\": \"http://127.0.0.1:9/two.m3u\", \"name\": \"x\"}")); // edited
    // A .json file whose name is not an id is skipped without being counted as a problem: only two
    // problems are expected.
    ASSERT_TRUE(writeFile(QDir(folder).filePath("notes.json"), "not ours"));
    // An empty name is accepted and replaced on load by the origin's default name. Position 9
    // places this record after the good one.
    const QString nameless = subscriptionId("http://127.0.0.1:9/nameless.m3u");
    ASSERT_TRUE(writeFile(QDir(folder).filePath(nameless + ".json"),
                          "{\"origin\": \"http://127.0.0.1:9/nameless.m3u\", \"name\": \"\", \"position\": 9}"));

    SubscriptionStore reopened(folder);
    const QStringList problems = reopened.load();
    // Problems are reported, not fixed. The test expects the broken record first, then the edited
    // one, and the loader still loads the two readable records.
    ASSERT_EQ(problems.size(), 2) << problems.join('\n').toStdString();
    EXPECT_TRUE(problems[0].contains("00000000000000aa.json"));
    // This problem text carries the full path of the edited record, whereas the cut-short record's
    // problem is only checked for its file name.
    EXPECT_TRUE(problems[1].contains(moved));
    ASSERT_EQ(reopened.subscriptions().size(), 2u);
    EXPECT_EQ(reopened.subscriptions()[0].id, good.id);
    EXPECT_EQ(reopened.subscriptions()[1].name, "nameless"); // a missing name: the origin's
    // Nothing was rewritten or removed.
    EXPECT_EQ(readFile(broken), "{\"origin\": \"http://127.0.0.1:9/x.m3u\"");
    // The edited record is left in place, just as the cut-short one keeps its bytes.
    EXPECT_TRUE(QFile::exists(moved));

    // A copy deleted by hand: the subscription stays and says so.
    ASSERT_TRUE(QFile::remove(reopened.copyPath(good.id)));
    // With the copy deleted by hand, the subscription still exists but read fails and names the
    // missing copy.
    const M3uRead read = reopened.read(good.id);
    EXPECT_FALSE(read.ok());
    EXPECT_TRUE(read.error.contains("cannot read the copy")) << read.error.toStdString();
    // replaceCopy writes a fresh copy and returns an empty string on success, after which reading
    // works again.
    ASSERT_EQ(reopened.replaceCopy(good.id, Music, Monday), "");
    EXPECT_TRUE(reopened.read(good.id).ok());
}

TEST(SubscriptionStore, ACopyIsReplacedInOneStepAndNeverByABrokenText)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath("subscriptions");
    SubscriptionStore store(folder);
    const SubscriptionAdd added = store.add("http://127.0.0.1:9/tv.m3u", News, Monday);
    ASSERT_TRUE(added.ok());
    // A snapshot of the record's bytes, to prove that a failed replacement touches neither the
    // copy nor the record.
    const QByteArray record = readFile(store.recordPath(added.id));

    // A text that is no playlist leaves the copy and its date as they were.
    for (const QByteArray &broken : {QByteArray("<html>Service unavailable</html>"), QByteArray(),
                                     QByteArray("\x89PNG\r\n\x1a\n\0\0", 10), QByteArray("#EXTM3U\n#EXTINF:-1,A\n")}) {
        // Each broken text is markup, empty, binary bytes (built with an explicit length of 10
        // because they contain zero bytes), or a header and entry line with no address. All of
        // them are refused before anything is written, so the copy, the record and the refreshed
        // date stay at Monday.
        const QString error = store.replaceCopy(added.id, broken, Monday.addDays(1));
        EXPECT_TRUE(error.startsWith("the new text is no playlist")) << error.toStdString();
        EXPECT_EQ(readFile(store.copyPath(added.id)), News);
        EXPECT_EQ(readFile(store.recordPath(added.id)), record);
        EXPECT_EQ(store.find(added.id)->refreshed, Monday);
    }

    // A folder that takes no new file: the rename never happens, the old
    // copy stays whole and no temporary file is left beside it.
    {
        // The folder is made read-only until the end of this block; if that cannot bind this
        // process, GTEST_SKIP ends the whole test here.
        kestova::test::ReadOnlyFolder locked(folder);
        if (!locked.effective())
            GTEST_SKIP() << "no way to make a folder read-only for this process";
        // Writing the new copy fails up front, so the old copy stays whole. In the locked folder,
        // rename, remove and add all fail as well.
        const QString error = store.replaceCopy(added.id, Music, Monday.addDays(1));
        EXPECT_TRUE(error.startsWith("cannot write")) << error.toStdString();
        EXPECT_FALSE(store.rename(added.id, "Renamed").isEmpty());
        EXPECT_FALSE(store.remove(added.id).isEmpty());
        EXPECT_FALSE(store.add("http://127.0.0.1:9/other.m3u", Music, Monday).ok());
    }
    // filesIn includes hidden files, so any temporary file left behind by the failed write would
    // show up here.
    EXPECT_EQ(filesIn(folder), QStringList({added.id + ".json", added.id + ".m3u"}));
    EXPECT_EQ(readFile(store.copyPath(added.id)), News);
    EXPECT_EQ(readFile(store.recordPath(added.id)), record);
    ASSERT_EQ(store.subscriptions().size(), 1u);
    EXPECT_EQ(store.subscriptions()[0].name, "tv");
    EXPECT_EQ(store.subscriptions()[0].refreshed, Monday);

    // Writable again: the good text goes in.
    ASSERT_EQ(store.replaceCopy(added.id, Music, Monday.addDays(1)), "");
    EXPECT_EQ(readFile(store.copyPath(added.id)), Music);
    EXPECT_EQ(store.find(added.id)->refreshed, Monday.addDays(1));
}

// guideAddresses gathers the x-tvg-url list (comma-separated) and url-tvg from the header of every
// copy. It keeps the first appearance of each address, in subscription order; Music has no header
// attribute and adds nothing.
TEST(SubscriptionStore, TheGuideAddressesOfEveryPlaylistsHeaderInTheSubscriptionsPlaces)
{
    QTemporaryDir dir;
    SubscriptionStore store(dir.filePath("subscriptions"));
    const QByteArray first = "#EXTM3U x-tvg-url=\"http://127.0.0.1:9/a.xml.gz,http://127.0.0.1:9/b.xml\"\n"
                             "#EXTINF:-1,One\nhttp://127.0.0.1:9/1\n";
    const QByteArray second = "#EXTM3U url-tvg=\"http://127.0.0.1:9/b.xml\"\n#EXTINF:-1,Two\nhttp://127.0.0.1:9/2\n";
    const SubscriptionAdd a = store.add("http://127.0.0.1:9/first.m3u", first, Monday);
    const SubscriptionAdd b = store.add("http://127.0.0.1:9/second.m3u", second, Monday);
    const SubscriptionAdd c = store.add("http://127.0.0.1:9/music.m3u", Music, Monday);
    ASSERT_TRUE(a.ok() && b.ok() && c.ok());
    // One address named twice comes once; a playlist without any adds none.
    const QStringList expected{"http://127.0.0.1:9/a.xml.gz", "http://127.0.0.1:9/b.xml"};
    EXPECT_EQ(store.guideAddresses(), expected);

    // A copy gone from the disk names none; the others still do.
    ASSERT_TRUE(QFile::remove(store.copyPath(a.id)));
    // The addresses are read from the copies on disk at each call. Without first's copy, a.xml.gz
    // is gone, while b.xml remains through second.
    EXPECT_EQ(store.guideAddresses(), QStringList{"http://127.0.0.1:9/b.xml"});
}
