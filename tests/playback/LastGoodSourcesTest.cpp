// The source that played last for each channel, kept between runs.
#include "playback/LastGoodSources.h"

#include "platform/ProgramDirectory.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace kestova;

namespace {

// Each address becomes a source with default options, in the given order, so the index that find
// returns is that address's position in the list.
std::vector<ChannelSource> sourcesOf(const QStringList &addresses)
{
    std::vector<ChannelSource> sources;
    for (const QString &address : addresses)
        sources.push_back({address, {}});
    return sources;
}

// A file that cannot be opened reads as an empty array rather than failing the test.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(LastGoodSources, ChannelKeys)
{
    struct Case
    {
        ChannelIdentity channel;
        QString key;
    };
    const Case cases[] = {
        {{"cctv1.cn", "CCTV-1 综合", "http://a/1"}, "tvg-id:cctv1.cn"},
        {{"", "CCTV-1 综合", " http://a/1 "}, "name:cctv1综合\nhttp://a/1"},
        {{"", "ＣＣＴＶ－１　綜合", "http://a/1"}, "name:cctv1综合\nhttp://a/1"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(lastGoodSourceKey(c.channel), c.key) << c.channel.name.toStdString();
}

// Kept between runs, found again when the list changed around it: sources
// reordered, the channel renamed but for its tvg-id, its name written
// another way.
TEST(LastGoodSources, FoundAgainInTheNextRunAndTheNextList)
{
    QTemporaryDir dir;
    // The data folder does not exist yet, so the first remember can only succeed if the folder is
    // made.
    const QString file = dir.filePath("data/last-good-sources.json");
    const ChannelIdentity cctv1{"", "CCTV-1 综合", "http://a/1"};
    const ChannelIdentity news{"news.hk", "News", "http://n/1"};
    {
        LastGoodSources kept(file);
        EXPECT_EQ(kept.count(), 0);
        EXPECT_TRUE(kept.remember(cctv1, "http://a/20"));
        EXPECT_TRUE(kept.remember(news, "rtsp://n/3"));
        EXPECT_TRUE(kept.remember(cctv1, "http://a/17")); // replaced
    }
    // The inner block has ended and kept is gone, so next sees only what was written to the file:
    // two channels, with cctv1 holding its latest address.
    LastGoodSources next(file);
    EXPECT_EQ(next.count(), 2);
    EXPECT_EQ(next.address(cctv1), "http://a/17");

    const QStringList list{"http://a/1", "http://a/2", "http://a/17", "http://a/20"};
    struct Case
    {
        const char *what;
        ChannelIdentity channel;
        QStringList sources;
        std::optional<int> index;
    };
    const Case cases[] = {
        {"as it was", cctv1, list, 2},
        {"its sources reordered", cctv1, {"http://a/1", "http://a/17", "http://a/2"}, 1},
        {"the kept source gone from the list", cctv1, {"http://a/1", "http://a/2"}, std::nullopt},
        {"the name written another way", {"", "cctv 1 綜合", "http://a/1"}, list, 2},
        {"another first source: another channel", {"", "CCTV-1 综合", "http://b/1"}, list, std::nullopt},
        {"renamed, by its tvg-id", {"news.hk", "新闻台", "http://x/9"}, {"http://x/9", "rtsp://n/3"}, 1},
        {"a channel never kept", {"", "Other", "http://o/1"}, list, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(next.find(c.channel, sourcesOf(c.sources)), c.index) << c.what;
}

TEST(LastGoodSources, WrittenInOneStepAndOnlyWhenSomethingChanged)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("last-good-sources.json");
    const ChannelIdentity channel{"", "Music", "http://m/1"};
    LastGoodSources kept(file);
    ASSERT_TRUE(kept.remember(channel, "http://m/4"));
    const QByteArray written = contents(file);
    EXPECT_TRUE(written.contains("http://m/4"));
    // The same source again writes nothing.
    ASSERT_TRUE(QFile::remove(file));
    EXPECT_TRUE(kept.remember(channel, " http://m/4 "));
    EXPECT_FALSE(QFileInfo::exists(file));
    // No temporary file is left beside it after a change.
    EXPECT_TRUE(kept.remember(channel, "http://m/5"));
    // Only the target file is left in the folder after a change.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"last-good-sources.json"});
}

TEST(LastGoodSources, ADamagedOrUnwritableFileLosesNothingElse)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("last-good-sources.json");
    const ChannelIdentity channel{"", "Sport", "http://s/1"};
    // The damaged contents are truncated JSON, bytes that are not UTF-8, an array at the top, and
    // entries of the wrong types. Each one reads as no entries, and a later remember rewrites the
    // file so that a fresh reader finds the new source.
    for (const QByteArray &damaged : {QByteArray("{\"channels\": [{\"channel\": \"name:sport"),
                                      QByteArray("\xFF\xFE garbage"), QByteArray("[1, 2, 3]"),
                                      QByteArray("{\"channels\": [{\"channel\": 5}, {\"source\": \"x\"}]}")}) {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(damaged);
        out.close();
        LastGoodSources kept(file);
        EXPECT_EQ(kept.count(), 0) << damaged.constData();
        EXPECT_TRUE(kept.remember(channel, "http://s/2"));
        EXPECT_EQ(LastGoodSources(file).address(channel), "http://s/2");
    }

    // A folder that cannot be written: kept for this run, reported.
    const QString blocked = dir.filePath("blocker");
    QFile blocker(blocked);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where the folder would be
    blocker.close();
    // The parent path is a plain file, so the write must fail.
    LastGoodSources unwritable(blocked + "/last-good-sources.json");
    EXPECT_FALSE(unwritable.remember(channel, "http://s/3"));
    EXPECT_EQ(unwritable.find(channel, sourcesOf({"http://s/1", "http://s/3"})), 1);
}

TEST(LastGoodSources, TheOldestGoFirstBeyondTheBound)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("last-good-sources.json");
    const int max = LastGoodSources::MaxChannels;
    const auto channel = [](int i) { return ChannelIdentity{QStringLiteral("id%1").arg(i), "", ""}; };
    const auto address = [](int i) { return QStringLiteral("http://h/%1").arg(i); };
    // A file of one more than the bound, oldest first.
    QByteArray json = "{\"channels\": [";
    // The loop runs from 0 to max and so writes max+1 entries, id0 first. Reading keeps the newest
    // max entries, which drops id0.
    for (int i = 0; i <= max; ++i) {
        json += (i ? "," : "") + QStringLiteral("{\"channel\": \"tvg-id:id%1\", \"source\": \"%2\"}")
                                     .arg(i)
                                     .arg(address(i))
                                     .toUtf8();
    }
    json += "]}";
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(json);
    out.close();

    LastGoodSources kept(file);
    EXPECT_EQ(kept.count(), max);
    EXPECT_EQ(kept.address(channel(0)), "");
    EXPECT_EQ(kept.address(channel(1)), address(1));
    // One more channel: the oldest kept goes.
    EXPECT_TRUE(kept.remember(channel(max + 1), address(max + 1)));
    LastGoodSources read(file);
    EXPECT_EQ(read.count(), max);
    EXPECT_EQ(read.address(channel(1)), "");
    EXPECT_EQ(read.address(channel(2)), address(2));
    EXPECT_EQ(read.address(channel(max + 1)), address(max + 1));
}

TEST(LastGoodSources, KeptInThePlayersPerUserDataFolder)
{
    QTemporaryDir home;
    // isNull tells an unset variable apart from an empty one, so the variable is restored exactly
    // as it was found.
    const QByteArray saved = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", home.path().toLocal8Bit());
    // With XDG_DATA_HOME pointed at a temporary home, the path lies under that home and matches
    // userDataDirectory.
    EXPECT_EQ(LastGoodSources::defaultFilePath(), home.path() + "/Orvane/Kestova/last-good-sources.json");
    EXPECT_EQ(QFileInfo(LastGoodSources::defaultFilePath()).absolutePath(), userDataDirectory());
    if (saved.isNull())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", saved);
}
