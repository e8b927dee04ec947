// A channel's sources raced for its start, end to end: the real window with
// fail-over on, real clicks, the real libmpv players and the program's own
// probes against local servers on 127.0.0.1 (refused ports, error statuses,
// garbage, servers that take the connection and never answer) and the media
// server's live MPEG-TS. Times are not checked here (source_race_bench
// measures them); what is checked is the state each click leaves.

#include "MediaSuite.h"
#include "PlayerWindow.h"

#include "catalogue/Channel.h"
#include "catalogue/ChannelIdentity.h"
#include "platform/PlaybackSettings.h"
#include "playback/ChannelRace.h"
#include "support/LocalHttpServer.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <QTest>

using namespace kestova;
using namespace kestova::test;

namespace {

QByteArray garbage(quint32 seed)
{
    QRandomGenerator random(seed);
    QByteArray bytes(40000, Qt::Uninitialized);
    for (char &b : bytes)
        b = char(random.bounded(256));
    return bytes;
}

bool pressedLook(const quorvel::DravoButton *b) { return b->BackColor() == b->MouseDownColor(); }

class RaceEndToEnd : public MediaSuite
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(media->ok()) << media->error().toStdString();
        ASSERT_TRUE(server.listening());
        for (int i = 0; i < 5; ++i)
            server.serve(QStringLiteral("/never/%1").arg(i), HttpAnswer::silent());
        for (int i = 0; i < 4; ++i) {
            server.serve(QStringLiteral("/missing/%1").arg(i), HttpAnswer::error(404));
            server.serve(QStringLiteral("/garbage/%1").arg(i), HttpAnswer::text(garbage(quint32(i)), "video/mp2t"));
        }
        server.serve("/busy", HttpAnswer::error(503));
        server.serve("/admin/count_down.asp", HttpAnswer::text("ok"));
    }

    QString refused(const char *scheme, int n) const
    {
        return QStringLiteral("%1://127.0.0.1:%2/live%3").arg(QLatin1String(scheme)).arg(MediaFixture::closedPort()).arg(n);
    }
    QString liveTs() const { return media->url("live.ts"); }

    // Nineteen dead sources, the silent ones spread through them, and the
    // good live stream twentieth.
    QStringList twentySources() const
    {
        return {server.url("/never/0"),   refused("http", 0),       server.url("/missing/0"), server.url("/garbage/0"),
                server.url("/never/1"),   refused("rtsp", 1),       server.url("/missing/1"), server.url("/garbage/1"),
                refused("http", 2),       server.url("/never/2"),   server.url("/busy"),      server.url("/missing/2"),
                server.url("/garbage/2"), refused("rtmp", 3),       server.url("/never/3"),   server.url("/missing/3"),
                server.url("/garbage/3"), server.url("/never/4"),   refused("http", 4),       liveTs()};
    }

    // A window with fail-over on, as an earlier run left it.
    static std::map<QString, QVariant> failOverOn() { return {{FailOverKey, QStringLiteral("1")}}; }

    static bool playing(PlayerWindow &w) { return w.wmp.playState() == WmpControl::Playing; }

    int statisticsHits() const { return server.requestsFor("/admin/count_down.asp"); }
    // Requests to the dead sources' server, the statistics hits left out.
    int sourceRequests() const { return int(server.requestLines().size()) - statisticsHits(); }

    // Every button of the row shows the mark of what was found of its
    // source: dead ones marked, the others not.
    static void expectMarksMatch(PlayerWindow &w)
    {
        const ChannelRace &race = *w.playback->playback().race();
        const SubchannelButtons row = race.row();
        for (std::size_t i = 0; i < row.size(); ++i) {
            const quorvel::DravoButton *button = w.window.controls().subchannel[i];
            if (row[i].kind != SubchannelButton::Kind::Source) {
                EXPECT_FALSE(button->Marked()) << i;
                continue;
            }
            const int source = row[i].source;
            EXPECT_EQ(button->Caption(), QString::number(source + 1));
            const bool dead = race.findings()[std::size_t(source)].state == SourceState::Dead;
            EXPECT_EQ(button->Marked(), dead) << "source " << source + 1;
        }
    }

    LocalHttpServer server;
};

} // namespace

// The good source twentieth plays after one click; the dead ones the probes
// decided are marked, the silent ones left as they were; the row pages to
// the source that plays; one statistics hit; the next start of the channel
// asks the remembered source alone.
TEST_F(RaceEndToEnd, TwentySourcesTheGoodOneLastPlaysAndIsRemembered)
{
    const QStringList sources = twentySources();
    PlayerWindow w(QStringLiteral("CCTV-1|%1|m##Other|%2|m").arg(sources.join("@@"), liveTs()), failOverOn());
    w.setSiteAddress(server.url({}));
    ASSERT_TRUE(w.playback->playback().settings().failOver);
    StatusLog status(w.window.controls().info);
    status.after(&w.session, &PlaybackSession::statusTextChanged); // each text, however soon replaced
    const auto &buttons = w.window.controls().subchannel;

    w.click(w.window.ChangeChannel(1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return playing(w); }, kPlayTimeoutMs)) << status.dump();
    EXPECT_EQ(w.wmp.URL(), liveTs());
    EXPECT_EQ(w.session.currentSource(), 19);
    EXPECT_EQ(w.session.channel().name, "CCTV-1");
    EXPECT_GE(status.texts().indexOf("开始搜索-->CCTV-1"), 0) << status.dump();
    EXPECT_GT(status.texts().indexOf("切换到选频20收看"), status.texts().indexOf("开始搜索-->CCTV-1"))
        << status.dump();
    // The race is over: no probe is left, every dead server's connection
    // closed.
    const ChannelRace &race = *w.playback->playback().race();
    EXPECT_FALSE(race.isRacing());
    EXPECT_EQ(race.race().probesRunning(), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.openConnections() == 0; }, 5000)) << server.openConnections();

    // The row shows the page of the source playing: sources 16 to 20, the
    // twentieth pressed, "…" last.
    EXPECT_EQ(race.page(), 1);
    EXPECT_TRUE(pressedLook(buttons[4]));
    EXPECT_EQ(buttons[4]->Caption(), "20");
    EXPECT_TRUE(buttons[15]->isVisible());
    EXPECT_EQ(buttons[15]->Caption(), "…");
    EXPECT_FALSE(buttons[5]->isVisible());
    expectMarksMatch(w);

    // What an HTTP answer or a refusal decides at once was found dead
    // before the good one, last in the list, could win; the silent servers
    // were left unknown.
    const auto &found = race.findings();
    for (int s : {1, 2, 6, 8, 10, 11})
        EXPECT_EQ(found[std::size_t(s)].state, SourceState::Dead) << s + 1;
    for (int s : {0, 4, 9, 14, 17})
        EXPECT_EQ(found[std::size_t(s)].state, SourceState::Unknown) << s + 1;

    // "…" pages back to the first fifteen, dead ones marked.
    w.click(buttons[15]);
    EXPECT_EQ(race.page(), 0);
    EXPECT_EQ(buttons[0]->Caption(), "1");
    EXPECT_TRUE(buttons[2]->Marked());
    EXPECT_FALSE(buttons[0]->Marked());
    EXPECT_EQ(buttons[15]->Caption(), "…");
    EXPECT_EQ(buttons[15]->toolTip(), "选频16-20");
    expectMarksMatch(w);
    if (onScreen()) {
        // For the record: the picture playing, the pointer off the row, and
        // the row itself three times its size beside the window.
        QWidget *video = w.window.controls().TVPlayerVideo;
        (void)QTest::qWaitFor([&] { return w.colouredShare(video) > 0.2; }, 5000);
        QTest::mouseMove(w.window.windowHandle(), QPoint(1, 1));
        QTest::qWait(200);
        w.screenshot(QStringLiteral("race-twenty-sources.png"));
        const QString dir = qEnvironmentVariable("KESTOVA_SCREENSHOT_DIR");
        QWidget *row = w.window.controls().subchannelgroup;
        if (!dir.isEmpty())
            PlayerWindow::shown(row).scaled(row->size() * 3, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                .save(QDir(dir).filePath("race-twenty-sources-row.png"));
    }

    // One channel start, one statistics hit, however many sources raced.
    ASSERT_TRUE(QTest::qWaitFor([&] { return statisticsHits() >= 1; }, 5000));
    QTest::qWait(300);
    EXPECT_EQ(statisticsHits(), 1);

    // Another channel, then this one again: the twentieth, remembered, is
    // asked alone and plays; no dead source is asked again.
    w.click(w.window.ChangeChannel(2));
    ASSERT_TRUE(QTest::qWaitFor([&] { return playing(w) && w.session.channel().name == "Other"; }, kPlayTimeoutMs));
    const int asked = sourceRequests();
    w.click(w.window.ChangeChannel(1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return playing(w) && w.session.currentSource() == 19; }, kPlayTimeoutMs))
        << status.dump();
    EXPECT_EQ(sourceRequests(), asked);
    EXPECT_EQ(statisticsHits(), 3);
    // A source of another page is chosen through the row: the fifth.
    w.click(buttons[15]);
    w.click(buttons[4]);
    EXPECT_EQ(w.session.currentSource(), 4);
    EXPECT_TRUE(status.texts().contains("切换到选频5收看")) << status.dump();
}

// The source remembered from an earlier run died since: the race runs past
// it to the good one, and marks it dead.
TEST_F(RaceEndToEnd, ARememberedSourceThatDiedSinceIsRacedPast)
{
    const QStringList sources{server.url("/missing/0"), refused("http", 0), liveTs(), server.url("/never/0")};
    const QString records = QStringLiteral("CCTV-5|%1|m").arg(sources.join("@@"));
    {
        LastGoodSources kept(LastGoodSources::defaultFilePath());
        ASSERT_TRUE(kept.remember(channelIdentity(parseChannels(records).front()), sources[1]));
    }
    PlayerWindow w(records, failOverOn());
    w.click(w.window.ChangeChannel(1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return playing(w); }, kPlayTimeoutMs)) << w.info().toStdString();
    EXPECT_EQ(w.session.currentSource(), 2);
    EXPECT_EQ(w.wmp.URL(), liveTs());
    const auto &buttons = w.window.controls().subchannel;
    EXPECT_TRUE(buttons[1]->Marked());
    EXPECT_TRUE(pressedLook(buttons[2]));
    EXPECT_FALSE(buttons[2]->Marked());
    expectMarksMatch(w);
    // The good one is remembered in its place.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return LastGoodSources(LastGoodSources::defaultFilePath()).find(
                         channelIdentity(w.session.channel()), raceSources(w.session.channel())) == 2; },
        3000));
}

// A click on another channel, or Stop, while every source is silent ends
// each probe: the servers see their connections closed.
TEST_F(RaceEndToEnd, AnotherChannelOrStopEndsEveryProbe)
{
    QStringList silent;
    for (int i = 0; i < 5; ++i)
        silent << server.url(QStringLiteral("/never/%1").arg(i));
    PlayerWindow w(QStringLiteral("Silent|%1|m##Good|%2|m").arg(silent.join("@@"), liveTs()), failOverOn());
    const ChannelRace &race = *w.playback->playback().race();
    const auto allAsked = [&] { return server.openConnections() == 5; };

    w.click(w.window.ChangeChannel(1));
    ASSERT_TRUE(QTest::qWaitFor(allAsked, 8000)) << server.openConnections() << " open";
    EXPECT_TRUE(race.isRacing());
    EXPECT_EQ(w.info(), "开始搜索-->Silent");
    EXPECT_EQ(w.session.currentSource(), -1); // nothing plays while they race
    w.click(w.window.ChangeChannel(2));
    EXPECT_FALSE(race.isRacing());
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.openConnections() == 0; }, 3000))
        << server.openConnections() << " still open";
    ASSERT_TRUE(QTest::qWaitFor([&] { return playing(w); }, kPlayTimeoutMs));

    w.click(w.window.ChangeChannel(1));
    ASSERT_TRUE(QTest::qWaitFor(allAsked, 8000)) << server.openConnections() << " open";
    ASSERT_TRUE(w.window.commands().run(Commands::Id::Stop));
    EXPECT_FALSE(race.isRacing());
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.openConnections() == 0; }, 3000))
        << server.openConnections() << " still open";
    // Nothing the ended race found starts later.
    QTest::qWait(500);
    EXPECT_EQ(w.session.currentSource(), -1);
}

// With fail-over off nothing is raced: the player gets the first source and
// queues the rest, the first sixteen have buttons, none is marked.
TEST_F(RaceEndToEnd, FailOverOffStartsTheFirstSourceAsAlways)
{
    QStringList sources = twentySources();
    sources.move(19, 0); // the good one first, so the player stays on it
    PlayerWindow w(QStringLiteral("CCTV-1|%1|m").arg(sources.join("@@")));
    ASSERT_FALSE(w.playback->playback().settings().failOver);
    w.click(w.window.ChangeChannel(1));
    EXPECT_FALSE(w.playback->playback().race()->isRacing());
    EXPECT_EQ(w.session.currentSource(), 0);
    EXPECT_EQ(w.wmp.URL(), liveTs());
    ASSERT_TRUE(QTest::qWaitFor([&] { return playing(w); }, kPlayTimeoutMs));
    const auto &buttons = w.window.controls().subchannel;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        EXPECT_TRUE(buttons[i]->isVisible()) << i;
        EXPECT_EQ(buttons[i]->Caption(), QString::number(i + 1));
        EXPECT_FALSE(buttons[i]->Marked()) << i;
    }
    EXPECT_EQ(sourceRequests(), 0); // no probe asked anyone
}
