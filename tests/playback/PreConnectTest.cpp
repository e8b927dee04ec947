// The channel under the pointer asked for before the click, over the
// recording players and a clock the test moves: when an answer is asked for,
// which source with which options, and every way it is dropped again.
#include "HandProber.h"
#include "PlaybackFakes.h"
#include "fakes/FakePlayers.h"

#include "catalogue/ChannelIdentity.h"
#include "playback/ChannelRace.h"
#include "playback/LastGoodSources.h"
#include "playback/Playback.h"
#include "playback/PreConnect.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <optional>
#include <variant>

using namespace kestova;
using namespace kestova::test;

namespace {

// Time as the test moves it, and the timers that run on it.
class TestClock
{
public:
    class Timer final : public RetryTimer
    {
    public:
        explicit Timer(TestClock &clock) : m_clock(clock) { clock.m_timers.push_back(this); }
        void start(int milliseconds, std::function<void()> action) override
        {
            m_due = m_clock.m_now + milliseconds;
            m_action = std::move(action);
        }
        void cancel() override { m_due.reset(); }
        bool isPending() const override { return m_due.has_value(); }

    private:
        friend class TestClock;
        TestClock &m_clock;
        std::optional<qint64> m_due;
        std::function<void()> m_action;
    };

    // Moves on by that much, running each timer that comes due on the way
    // at its time.
    void advance(qint64 milliseconds)
    {
        const qint64 end = m_now + milliseconds;
        for (;;) {
            Timer *next = nullptr;
            for (Timer *t : m_timers)
                if (t->m_due && *t->m_due <= end && (!next || *t->m_due < *next->m_due))
                    next = t;
            if (!next)
                break;
            m_now = *next->m_due;
            next->m_due.reset();
            const std::function<void()> action = next->m_action;
            action();
        }
        m_now = end;
    }

private:
    qint64 m_now = 0;
    std::vector<Timer *> m_timers;
};

// What the program's held connections were asked for, and how many of the
// answers are still held.
struct HoldLog
{
    struct Asked
    {
        QString address;
        HttpRequestOptions options;
    };
    class Held final : public AnswerHeldAhead
    {
    public:
        Held(int &live, const bool &ready) : m_live(live), m_ready(ready) { ++m_live; }
        ~Held() override { --m_live; }
        bool isReady() const override { return m_ready; }

    private:
        int &m_live;
        const bool &m_ready;
    };

    PreConnect::Hold hold()
    {
        return [this](const QString &address, const HttpRequestOptions &options) {
            asked.push_back({address, options});
            return std::make_unique<Held>(live, ready);
        };
    }

    std::vector<Asked> asked;
    int live = 0;
    bool ready = true; // the answers' first bytes are in and are media
};

const QStringList FirstSources{"http://one.example/live.ts", "http://one-backup.example/live.ts"};
const QString SecondSource = "https://two.example/live.ts";
const QString RtspSource = "rtsp://three.example/live";

// Steps of the user and of time.
struct Enter { int k; };
struct Leave { int k; };
struct Wait { int ms; };
struct Click { int k; };
struct Stop {};
struct ChoiceOff {};
struct WindowCloses {};
using Step = std::variant<Enter, Leave, Wait, Click, Stop, ChoiceOff, WindowCloses>;

class PreConnectTest : public PlaybackRig
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        catalogue.add(1, "CCTV-1", FirstSources, "m");
        catalogue.add(2, "CCTV-2", {SecondSource}, "r");
        catalogue.add(3, "Radio", {RtspSource, "http://three.example/live.ts"}, "m");
        // The first channel's sources have HTTP options of their own.
        SourceOptions first, backup;
        first.userAgent = "Box/1.0";
        first.referrer = "http://portal.example/";
        backup.userAgent = "Backup/2.0";
        catalogue.entries[0].sourceOptions = {first, backup};
        catalogue.setSite("http://count.orvane.example");
        makePlayback(LocaleChinesePrc);
    }

    // The pre-connect over the playback, with the choice on.
    void make()
    {
        playback->settings().preConnect = true;
        preConnect = std::make_unique<PreConnect>(catalogue.model, *playback, holds.hold(), &hoverTimer, &boundTimer);
    }

    void run(const Step &step)
    {
        std::visit(
            [this](const auto &s) {
                using S = std::decay_t<decltype(s)>;
                if constexpr (std::is_same_v<S, Enter>)
                    preConnect->pointerEntered(s.k);
                else if constexpr (std::is_same_v<S, Leave>)
                    preConnect->pointerLeft(s.k);
                else if constexpr (std::is_same_v<S, Wait>)
                    clock.advance(s.ms);
                else if constexpr (std::is_same_v<S, Click>)
                    playback->switcher().startChannel(s.k);
                else if constexpr (std::is_same_v<S, Stop>)
                    playback->switcher().stop();
                else if constexpr (std::is_same_v<S, ChoiceOff>) {
                    playback->settings().preConnect = false;
                    preConnect->followChoice();
                } else
                    preConnect->drop();
            },
            step);
    }

    int hits() const { return int(statistics.sent.size()); }

    QTemporaryDir home;
    TestClock clock;
    TestClock::Timer hoverTimer{clock}, boundTimer{clock};
    HoldLog holds;
    std::unique_ptr<PreConnect> preConnect;
};

} // namespace

TEST_F(PreConnectTest, AnAnswerIsHeldAfterTheRestAndDroppedByEachEnd)
{
    struct Case
    {
        const char *what;
        std::vector<Step> steps;
        std::vector<QString> asked; // the addresses asked for, in order
        int held;                   // the channel whose answer is held at the end (0: none)
    };
    const Case cases[] = {
        {"a pass over the button", {Enter{1}, Wait{299}, Leave{1}, Wait{1000}}, {}, 0},
        {"a rest of 300 ms", {Enter{1}, Wait{300}}, {FirstSources[0]}, 1},
        {"pointer leaves", {Enter{1}, Wait{300}, Leave{1}}, {FirstSources[0]}, 0},
        {"leaving another button changes nothing", {Enter{1}, Wait{400}, Leave{2}}, {FirstSources[0]}, 1},
        {"just within the bound", {Enter{1}, Wait{300}, Wait{4999}}, {FirstSources[0]}, 1},
        {"the 5 s bound", {Enter{1}, Wait{300}, Wait{5000}}, {FirstSources[0]}, 0},
        {"a click on another channel", {Enter{1}, Wait{300}, Click{2}}, {FirstSources[0]}, 0},
        {"the choice goes off", {Enter{1}, Wait{300}, ChoiceOff{}}, {FirstSources[0]}, 0},
        {"the choice off before the rest is over", {Enter{1}, Wait{200}, ChoiceOff{}, Wait{1000}}, {}, 0},
        {"the window closes", {Enter{1}, Wait{300}, WindowCloses{}}, {FirstSources[0]}, 0},
        {"the next button", {Enter{1}, Wait{300}, Leave{1}, Enter{2}, Wait{300}}, {FirstSources[0], SecondSource}, 2},
        {"a second button before the first left", {Enter{1}, Wait{300}, Enter{2}, Wait{300}},
         {FirstSources[0], SecondSource}, 2},
        {"back and forth within the rest", {Enter{1}, Wait{200}, Leave{1}, Enter{2}, Wait{200}, Leave{2}, Enter{1},
                                             Wait{299}},
         {}, 0},
        {"back on the held button", {Enter{1}, Wait{300}, Enter{1}, Wait{300}}, {FirstSources[0]}, 1},
        {"the clicked channel keeps it past the pointer's leaving",
         {Enter{1}, Wait{300}, Click{1}, Leave{1}, Wait{1000}}, {FirstSources[0]}, 1},
        {"... until the bound", {Enter{1}, Wait{300}, Click{1}, Leave{1}, Wait{5000}}, {FirstSources[0]}, 0},
        {"the clicked channel stopped, a rest asks anew",
         {Enter{1}, Wait{300}, Click{1}, Leave{1}, Stop{}, Wait{1000}, Enter{1}, Wait{300}},
         {FirstSources[0], FirstSources[0]}, 1},
        {"a click before the rest is over", {Enter{1}, Wait{100}, Click{1}, Wait{1000}}, {}, 0},
        {"an RTSP first source is not asked for", {Enter{3}, Wait{300}}, {}, 0},
        {"a button of no channel", {Enter{9}, Wait{300}}, {}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        holds = {};
        make();
        for (const Step &step : c.steps)
            run(step);
        std::vector<QString> asked;
        for (const HoldLog::Asked &a : holds.asked)
            asked.push_back(a.address);
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(preConnect->heldChannel(), c.held);
        // At most one answer is kept, and exactly the one the pre-connect names.
        EXPECT_EQ(holds.live, c.held ? 1 : 0);
        preConnect.reset();
        EXPECT_EQ(holds.live, 0);
        playback->switcher().stop();
    }
}

// The source is asked for as the player opens it: with its own HTTP options.
TEST_F(PreConnectTest, TheSourceIsAskedForWithItsOptionsAndNothingElseHappens)
{
    make();
    const QStringList calls = log;
    run(Enter{1});
    run(Wait{300});
    ASSERT_EQ(holds.asked.size(), 1u);
    EXPECT_EQ(holds.asked[0].options.userAgent, "Box/1.0");
    EXPECT_EQ(holds.asked[0].options.referrer, "http://portal.example/");
    // No player was touched and no statistics hit sent.
    EXPECT_EQ(log, calls);
    EXPECT_EQ(hits(), 0);
    // The click's own start sends its one hit.
    run(Click{1});
    EXPECT_EQ(hits(), 1);
    EXPECT_EQ(preConnect->heldChannel(), 1);
}

// Nothing is waited for or asked with the choice off; the channel that is on
// is not asked for again.
TEST_F(PreConnectTest, OffOrAlreadyOnNothingIsAsked)
{
    make();
    playback->settings().preConnect = false;
    run(Enter{1});
    EXPECT_EQ(preConnect->waitingChannel(), 0);
    run(Wait{1000});
    EXPECT_TRUE(holds.asked.empty());

    playback->settings().preConnect = true;
    run(Click{1});
    wmp.state = WmpControl::Playing;
    emit wmp.StatusChange();
    ASSERT_EQ(session.playState(), PlayState::Playing);
    run(Enter{1});
    run(Wait{300});
    EXPECT_TRUE(holds.asked.empty());
    // Stopped, it is a channel like any other.
    run(Leave{1});
    wmp.state = WmpControl::Stopped;
    emit wmp.StatusChange();
    run(Enter{1});
    run(Wait{300});
    EXPECT_EQ(holds.asked.size(), 1u);
}

// With fail-over on a start tries the source that played last for the
// channel first: that one is asked for, with its options; off, the first.
TEST_F(PreConnectTest, TheRememberedSourceWithFailOverOn)
{
    const QString file = home.filePath("last-good-sources.json");
    LastGoodSources(file).remember(channelIdentity(catalogue.entries[0]), FirstSources[1]);
    HandProber prober;
    playback->raceSources(prober, file);
    make();
    for (const bool failOver : {true, false}) {
        SCOPED_TRACE(failOver);
        holds = {};
        playback->settings().failOver = failOver;
        run(Enter{1});
        run(Wait{300});
        ASSERT_EQ(holds.asked.size(), 1u);
        EXPECT_EQ(holds.asked[0].address, FirstSources[failOver ? 1 : 0]);
        EXPECT_EQ(holds.asked[0].options.userAgent, failOver ? "Backup/2.0" : "Box/1.0");
        run(Leave{1});
        EXPECT_EQ(holds.live, 0);
    }
}

// A catalogue read anew numbers its buttons anew: the answer goes.
TEST_F(PreConnectTest, ACatalogueChangeDropsIt)
{
    make();
    run(Enter{1});
    run(Wait{300});
    ASSERT_EQ(holds.live, 1);
    catalogue.setSite("http://elsewhere.example");
    EXPECT_EQ(holds.live, 0);
    EXPECT_EQ(preConnect->heldChannel(), 0);
}

// With fail-over on, a start whose first source is held ready plays it at
// once: no probe asks the server again. Not yet ready (its first bytes still
// awaited), the race runs as always.
TEST_F(PreConnectTest, ARacedStartPlaysTheSourceHeldReadyWithoutAProbe)
{
    const QString file = home.filePath("last-good-sources.json");
    LastGoodSources(file).remember(channelIdentity(catalogue.entries[0]), FirstSources[1]);
    HandProber prober;
    playback->raceSources(prober, file);
    playback->settings().failOver = true;
    make();
    for (const bool ready : {true, false}) {
        SCOPED_TRACE(ready);
        holds.ready = ready;
        log.clear();
        run(Enter{1});
        run(Wait{300});
        ASSERT_EQ(preConnect->heldChannel(), 1);
        run(Click{1});
        const bool opened = log.contains("TVPlayer.URL=" + FirstSources[1]);
        if (ready) {
            EXPECT_EQ(prober.runningCount(), 0);
            EXPECT_TRUE(opened) << log.join('\n').toStdString();
            EXPECT_EQ(session.currentSource(), 1);
            EXPECT_EQ(session.statusText(), "切换到选频2收看");
            EXPECT_EQ(playback->race()->findings()[1].state, SourceState::Alive);
        } else {
            EXPECT_EQ(prober.runningCount(), 1); // the remembered one, alone first
            EXPECT_FALSE(opened);
            EXPECT_EQ(session.currentSource(), -1);
        }
        run(Leave{1});
        playback->switcher().stop();
        run(Wait{5000});
    }
    EXPECT_EQ(hits(), 2); // one per start
}
