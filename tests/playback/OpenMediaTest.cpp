// The open-media dialog's logic: which player an input goes to, what counts
// as a local file, and the confirmation's calls against recording players.

#include "PlaybackFakes.h"

#include "playback/OpenMedia.h"
#include "playback/OpenMediaRules.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kestova;
using namespace kestova::test;

TEST(OpenMediaRules, MediaTypeByPrefixAndSuffix)
{
    const struct
    {
        const char *input;
        const char *type;
    } cases[] = {
        {"mmsu://h/live", "m"},       {"MMSU://h/live", "m"},
        {"MmSt://h/live", "m"},       {"mms://h/live", "m"}, // by the three-letter rule
        {"rtsp://h/cam", "r"},        {"RTSP://h/cam.sdp", "r"},
        {"http://h/a.avi", "m"},      {"http://h/a.MPG", "m"},
        {"http://h/a.swf", "m"},      {"http://h/a.ram", "r"},
        {"http://h/a.smi", "r"},      {"http://h/a.mpeg", "m"},
        {"http://h/a.smil", "r"},     {"D:\\Video\\clip.RMVB", "r"},
        {"http://h/a.rm", "r"},       {"http://h/a.ra", "r"},
        // A later match overwrites an earlier one.
        {"rtsp://h/a.avi", "m"},      {"mms://h/a.rm", "r"},
        {"mmst://h/a.smil", "r"},
        // No rule knows these: the option buttons decide.
        {"http://h/a.asf", ""},       {"/home/u/song.mp3", ""},
        {"http://h/a.wmv", ""},       {"", ""},
        {"A:\\film.avi", "m"},        {"/home/u/clip.rm", "r"},
    };
    // Every rule holds in upper case, lower case and as written.
    for (const auto &c : cases) {
        const QString input = QString::fromUtf8(c.input);
        for (const QString &form : {input, input.toUpper(), input.toLower()})
            EXPECT_EQ(classifyMediaType(form), QString::fromLatin1(c.type)) << form.toStdString();
    }
}

TEST(OpenMediaRules, LocalFiles)
{
    QTemporaryDir dir;
    const QString existing = dir.filePath("clip.mp4");
    QFile file(existing);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const auto exists = [](const QString &path) { return QFile::exists(path); };

    const struct
    {
        QString input;
        bool local;
    } cases[] = {
        {"c:\\a.avi", true},         {"D:\\Video\\clip.RMVB", true},
        {"N:/x.mpg", true},          {"z:\\x", true},
        {"a:\\film.avi", false},     {"b:\\x", false},
        {"o:\\x", false},            {"y:\\x", false},
        {existing, true},            {"file://" + existing, true},
        {dir.filePath("missing.mp4"), false},
        {"file://" + dir.filePath("missing.mp4"), false},
        {"http://h/clip.mp4", false}, {"mms://c:/x", false},
        {"relative/clip.mp4", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(isLocalMediaFile(c.input, exists), c.local) << c.input.toStdString();
}

class OpenMediaConfirm : public PlaybackRig
{
protected:
    void SetUp() override
    {
        makePlayback(LocaleChinesePrc);
        session.setVolumeLevel(35);
        named("凤凰");
        session.setTitle("Kestova---凤凰");
        session.setStatusText("播放速度200K/S  Kestova");
    }

    OpenMedia::Outcome confirm(const QString &text, OpenMedia::MediaSelect option = OpenMedia::MediaSelect::MediaPlay)
    {
        log.clear();
        return playback->openMedia().confirm(text, option, [this] { log << "OpenFile.Hide"; });
    }

    static QStringList resetCalls()
    {
        return {"tv_fit.Visible=true", "PlayTime=00:00", "Picture3.Cls", "TVPlayer.currentPlaylist.clear",
                "DoEvents", "TVPlayer2.DoStop", "TVPlayer2.SetSource=", "TVPlayer2.SetMute=false",
                "TVPlayer2.SetVolume=100", "Maskit2.Visible=false"};
    }
};

TEST_F(OpenMediaConfirm, BlanksOnlyChangeNothing)
{
    for (const char *input : {"", "   ", "\t "}) {
        EXPECT_EQ(confirm(input), OpenMedia::Outcome::EmptyInput);
        EXPECT_TRUE(log.isEmpty()) << log.join("\n").toStdString();
    }
    EXPECT_TRUE(state().OpenMode.isEmpty());
}

TEST_F(OpenMediaConfirm, FirstPlayerTakesItsInputAndTheFileNameAsTitle)
{
    playback->events().Timer1().start();
    EXPECT_EQ(confirm("  http://h/live/news.avi  "), OpenMedia::Outcome::Started);
    QStringList expected = resetCalls();
    expected << "TVPlayer.URL=http://h/live/news.avi" << "Caption=Kestova---news.avi" << "OpenFile.Hide"
             << "DoEvents";
    EXPECT_EQ(log, expected);
    EXPECT_EQ(playback->openMedia().ChosenType(), "m");
    EXPECT_FALSE(playback->events().Timer1().isActive());
    EXPECT_EQ(state().OpenMode, "local"); // also for a network URL
    EXPECT_FALSE(state().OnDemand);
    // Neither the channel's name, the status line nor the sub-channels change,
    // and no statistics hit goes out.
    EXPECT_EQ(session.CurrentChannelName(), "凤凰");
    EXPECT_EQ(view.info, "播放速度200K/S  Kestova");
    EXPECT_TRUE(statistics.sent.isEmpty());
    // What plays now is the input, opened by hand in the first player.
    EXPECT_EQ(session.player(), PlayerInUse::First);
    EXPECT_EQ(session.channel().origin, ChannelOrigin::OpenedByHand);
    EXPECT_EQ(session.channel().sources, QStringList{"http://h/live/news.avi"});
    EXPECT_EQ(session.currentSource(), -1);
}

TEST_F(OpenMediaConfirm, SecondPlayerByRuleOrByOption)
{
    // By a rule: the title becomes the bare program name.
    session.setPlayer(PlayerInUse::Second); // the reset hides its video first
    EXPECT_EQ(confirm("rtsp://h/cam"), OpenMedia::Outcome::Started);
    QStringList expected = resetCalls();
    expected.insert(expected.size() - 1, "TVPlayer2.Visible=false");
    expected << "Maskit2.Visible=true" << "TVPlayer2.Visible=true" << "tv_fit.Visible=false"
             << "TVPlayer2.SetSource=rtsp://h/cam" << "TVPlayer2.SetVolume=35" << "Caption=Kestova"
             << "OpenFile.Hide" << "DoEvents";
    EXPECT_EQ(log, expected);
    EXPECT_EQ(view.title, "Kestova");
    EXPECT_TRUE(session.secondInUse());
    EXPECT_EQ(session.channel().flags, "r");

    // By the option: the title stays as it was.
    session.setTitle("Kestova---凤凰");
    confirm("http://h/a.asf", OpenMedia::MediaSelect::RealOne);
    EXPECT_EQ(real.source, "http://h/a.asf");
    EXPECT_TRUE(playback->openMedia().ChosenType().isEmpty());
    EXPECT_EQ(view.title, "Kestova---凤凰");
    EXPECT_FALSE(log.contains("TVPlayer.URL=http://h/a.asf"));

    // A recognised input after that still follows its rule, and an
    // unrecognised one the option again.
    confirm("http://h/a.avi", OpenMedia::MediaSelect::RealOne);
    EXPECT_EQ(wmp.url, "http://h/a.avi");
    confirm("http://h/b.asf", OpenMedia::MediaSelect::MediaPlay);
    EXPECT_EQ(wmp.url, "http://h/b.asf");
}

TEST_F(OpenMediaConfirm, LocalFilesAreOnDemand)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("film.mp4");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    confirm(path);
    EXPECT_TRUE(state().OnDemand);
    EXPECT_EQ(wmp.url, path);
    EXPECT_EQ(session.channel().flags, "mf");
    // A path on drive A: is not taken for a local file.
    confirm("A:\\film.avi");
    EXPECT_FALSE(state().OnDemand);
    confirm("D:\\Video\\clip.RMVB");
    EXPECT_TRUE(state().OnDemand);
    EXPECT_EQ(real.source, "D:\\Video\\clip.RMVB");
}

TEST_F(OpenMediaConfirm, MutedStateMutesThePlayerStarted)
{
    session.setMuted(true);
    confirm("http://h/a.asf"); // unknown, the first player by the option
    EXPECT_TRUE(wmp.muted);
    EXPECT_FALSE(session.realMuted());
    EXPECT_FALSE(real.muted);

    wmp.muted = false;
    confirm("http://h/a.rm");
    EXPECT_FALSE(wmp.muted);
    EXPECT_TRUE(session.realMuted());
    EXPECT_TRUE(real.muted);
}

TEST_F(OpenMediaConfirm, EmptyInputMessage)
{
    EXPECT_EQ(emptyOpenMediaMessage(LocaleRule{LocaleChinesePrc, markBig5}),
              "请输入您所要播放计算机或者网络上的媒体文件的路径！");
    EXPECT_EQ(emptyOpenMediaMessage(LocaleRule{LocaleChineseTaiwan, markBig5}),
              markBig5("请输入您所要播放计算机或者网络上的媒体文件的路径！"));
}
