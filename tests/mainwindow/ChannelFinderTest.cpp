// Finding channels in the real main window with 1000 channels: the filter
// field under real key events and input-method commits, the favourites
// strip under real pointer events, the recent channels, what is kept
// between runs, names that do not fit, the language choice, and Tab through
// a list scrolled out of view.

#include "TVscreenTestSupport.h"

#include "catalogue/CatalogueService.h"
#include "catalogue/FavouriteChannels.h"
#include "catalogue/RecentChannels.h"
#include "mainwindow/ChannelFilterField.h"
#include "mainwindow/ChannelFinder.h"
#include "mainwindow/ChannelListRules.h"
#include "mainwindow/ChannelMemory.h"
#include "mainwindow/ChannelMenu.h"
#include "mainwindow/ChannelNavigator.h"
#include "mainwindow/FavouritesStrip.h"
#include "mainwindow/InterfaceLanguageMenu.h"
#include "mainwindow/KeyboardShortcuts.h"
#include "mainwindow/PointerState.h"
#include "mainwindow/TVscreenPlayback.h"
#include "mainwindow/TVscreenPointer.h"
#include "platform/InterfaceLanguage.h"
#include "platform/StatisticsRequest.h"
#include "widgets/PictureBox.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>

#include <gtest/gtest.h>

using namespace kestova;
using namespace kestova::test;

namespace {

class NoStatistics final : public StatisticsRequest
{
public:
    void send(const QUrl &) override {}
};

// Named channels among numbered fillers, at places spread over the list.
const std::map<int, QString> Named{
    {3, QStringLiteral("BBC　World")}, // the list's word breaks
    {120, QStringLiteral("河南卫视")},
    {300, QStringLiteral("鳳凰衛視中文台")},
    {500, QStringLiteral("湖南卫视")},
    {700, QStringLiteral("CCTV-5体育")},
    {701, QStringLiteral("CCTV-5+体育赛事")},
    {880, QStringLiteral("重庆卫视")},
    {950, QStringLiteral("CCTV-1综合频道高清　(1080p)")},
    {951, QStringLiteral("CCTV-1综合频道高清　(720p)")},
};

QString nameOf(int k)
{
    const auto it = Named.find(k);
    return it != Named.end() ? it->second : QStringLiteral("Filler %1").arg(k, 4, 10, QLatin1Char('0'));
}

QString records(int n, const std::function<QString(int)> &name = nameOf)
{
    QStringList out;
    for (int k = 1; k <= n; ++k)
        out << QStringLiteral("%1|http://127.0.0.1:9/%2.ts|m").arg(name(k)).arg(k);
    return out.join(QStringLiteral("##"));
}

// The window as the program wires it, with the finder, over recording
// players; `kept` holds the settings an earlier run left.
struct FinderFixture : ScreenFixture
{
    explicit FinderFixture(std::uint32_t locale = LocaleChinesePrc, const std::map<QString, QString> &kept = {},
                           std::optional<LocaleRule> chosenRule = std::nullopt)
        : FinderFixture(chosenRule.value_or(LocaleRule{locale, markBig5}), locale, kept)
    {
    }
    FinderFixture(const LocaleRule &rule, std::uint32_t, const std::map<QString, QString> &kept)
        : catalogue(QString(), QString(), rule)
    {
        for (const auto &[key, value] : kept)
            settings.setString(key, value);
        // The window was made for the system's rule; a new one for the rule
        // the program takes.
        screen = std::make_unique<TVscreen>(settings, TVPlayer, TVPlayer2, session, rule);
        screen->setLibraryUnregister([] {});
        screen->setProgramEnd([] {});
        session.setVolumeLevel(50);
        playback = new TVscreenPlayback(*screen, catalogue, pointer, rule, &statistics);
        new TVscreenPointer(*screen, pointer, rule);
        channels = new ChannelNavigator(catalogue, session, screen->commands(), screen.get());
        new KeyboardShortcuts(*screen, screen->commands(), *channels, session);
        finder = new ChannelFinder(*screen, catalogue, *channels, rule, &playback->menu().menu());
        screen->showCatalogue(catalogue);
        catalogue.setCatalogue(ChannelCatalogue(parseChannels(records(1000))));
        start();
        screen->activateWindow();
        QApplication::setActiveWindow(screen.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(screen.get()));
    }

    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(window(), Qt::Key(key), modifiers);
        QCoreApplication::processEvents();
    }
    // Typed as the user types: ASCII key by key, anything else committed by
    // the input method.
    void type(const QString &text)
    {
        for (const QChar c : text) {
            if (c.unicode() < 0x80) {
                QTest::keyClick(window(), c.toLatin1());
            } else {
                QInputMethodEvent commit;
                commit.setCommitString(QString(c));
                QCoreApplication::sendEvent(QApplication::focusWidget(), &commit);
            }
            QCoreApplication::processEvents();
        }
    }
    QLineEdit &field() const { return finder->filter().field(); }
    int playing() const { return session.channel().number; }
    std::vector<int> visibleButtons() const
    {
        std::vector<int> shown;
        for (int k = 1; k <= screen->channelCount(); ++k)
            if (!screen->ChangeChannel(k)->isHidden())
                shown.push_back(k);
        return shown;
    }
    // The settings this run leaves for the next.
    std::map<QString, QString> keptSettings() const
    {
        std::map<QString, QString> kept;
        for (const QString &key : {FavouriteChannelsKey, RecentChannelsKey, ChannelMemory::PlayLastAtStartKey,
                                   ChannelMemory::KeepSoundKey, ChannelMemory::VolumeKey, ChannelMemory::MutedKey,
                                   InterfaceLanguageKey})
            if (const auto v = settings.value(key))
                kept[key] = v->toString();
        return kept;
    }
    void startChannels(std::initializer_list<int> ks)
    {
        for (const int k : ks)
            screen->commands().startChannel(k);
    }
    // The action of the menu last opened with that text, in it or a submenu.
    QAction *menuAction(const QString &text) const
    {
        for (QAction *a : finder->channelMenu().menu().findChildren<QAction *>())
            if (a->text() == text)
                return a;
        for (QAction *a : finder->channelMenu().menu().actions())
            if (a->text() == text)
                return a;
        return nullptr;
    }
    QStringList recentMenuTexts() const
    {
        QStringList texts;
        for (QAction *a : finder->channelMenu().menu().actions())
            if (!a->isSeparator())
                texts << a->text();
        return texts;
    }

    CatalogueService catalogue;
    PointerState pointer;
    NoStatistics statistics;
    TVscreenPlayback *playback = nullptr;
    ChannelNavigator *channels = nullptr;
    ChannelFinder *finder = nullptr;
};

} // namespace

TEST(ChannelFinder, FilterNarrowsTheListAsTheUserTypes)
{
    FinderFixture f;
    f.key(Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(f.field().hasFocus());
    EXPECT_FALSE(f.screen->controls().Picture5->isHidden()) << "Ctrl+F shows the list";
    EXPECT_EQ(f.visibleButtons().size(), 1000u);

    const struct
    {
        const char *typed;
        std::vector<int> first; // the list begins with these
        std::size_t count;      // and shows this many
    } cases[] = {
        {"hnws", {120, 500}, 2},                 // pinyin initials: 河南 and 湖南
        {"hunan", {500}, 1},                     // full pinyin
        {"hunanws", {500}, 1},                   // mixed
        {"cctv5", {700, 701}, 2},                // case, punctuation
        {"cctv5+", {701}, 1},
        {"bbc world", {3}, 1},                   // case; the list's U+3000 word break
        {"ＢＢＣ", {3}, 1},                      // full-width letters
        {"凤凰卫视", {300}, 1},                  // simplified finds traditional
        {"鳳凰", {300}, 1},
        {"zq", {880}, 1},                        // a character read two ways: 重
        {"cq", {880}, 1},
        {"42", {42, 142}, 20},                   // the number first, then names holding it
        {"zzqqx", {}, 0},                        // no match
    };
    for (const auto &c : cases) {
        const QString typed = QString::fromUtf8(c.typed);
        f.field().clear();
        f.type(typed);
        ASSERT_EQ(f.field().text(), typed);
        const std::vector<int> &shown = f.finder->filter().shown();
        EXPECT_EQ(shown.size(), c.count) << c.typed;
        ASSERT_GE(shown.size(), c.first.size()) << c.typed;
        EXPECT_TRUE(std::equal(c.first.begin(), c.first.end(), shown.begin())) << c.typed;
        // The buttons: those shown and no other, the first at the list's top.
        std::vector<int> sorted = shown;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(f.visibleButtons(), sorted) << c.typed;
        if (!shown.empty()) {
            const QWidget *first = f.screen->ChangeChannel(shown.front());
            EXPECT_EQ(first->geometry().topLeft(),
                      edgesToPixels({60, ChannelFilterField::HeaderTwips + 60, 1, 1}).topLeft())
                << c.typed;
            EXPECT_EQ(f.screen->layout().morechannel.rect.Top, 0) << "scrolled to the top";
        }
    }

    // Enter plays the first match through the channel command; with none,
    // nothing.
    f.field().clear();
    f.type(QStringLiteral("zzqqx"));
    f.key(Qt::Key_Return);
    EXPECT_EQ(f.playing(), 0);
    f.field().clear();
    f.type(QStringLiteral("hnws"));
    f.key(Qt::Key_Return);
    EXPECT_EQ(f.playing(), 120);
    EXPECT_EQ(f.TVPlayer.url, "http://127.0.0.1:9/120.ts");

    // Esc clears the field and shows the whole list again; again, it leaves
    // the field.
    f.key(Qt::Key_Escape);
    EXPECT_TRUE(f.field().text().isEmpty());
    EXPECT_EQ(f.visibleButtons().size(), 1000u);
    EXPECT_EQ(f.screen->ChangeChannel(2)->geometry().topLeft(),
              edgesToPixels({1530, ChannelFilterField::HeaderTwips + 60, 1, 1}).topLeft());
    EXPECT_TRUE(f.field().hasFocus());
    f.key(Qt::Key_Escape);
    EXPECT_FALSE(f.field().hasFocus());
}

TEST(ChannelFinder, KeysTypedInTheFieldAreText)
{
    FinderFixture f;
    f.startChannels({7, 9});
    // "/" reaches the field from the window as Ctrl+F does.
    f.key(Qt::Key_Slash);
    ASSERT_TRUE(f.field().hasFocus());
    // Digits, Space, F, M, G and Backspace edit the text, not the player.
    int guideOpened = 0;
    f.screen->commands().bind(Commands::Id::Guide, f.screen.get(), [&guideOpened] { ++guideOpened; });
    f.type(QStringLiteral("5 fmg"));
    f.key(Qt::Key_Backspace);
    EXPECT_EQ(f.field().text(), "5 fm");
    EXPECT_EQ(f.playing(), 9);
    EXPECT_FALSE(f.TVPlayer.muted);
    EXPECT_EQ(guideOpened, 0);
    QTest::qWait(1700); // past the typed-number pause
    EXPECT_EQ(f.playing(), 9);
    // Up and Down do not step the channel from the field; Down goes on to
    // the first button listed.
    f.field().clear();
    f.type(QStringLiteral("hnws"));
    f.key(Qt::Key_Up);
    EXPECT_TRUE(f.field().hasFocus());
    f.key(Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), f.screen->ChangeChannel(120));
    EXPECT_EQ(f.playing(), 9);
    f.key(Qt::Key_Slash);
    f.field().clear();
    // Out of the field Backspace goes back, as before.
    f.key(Qt::Key_Escape);
    f.key(Qt::Key_Escape);
    f.key(Qt::Key_Backspace);
    EXPECT_EQ(f.playing(), 7);
}

TEST(ChannelFinder, ANewListIsFilteredByTheTextStanding)
{
    FinderFixture f;
    f.key(Qt::Key_F, Qt::ControlModifier);
    f.type(QStringLiteral("hnws"));
    f.catalogue.setCatalogue(ChannelCatalogue(parseChannels(records(200))));
    EXPECT_EQ(f.finder->filter().shown(), std::vector<int>{120});
    EXPECT_EQ(f.visibleButtons(), std::vector<int>{120});
}

TEST(ChannelFinder, FavouritesFromTheChannelMenuInTheStrip)
{
    FinderFixture f;
    const auto addByMenu = [&](int k) {
        f.finder->channelMenu().openFor(k, QPoint(10, 10));
        QAction *add = f.menuAction(QStringLiteral("加入收藏"));
        ASSERT_NE(add, nullptr);
        add->trigger();
        f.finder->channelMenu().menu().close();
    };
    // A right click on a channel button opens its menu.
    QWidget *button500 = f.screen->ChangeChannel(500);
    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, button500->rect().center(),
                                 button500->mapToGlobal(button500->rect().center()));
    QCoreApplication::sendEvent(button500, &rightClick);
    EXPECT_TRUE(f.finder->channelMenu().menu().isVisible());
    EXPECT_NE(f.menuAction(QStringLiteral("加入收藏")), nullptr);
    f.finder->channelMenu().menu().close();
    for (int k : {500, 3, 700})
        addByMenu(k);
    EXPECT_EQ(f.finder->favourites().channels(), (std::vector<int>{500, 3, 700}));
    ASSERT_EQ(f.finder->favourites().buttons().size(), 3u);
    const auto *first = f.finder->favourites().buttons()[0];
    EXPECT_EQ(first->Caption(), "湖南卫视");
    EXPECT_EQ(first->parentWidget(), f.screen->controls().LoveChannelGroup);
    EXPECT_GT(first->x(), f.screen->controls().Label1->geometry().right()) << "right of the +";

    // The menu of a favourite offers to take it out.
    f.finder->channelMenu().openFor(3, QPoint(10, 10));
    EXPECT_NE(f.menuAction(QStringLiteral("移出收藏")), nullptr);
    EXPECT_EQ(f.menuAction(QStringLiteral("加入收藏")), nullptr);
    f.finder->channelMenu().menu().close();

    // A click starts the channel as its list button does.
    f.click(f.finder->favourites().buttons()[1]);
    EXPECT_EQ(f.playing(), 3);
    EXPECT_EQ(f.TVPlayer.url, "http://127.0.0.1:9/3.ts");

    // A drag of the first past the third puts it last, and starts nothing.
    const auto buttons = f.finder->favourites().buttons();
    const QPoint from = f.centreInWindow(buttons[0]);
    const QPoint to = f.centreInWindow(buttons[2]) + QPoint(buttons[2]->width() / 2 + 2, 0);
    f.hover(buttons[0]);
    QTest::mousePress(f.window(), Qt::LeftButton, {}, from);
    for (int i = 1; i <= 8; ++i) {
        const QPoint at = from + (to - from) * i / 8;
        QTest::mouseMove(f.window(), at);
    }
    QTest::mouseRelease(f.window(), Qt::LeftButton, {}, to);
    ASSERT_TRUE(waitUntil([&] { return f.finder->favourites().channels() == std::vector<int>{3, 700, 500}; }))
        << f.finder->favourites().channels().size();
    EXPECT_EQ(f.playing(), 3);

    // More than the strip holds: those it would cut off are not shown, and
    // come back when the window widens.
    for (int k = 101; k <= 112; ++k)
        f.finder->favourites().add(k);
    const QWidget *strip = f.screen->controls().LoveChannelGroup;
    const auto &all = f.finder->favourites().buttons();
    ASSERT_EQ(all.size(), 15u);
    const auto shownCount = [&] {
        return std::count_if(all.begin(), all.end(), [&](const QWidget *b) {
            EXPECT_TRUE(b->isHidden() || b->geometry().right() < strip->width());
            return !b->isHidden();
        });
    };
    const auto narrow = shownCount();
    EXPECT_GT(narrow, 3);
    EXPECT_LT(narrow, 15);
    f.screen->commands().run(Commands::Id::PanelSwitch);
    f.screen->resize(f.screen->width() + 600, f.screen->height());
    ASSERT_TRUE(waitUntil([&] { return shownCount() > narrow; }));
    for (int k = 101; k <= 112; ++k)
        f.finder->favourites().remove(k);

    // Kept for the next run, in that order.
    FinderFixture next(LocaleChinesePrc, f.keptSettings());
    EXPECT_EQ(next.finder->favourites().channels(), (std::vector<int>{3, 700, 500}));

    // A list update that numbers the channels anew, renames one (its source
    // stays) and drops another: the favourites follow.
    next.catalogue.setCatalogue(ChannelCatalogue(parseChannels(records(1000, [](int k) {
        if (k == 500)
            return QStringLiteral("湖南卫视高清");
        return k == 700 ? QStringLiteral("Gone") : nameOf(k);
    }).replace(QStringLiteral("http://127.0.0.1:9/700.ts"), QStringLiteral("http://elsewhere/700.ts")))));
    // Reversed: channel k stands at 1001 - k.
    std::vector<Channel> reversed = next.catalogue.catalogue().channels();
    std::reverse(reversed.begin(), reversed.end());
    for (int i = 0; i < int(reversed.size()); ++i)
        reversed[std::size_t(i)].number = i + 1;
    next.catalogue.setCatalogue(ChannelCatalogue(reversed));
    EXPECT_EQ(next.finder->favourites().channels(), (std::vector<int>{998, 501}));
    next.click(next.finder->favourites().buttons()[1]);
    EXPECT_EQ(next.TVPlayer.url, "http://127.0.0.1:9/500.ts");
    EXPECT_EQ(next.finder->favourites().buttons()[1]->Caption(), "湖南卫视高清");
}

TEST(ChannelFinder, RecentChannelsAndTheLastOneAcrossARestart)
{
    FinderFixture f;
    EXPECT_EQ(f.finder->memory().recentChannels(), std::vector<int>{});
    f.startChannels({5, 7, 5, 9});
    EXPECT_EQ(f.finder->memory().recentChannels(), (std::vector<int>{9, 5, 7}));
    for (int k = 10; k <= 21; ++k)
        f.startChannels({k});
    const std::vector<int> tenLast{21, 20, 19, 18, 17, 16, 15, 14, 13, 12};
    EXPECT_EQ(f.finder->memory().recentChannels(), tenLast);

    // On the filter field's drop-down, most recent first, each starting its
    // channel.
    ASSERT_NE(f.finder->channelMenu().recentAction(), nullptr);
    f.finder->channelMenu().recentAction()->trigger();
    const QStringList texts = f.recentMenuTexts();
    ASSERT_EQ(texts.size(), 10);
    EXPECT_EQ(texts.front(), "Filler 0021");
    f.menuAction(QStringLiteral("Filler 0015"))->trigger();
    EXPECT_EQ(f.playing(), 15);
    f.finder->channelMenu().menu().close();

    // The next run: Backspace returns to the channel watched last; nothing
    // plays by itself, the choice being off.
    FinderFixture next(LocaleChinesePrc, f.keptSettings());
    next.finder->memory().restoreAtStart();
    EXPECT_EQ(next.playing(), 0);
    EXPECT_FALSE(next.finder->memory().playsLastAtStart());
    next.key(Qt::Key_Backspace);
    EXPECT_EQ(next.playing(), 15);
    EXPECT_EQ(next.TVPlayer.url, "http://127.0.0.1:9/15.ts");
}

TEST(ChannelFinder, StartUpChoicesAreOffUntilChosenInTheVideoMenu)
{
    FinderFixture f;
    QAction *playLast = f.playback->menu().playLastAtStartAction();
    QAction *keepSound = f.playback->menu().keepSoundAction();
    ASSERT_NE(playLast, nullptr);
    ASSERT_NE(keepSound, nullptr);
    emit f.playback->menu().menu().aboutToShow();
    EXPECT_FALSE(playLast->isChecked());
    EXPECT_FALSE(keepSound->isChecked());
    f.startChannels({33});
    f.TVPlayer.state = WmpControl::Playing;
    emit f.TVPlayer.StatusChange();
    f.screen->commands().setVolume(20);
    f.screen->commands().run(Commands::Id::Mute);
    ASSERT_TRUE(f.session.muted());

    // Off: the next run starts nothing and keeps the start-up's volume.
    {
        FinderFixture next(LocaleChinesePrc, f.keptSettings());
        next.finder->memory().restoreAtStart();
        EXPECT_EQ(next.playing(), 0);
        EXPECT_EQ(next.session.volumeLevel(), 50);
        EXPECT_FALSE(next.session.muted());
    }

    playLast->trigger();
    keepSound->trigger();
    EXPECT_TRUE(f.screen->commands().isOn(Commands::Toggle::PlayLastAtStart));
    EXPECT_TRUE(f.screen->commands().isOn(Commands::Toggle::KeepSound));
    f.screen->commands().setVolume(35);
    FinderFixture next(LocaleChinesePrc, f.keptSettings());
    next.finder->memory().restoreAtStart();
    EXPECT_EQ(next.playing(), 33);
    EXPECT_EQ(next.session.volumeLevel(), 35);
    // Mute acts on a player that plays: it comes back once the channel does.
    next.TVPlayer.state = WmpControl::Playing;
    emit next.TVPlayer.StatusChange();
    EXPECT_TRUE(next.session.muted());
    EXPECT_TRUE(next.TVPlayer.muted);
}

TEST(ChannelFinder, LongNamesAreElidedApartAndShownWholeInTheTooltip)
{
    FinderFixture f;
    const auto *p1080 = f.screen->ChangeChannel(950);
    const auto *p720 = f.screen->ChangeChannel(951);
    EXPECT_TRUE(p1080->Caption().contains(QChar(0x2026))) << p1080->Caption().toStdString();
    EXPECT_NE(p1080->Caption(), p720->Caption());
    EXPECT_TRUE(p1080->Caption().endsWith("(1080p)"));
    EXPECT_TRUE(p720->Caption().endsWith("(720p)"));
    EXPECT_LE(QFontMetrics(p1080->Font()).horizontalAdvance(p1080->Caption()), p1080->width() - 6);
    EXPECT_EQ(p1080->toolTip(), "No.950 CCTV-1综合频道高清 (1080p)");
    // The list's U+3000 between Latin words shows as a narrow space.
    EXPECT_EQ(f.screen->ChangeChannel(3)->Caption(), "BBC World");
    // A name that fits stays whole.
    EXPECT_EQ(f.screen->ChangeChannel(500)->Caption(), "湖南卫视");
}

TEST(ChannelFinder, LanguageChoiceOnAnEnglishSystem)
{
    const LocaleRule english{LocaleEnglishUs, markBig5};
    {
        // Following the system: numbers, as the system's rule has it.
        FinderFixture f(effectiveLocaleRule(english, InterfaceLanguage::FollowSystem), LocaleEnglishUs, {});
        EXPECT_EQ(f.screen->ChangeChannel(500)->Caption(), "500");
        InterfaceLanguageMenu *menu = f.finder->languageMenu();
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->menu().title(), "界面语言");
        EXPECT_TRUE(menu->action(InterfaceLanguage::FollowSystem)->isChecked());
        menu->action(InterfaceLanguage::SimplifiedChinese)->trigger();
        EXPECT_EQ(readInterfaceLanguage(f.settings), InterfaceLanguage::SimplifiedChinese);
        EXPECT_TRUE(menu->action(InterfaceLanguage::SimplifiedChinese)->isChecked());
        EXPECT_FALSE(menu->action(InterfaceLanguage::FollowSystem)->isChecked());
    }
    // Simplified chosen: names and the program's Chinese texts.
    FinderFixture zh(effectiveLocaleRule(english, InterfaceLanguage::SimplifiedChinese), LocaleEnglishUs, {});
    EXPECT_EQ(zh.screen->ChangeChannel(500)->Caption(), "湖南卫视");
    EXPECT_EQ(zh.screen->ChangeChannel(500)->toolTip(), "No.500 湖南卫视");
    EXPECT_EQ(zh.field().placeholderText(), "查找频道 (Ctrl+F)");
    EXPECT_EQ(zh.playback->menu().failOverAction()->text(), "自动切换备用源");
    zh.startChannels({500});
    EXPECT_EQ(zh.screen->windowTitle(), "Kestova---湖南卫视");
    // Traditional chosen: the names converted.
    FinderFixture tw(effectiveLocaleRule(english, InterfaceLanguage::TraditionalChinese), LocaleEnglishUs, {});
    EXPECT_EQ(tw.screen->ChangeChannel(500)->toolTip(), "No.500 " + markBig5("湖南卫视"));
}

TEST(ChannelFinder, TabScrollsAFocusedChannelButtonIntoView)
{
    FinderFixture f;
    f.screen->commands().run(Commands::Id::PanelSwitch);
    const QWidget *viewport = f.screen->controls().Picture5;
    const int header = twipsToPixels(ChannelFilterField::HeaderTwips);
    const auto inView = [&](const QWidget *w) {
        const QRect r(w->mapTo(viewport, QPoint(0, 0)), w->size());
        return r.top() >= header && r.bottom() < viewport->height();
    };
    f.screen->ChangeChannel(1)->setFocus(Qt::TabFocusReason);
    for (int k = 2; k <= 60; ++k) {
        f.key(Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), f.screen->ChangeChannel(k));
        EXPECT_TRUE(inView(f.screen->ChangeChannel(k))) << k;
    }
    EXPECT_LT(f.screen->layout().morechannel.rect.Top, 0);
    // The thumb moved with the list.
    EXPECT_GT(f.screen->layout().s3.rect.Top, f.screen->layout().s1.rect.Height);
    for (int k = 59; k >= 1; --k) {
        f.key(Qt::Key_Backtab, Qt::ShiftModifier);
        ASSERT_EQ(QApplication::focusWidget(), f.screen->ChangeChannel(k));
        EXPECT_TRUE(inView(f.screen->ChangeChannel(k))) << k;
    }
    EXPECT_EQ(f.screen->layout().morechannel.rect.Top, 0);
}

TEST(ChannelListRules, ScrollToShowMovesTheLeastAndKeepsTheThumbInStep)
{
    pointer::ScrollBar bar;
    bar.morechannelHeight = 20000;
    bar.picture5Height = 6000;
    const float header = 375;
    // In view: nothing moves.
    EXPECT_FALSE(scrollToShow(bar, 500, 800, header));
    // Below: its bottom at the viewport's bottom.
    ASSERT_TRUE(scrollToShow(bar, 9000, 9300, header));
    EXPECT_EQ(bar.morechannelTop, 6000 - 9300);
    pointer::ScrollBar dragged;
    dragged.morechannelHeight = 20000;
    dragged.picture5Height = 6000;
    pointer::dragThumb(dragged, bar.s3Top - dragged.s3Top);
    EXPECT_NEAR(dragged.morechannelTop, bar.morechannelTop, 0.5) << "the thumb where a drag puts it";
    // Above, under the header: its top just under the header.
    ASSERT_TRUE(scrollToShow(bar, 2000, 2300, header));
    EXPECT_EQ(bar.morechannelTop, header - 2000);
    // Never past either end.
    ASSERT_TRUE(scrollToShow(bar, 19800, 20100, header));
    EXPECT_EQ(bar.morechannelTop, 6000 - 20000);
    ASSERT_TRUE(scrollToShow(bar, 0, 300, header));
    EXPECT_EQ(bar.morechannelTop, 0);
    EXPECT_EQ(bar.s3Top, bar.s1Height);
}
