// On a Taiwan system, with the real GB2312-to-Big5 table: a channel's name
// reaches the title and the status texts converted exactly once. The table
// converts its own output to itself, so each pass is marked to show. The
// catalogue converts the name for the button's caption; the texts built
// around it convert their own literals only.

#include "PlaybackFakes.h"
#include "fakes/FakePlayers.h"

#include "catalogue/ChannelCatalogue.h"
#include "platform/GB2BIG5.h"
#include "playback/Playback.h"

#include <gtest/gtest.h>

using namespace kestova;
using namespace kestova::test;

namespace {

QString convertMarked(const QString &text)
{
    return u'\u2039' + GbToBig5(text) + u'\u203A';
}

class TaiwanTexts : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(loadGbToBig5Table());
        // The name converts to other characters, and a second pass would
        // show.
        ASSERT_EQ(name(), QStringLiteral("\u2039鳳凰衛視\u203A"));
        ASSERT_NE(convertMarked(name()), name());
        const CatalogueLayout layout =
            buildCatalogue(QStringLiteral("凤凰卫视|http://127.0.0.1:9/a.ts|m##凤凰卫视|http://127.0.0.1:9/b.rm|r"),
                           rule, CatalogueFrame{});
        catalogue.setChannels(layout.buttons);
        playback = std::make_unique<Playback>(wmp, real, view, catalogue, volume, messages, statistics, rule);
    }

    // The name as the Taiwan system shows it.
    static QString name() { return convertMarked(QStringLiteral("凤凰卫视")); }
    static QString big5(const char *literal) { return convertMarked(QString::fromUtf8(literal)); }

    const LocaleRule rule{LocaleChineseTaiwan, convertMarked};
    ChannelCatalogue catalogue;
    VolumeState volume{50, false};
    FakeWmpControl wmp;
    FakeRealControl real;
    FakePlaybackView view{nullptr};
    RecordingStatistics statistics{nullptr};
    RecordingMessages messages;
    std::unique_ptr<Playback> playback;
};

} // namespace

TEST_F(TaiwanTexts, TheChannelButtonShowsTheNameConvertedOnce)
{
    ASSERT_EQ(catalogue.count(), 2);
    EXPECT_EQ(catalogue.channel(1)->caption, name());
    EXPECT_EQ(catalogue.channel(1)->toolTip, QStringLiteral("No.1 ") + name());
}

TEST_F(TaiwanTexts, TheStartTextsHoldTheNameConvertedOnce)
{
    playback->switcher().startChannel(1);
    EXPECT_EQ(view.title, big5("Kestova---") + name());
    EXPECT_EQ(view.info, big5("开始搜索-->") + name());
    EXPECT_EQ(playback->state().CurrentChannelName, name());
    // Play after a stop shows the start text again.
    playback->switcher().play();
    EXPECT_EQ(view.info, big5("开始搜索-->") + name());
}

TEST_F(TaiwanTexts, ThePlayerTextsHoldTheNameConvertedOnce)
{
    playback->switcher().startChannel(2);
    struct Case
    {
        const char *what;
        std::function<void()> raise;
        QString expected;
    };
    const Case cases[] = {
        {"connecting",
         [&] {
             real.state = RealControl::Contacting;
             Q_EMIT real.OnPlayStateChange(0, RealControl::Contacting);
         },
         big5("正在连接==>") + name()},
        {"r error", [&] { Q_EMIT real.OnErrorMessage(3, 5, 0, {}, {}, {}); },
         name() + big5("观看人数太多，请过一会儿再试！")},
        {"m error",
         [&] {
             wmp.error = WmpError::CannotAccess;
             Q_EMIT wmp.Error();
         },
         name() + big5("无法访问！")},
    };
    for (const Case &c : cases) {
        view.info.clear();
        c.raise();
        EXPECT_EQ(view.info, c.expected) << c.what;
    }
}
