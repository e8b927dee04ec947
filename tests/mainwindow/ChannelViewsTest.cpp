// The channel list's views in the real main window (offscreen, real pointer
// events): the view menu shows a subscription in the maker's catalogue's
// place, a big one group by group with a word on a group over the limit,
// and the buttons start the view's channels; logos served on 127.0.0.1
// appear on the buttons, from the cache on a later run, while a logo server
// that never answers holds up neither the window nor a click.

#include "TVscreenTestSupport.h"

#include "catalogue/CatalogueService.h"
#include "catalogue/PlaylistSubscriptions.h"
#include "mainwindow/ChannelLogos.h"
#include "mainwindow/ChannelViewMenu.h"
#include "platform/LogoFetcher.h"
#include "platform/QuestionPresenter.h"
#include "support/LocalHttpServer.h"
#include "support/SilentTcpServer.h"
#include "widgets/PictureBox.h"

#include <quorvel/Picture.h>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kestova;
using namespace kestova::test;

namespace {

class YesQuestion final : public QuestionPresenter
{
public:
    bool confirm(const QString &text) override
    {
        asked << text;
        return true;
    }
    QStringList asked;
};

const LocaleRule Chinese{LocaleChinesePrc, [](const QString &s) { return s; }};

struct ViewsFixture : ScreenFixture
{
    ViewsFixture()
    {
        catalogue.setCatalogue(ChannelCatalogue(parseChannels(QStringLiteral("一台|http://127.0.0.1:9/1|m"))));
        start();
        screen->showCatalogue(catalogue);
        screen->switchPanel();
        recordChannelStarts();
    }
    QStringList captions() const
    {
        QStringList out;
        for (int k = 1; k <= screen->channelCount(); ++k)
            out << screen->ChangeChannel(k)->Caption();
        return out;
    }
    // The menu's action of that text, in the menu or one of its submenus.
    static QAction *action(QMenu *menu, const QString &text)
    {
        for (QAction *a : menu->actions()) {
            if (a->text() == text)
                return a;
            if (a->menu())
                if (QAction *found = action(a->menu(), text))
                    return found;
        }
        return nullptr;
    }

    QTemporaryDir dir;
    CatalogueService catalogue{QString(), QString(), Chinese};
    PlaylistSubscriptions subscriptions{dir.filePath("subscriptions"), catalogue, Chinese};
    YesQuestion questions;
};

QByteArray png(Qt::GlobalColor colour, QSize size = {32, 32})
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

TEST(ChannelViews, TheMenuShowsEachViewAndTheButtonsStartItsChannels)
{
    ViewsFixture f;
    ChannelViewMenu menu(*f.screen->controls().morechannel, f.subscriptions, f.session, f.questions, Chinese, {});

    QByteArray small = "#EXTM3U\n#EXTINF:-1 group-title=\"体育\",球赛\nhttp://127.0.0.1:9/s\n"
                       "#EXTINF:-1 group-title=\"新闻\",早间新闻\nhttp://127.0.0.1:9/n\n"
                       "#EXTINF:-1 group-title=\"体育\",赛车\nhttp://127.0.0.1:9/r\n";
    ASSERT_TRUE(f.subscriptions.subscribe(QStringLiteral("/tmp/small.m3u"), small).ok());
    // 1500 channels: two groups, one over the limit.
    QByteArray big = "#EXTM3U\n";
    for (int n = 0; n < 1500; ++n)
        big += "#EXTINF:-1 group-title=\"" + QByteArray(n < 1200 ? "大组" : "小组") + "\",C" + QByteArray::number(n)
               + "\nhttp://127.0.0.1:9/c/" + QByteArray::number(n) + "\n";
    ASSERT_TRUE(f.subscriptions.subscribe(QStringLiteral("/tmp/big.m3u"), big).ok());
    f.subscriptions.showMakersCatalogue();
    EXPECT_EQ(f.captions(), QStringList{"一台"});

    QMenu *shown = menu.menu();
    ASSERT_NE(ViewsFixture::action(shown, "节目单"), nullptr);
    EXPECT_TRUE(ViewsFixture::action(shown, "节目单")->isChecked());
    // Two groups: the whole playlist by group, or one group.
    ASSERT_NE(ViewsFixture::action(shown, "small (3)"), nullptr);
    ASSERT_NE(ViewsFixture::action(shown, "small (3)")->menu(), nullptr);
    QAction *newsOnly = ViewsFixture::action(shown, "新闻 (1)");
    ASSERT_NE(newsOnly, nullptr);
    newsOnly->trigger();
    EXPECT_EQ(f.captions(), QStringList{"早间新闻"});
    QAction *smallView = ViewsFixture::action(menu.menu(), "全部 (3)");
    ASSERT_NE(smallView, nullptr);
    smallView->trigger();
    EXPECT_EQ(f.captions(), (QStringList{"球赛", "赛车", "早间新闻"}));
    // A click on a view's button starts that view's channel, by its number.
    f.click(f.screen->ChangeChannel(3));
    EXPECT_EQ(f.channelsStarted, QList<int>{3});
    EXPECT_EQ(f.catalogue.channel(3)->name, "早间新闻");

    // The big one: a view per group, a word on the one over the limit.
    shown = menu.menu();
    EXPECT_TRUE(ViewsFixture::action(shown, "全部 (3)")->isChecked());
    EXPECT_FALSE(ViewsFixture::action(shown, "新闻 (1)")->isChecked());
    QAction *smallGroup = ViewsFixture::action(shown, "小组 (300)");
    QAction *bigGroup = ViewsFixture::action(shown, "大组 (1200)");
    ASSERT_NE(smallGroup, nullptr);
    ASSERT_NE(bigGroup, nullptr);
    smallGroup->trigger();
    EXPECT_EQ(f.screen->channelCount(), 300);
    EXPECT_EQ(f.screen->ChangeChannel(1)->Caption(), "C1200");
    bigGroup->trigger();
    EXPECT_EQ(f.screen->channelCount(), MaxChannels);
    EXPECT_EQ(f.session.statusText(), "本组另有200个频道未能显示");

    // Removing the subscription shown asks first, then the catalogue is back.
    shown = menu.menu();
    QAction *remove = ViewsFixture::action(shown, "删除此订阅");
    ASSERT_NE(remove, nullptr);
    remove->trigger();
    EXPECT_EQ(f.questions.asked.last(), "删除订阅“big”？");
    EXPECT_EQ(f.captions(), QStringList{"一台"});
    EXPECT_EQ(f.subscriptions.subscriptions().size(), 1u);
    EXPECT_EQ(ViewsFixture::action(menu.menu(), "删除此订阅"), nullptr) << "nothing to remove on the maker's view";
}

TEST(ChannelViews, LogosAppearOnTheButtonsAndASilentServerHoldsUpNothing)
{
    LocalHttpServer server;
    SilentTcpServer silent;
    ASSERT_TRUE(server.listening() && silent.listening());
    server.serve("/red.png", HttpAnswer::text(png(Qt::red), "image/png"));
    server.serve("/page.png", HttpAnswer::text("<html>not a logo</html>", "text/html"));
    server.serve("/huge.png", HttpAnswer::text(png(Qt::blue, {3000, 20}), "image/png"));
    const QString silentLogo = QStringLiteral("http://127.0.0.1:%1/slow.png").arg(silent.port());

    ViewsFixture f;
    const QString cache = f.dir.filePath("logos");
    const QByteArray list = "#EXTM3U\n"
                            "#EXTINF:-1 tvg-logo=\"" + silentLogo.toUtf8() + "\",Slow\nhttp://127.0.0.1:9/a\n"
                            "#EXTINF:-1 tvg-logo=\"" + server.url("/red.png").toUtf8() + "\",Red\nhttp://127.0.0.1:9/b\n"
                            "#EXTINF:-1 tvg-logo=\"" + server.url("/page.png").toUtf8() + "\",Page\nhttp://127.0.0.1:9/c\n"
                            "#EXTINF:-1 tvg-logo=\"" + server.url("/huge.png").toUtf8() + "\",Huge\nhttp://127.0.0.1:9/d\n"
                            "#EXTINF:-1,None\nhttp://127.0.0.1:9/e\n";
    ASSERT_TRUE(f.subscriptions.subscribe(QStringLiteral("/tmp/logos.m3u"), list).ok());
    ASSERT_EQ(f.screen->channelCount(), 5);

    {
        auto *logos = new ChannelLogos(*f.screen, f.catalogue, std::make_unique<LogoFetcher>(cache));
        logos->start();
        // Nothing was fetched inside start(): the window goes on at once, and
        // a click on the channel whose logo never comes starts it at once.
        EXPECT_EQ(logos->shown(), 0);
        f.click(f.screen->ChangeChannel(1));
        EXPECT_EQ(f.channelsStarted, QList<int>{1});

        ASSERT_TRUE(waitUntil([&] { return !f.screen->ChangeChannel(2)->Picture().isEmpty(); }, 10000));
        const QImage drawn = f.screen->ChangeChannel(2)->Picture().pixmap().toImage();
        EXPECT_EQ(drawn.height(), f.screen->ChangeChannel(2)->height() - 4) << "the logo at the button's height";
        EXPECT_EQ(QColor(drawn.pixel(2, drawn.height() / 2)), QColor(Qt::red));
        EXPECT_EQ(drawn.pixelColor(drawn.width() - 2, drawn.height() / 2).alpha(), 0) << "the caption's side is clear";
        // The other answers bring nothing; the silent one is still waiting.
        QTest::qWait(300);
        for (int k : {1, 3, 4, 5})
            EXPECT_TRUE(f.screen->ChangeChannel(k)->Picture().isEmpty()) << k;
        EXPECT_EQ(logos->shown(), 1);
        EXPECT_EQ(silent.connections(), 1);
        delete logos; // the window goes on without them
    }

    // A later run: the logo comes from the cache, the server not asked again.
    const int before = server.requestsFor("/red.png");
    f.subscriptions.showMakersCatalogue();
    f.subscriptions.show(f.subscriptions.subscriptions().front().id);
    ASSERT_TRUE(f.screen->ChangeChannel(2)->Picture().isEmpty());
    auto *again = new ChannelLogos(*f.screen, f.catalogue, std::make_unique<LogoFetcher>(cache));
    again->start();
    EXPECT_TRUE(waitUntil([&] { return !f.screen->ChangeChannel(2)->Picture().isEmpty(); }, 10000));
    EXPECT_EQ(server.requestsFor("/red.png"), before);
}
