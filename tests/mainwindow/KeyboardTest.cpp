// The main window's keys: the channel steps and typed numbers as plain
// rules, and every shortcut on a real window with real key events, running
// what the click it stands for runs.

#include "TVscreenTestSupport.h"

#include "catalogue/CatalogueService.h"
#include "mainwindow/ChannelNavigator.h"
#include "mainwindow/KeyboardRules.h"
#include "mainwindow/KeyboardShortcuts.h"
#include "mainwindow/OpenFile.h"
#include "mainwindow/PointerState.h"
#include "mainwindow/TVscreenPointer.h"
#include "mainwindow/TVscreenPlayback.h"
#include "platform/FileDialogs.h"
#include "platform/StatisticsRequest.h"
#include "widgets/SkinImage.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTimer>

#include <gtest/gtest.h>

using namespace kestova;
using namespace kestova::test;
using kestova::keys::ChannelNumberEntry;
using kestova::keys::steppedChannel;

TEST(KeyboardRules, ChannelStepsWrapAtTheEnds)
{
    const struct
    {
        int current, step, count;
        std::optional<int> want;
    } cases[] = {
        {3, 1, 10, 4},  {10, 1, 10, 1}, {1, -1, 10, 10}, {5, -1, 10, 4},
        {0, 1, 10, 1},  {0, -1, 10, 10}, // nothing started yet
        {12, 1, 10, 1},                   // a number no longer in the list
        {1, 1, 1, 1},   {1, -1, 1, 1},
        {1, 1, 0, std::nullopt},
    };
    // Stepping past either end wraps: 10 + 1 gives 1 and 1 - 1 gives 10. A current of 0 goes to 1
    // on +1 and to the count on -1, and 12 in a list of 10 goes to 1 on +1. A list of one stays at
    // 1, and an empty list gives no channel.
    for (const auto &c : cases)
        EXPECT_EQ(steppedChannel(c.current, c.step, c.count), c.want)
            << c.current << " " << c.step << " " << c.count;
}

TEST(KeyboardRules, ChannelNumbersTypedDigitByDigit)
{
    // type takes the digit, the time in milliseconds and the number of channels. With 500 channels
    // here, both 1 and 12 can still grow by another digit.
    ChannelNumberEntry entry;
    // 1 then 2 within the pause: 12, complete only once the pause passes.
    auto typed = entry.type(1, 1000, 500);
    EXPECT_EQ(typed.number, 1);
    EXPECT_FALSE(typed.complete);
    // Coming 1400 ms after the first digit counts as within the pause, so 2 extends 1 to 12
    // instead of starting afresh.
    typed = entry.type(2, 2400, 500);
    EXPECT_EQ(typed.number, 12);
    EXPECT_FALSE(typed.complete);
    // finish hands over the pending number once and clears it, so the second call returns nothing.
    EXPECT_EQ(entry.finish(), 12);
    EXPECT_EQ(entry.finish(), std::nullopt);

    // After the pause a digit starts a new number.
    entry.type(4, 10000, 500);
    // Coming 2000 ms after the 4 is past the pause, so 5 starts a new number instead of making 45.
    typed = entry.type(5, 12000, 500);
    EXPECT_EQ(typed.number, 5);

    // Complete at once when no further digit could name a channel.
    ChannelNumberEntry small;
    // With 20 channels, 3 is complete at once because 30 to 39 name no channel, and nothing stays
    // pending. 1 waits because 10 to 19 exist, and 17 is complete because 170 exceeds 20.
    typed = small.type(3, 0, 20);
    EXPECT_EQ(typed.number, 3);
    EXPECT_TRUE(typed.complete);
    EXPECT_FALSE(small.pending());
    typed = small.type(1, 100, 20);
    EXPECT_FALSE(typed.complete);
    typed = small.type(7, 200, 20);
    EXPECT_EQ(typed.number, 17);
    EXPECT_TRUE(typed.complete);

    // A leading zero is nothing.
    ChannelNumberEntry zero;
    // A first digit of 0 gives number 0 and leaves nothing pending.
    EXPECT_EQ(zero.type(0, 0, 20).number, 0);
    EXPECT_FALSE(zero.pending());
}

namespace {

// Discards every statistics request, so the fixture's playback sends nothing out.
class NoStatistics final : public StatisticsRequest
{
public:
    void send(const QUrl &) override {}
};

// Answers every file dialog as cancelled, so no real dialog opens during key tests.
class NoFileDialogs final : public FileDialogs
{
public:
    std::optional<QString> openFile(QWidget *, const QString &, const QString &) override { return {}; }
};

QString channelRecords(int n)
{
    QStringList records;
    for (int k = 1; k <= n; ++k)
        records << QStringLiteral("C%1|http://127.0.0.1:9/%1.ts|m").arg(k);
    return records.join(QStringLiteral("##"));
}

// The window with its playback, pointer widgets, keys and the open-media
// dialog over recording players, as the program wires them.
struct KeyFixture : ScreenFixture
{
    // Playback, pointer, navigator, keys and dialog are wired to the window first; only then is a
    // catalogue of 20 channels loaded and shown. After that the window starts and takes the focus,
    // so key clicks reach it. The volume starts at 50, the level the volume test counts from.
    KeyFixture()
    {
        const LocaleRule rule{LocaleChinesePrc, markBig5};
        session.setVolumeLevel(50);
        playback = new TVscreenPlayback(*screen, catalogue, pointer, rule, &statistics);
        new TVscreenPointer(*screen, pointer, rule);
        channels = new ChannelNavigator(catalogue, session, screen->commands(), screen.get());
        keys = new KeyboardShortcuts(*screen, screen->commands(), *channels, session);
        dialog = std::make_unique<OpenFile>(playback->playback().openMedia(), dialogs, rule);
        screen->setOpenFileDialog(dialog.get());
        catalogue.setCatalogue(ChannelCatalogue(parseChannels(channelRecords(20))));
        screen->showCatalogue(catalogue);
        start();
        focusWindow();
    }
    // Resetting in the body destroys the dialog before any member and before the base's window,
    // which was given a pointer to it.
    ~KeyFixture() { dialog.reset(); }

    void focusWindow()
    {
        screen->activateWindow();
        QApplication::setActiveWindow(screen.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(screen.get()));
    }
    // processEvents runs what the key queued, so each check after key sees the key's effect.
    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(screen->windowHandle(), Qt::Key(key), modifiers);
        QCoreApplication::processEvents();
    }
    // Looks only at log entries after the last markLog, so calls from setup or from earlier keys
    // do not count.
    bool calledSince(const QString &call) const { return log.mid(mark).contains(call); }
    void markLog() { mark = log.size(); }

    CatalogueService catalogue{QString(), QString(), LocaleRule{LocaleChinesePrc, markBig5}};
    PointerState pointer;
    NoStatistics statistics;
    NoFileDialogs dialogs;
    TVscreenPlayback *playback = nullptr;
    ChannelNavigator *channels = nullptr;
    KeyboardShortcuts *keys = nullptr;
    std::unique_ptr<OpenFile> dialog;
    qsizetype mark = 0;
};

} // namespace

TEST(KeyboardShortcuts, SpacePlaysOrStopsByThePlayersState)
{
    KeyFixture f;
    f.markLog();
    f.key(Qt::Key_Space);
    EXPECT_TRUE(f.calledSince("TVPlayer.controls.play")) << f.log.join("\n").toStdString();
    // Once the player reports Playing, Space is expected to stop instead of play.
    f.TVPlayer.state = WmpControl::Playing;
    emit f.TVPlayer.StatusChange(); // as the player tells each change of its state
    f.markLog();
    f.key(Qt::Key_Space);
    EXPECT_TRUE(f.calledSince("TVPlayer.controls.stop"));
    EXPECT_TRUE(f.calledSince("TVPlayer2.DoStop")); // stop addresses both players
    EXPECT_FALSE(f.calledSince("TVPlayer.controls.play"));
}

TEST(KeyboardShortcuts, FullScreenAndMuteAsTheirImages)
{
    KeyFixture f;
    f.TVPlayer.state = WmpControl::Playing;
    // F and F11 both switch to full screen while the player plays.
    for (int key : {int(Qt::Key_F), int(Qt::Key_F11)}) {
        f.markLog();
        f.key(key);
        EXPECT_TRUE(f.calledSince("TVPlayer.fullScreen=true")) << key;
    }
    // M mutes the player and shows the muted picture; a second M unmutes.
    f.key(Qt::Key_M);
    EXPECT_TRUE(f.TVPlayer.muted);
    EXPECT_TRUE(f.mutedPictureShown());
    f.key(Qt::Key_M);
    EXPECT_FALSE(f.TVPlayer.muted);
}

TEST(KeyboardShortcuts, GOpensTheProgrammeGuideOfTheChannelOn)
{
    KeyFixture f;
    int opened = 0;
    // Rebinding the Guide command to a counter shows that G runs that command exactly once per
    // press.
    f.screen->commands().bind(Commands::Id::Guide, f.screen.get(), [&opened] { ++opened; });
    f.key(Qt::Key_G);
    EXPECT_EQ(opened, 1);
}

TEST(KeyboardShortcuts, ChannelStepsNumbersAndBack)
{
    KeyFixture f;
    QSignalSpy started(&f.session, &PlaybackSession::channelChanged);
    // Returns 0 until the first channelChanged, so "nothing played yet" reads as channel 0.
    const auto last = [&] { return started.isEmpty() ? 0 : f.session.channel().number; };

    // Down steps +1 and Up -1, as do PageDown and PageUp. From nothing, Down gives 1; Up from 1
    // wraps to 20; PageDown from 20 wraps to 1; PageUp goes back to 20.
    f.key(Qt::Key_Down); // nothing played yet: the first channel
    EXPECT_EQ(last(), 1);
    EXPECT_EQ(f.TVPlayer.url, "http://127.0.0.1:9/1.ts");
    f.key(Qt::Key_Up); // wraps to the last
    EXPECT_EQ(last(), 20);
    f.key(Qt::Key_PageDown);
    EXPECT_EQ(last(), 1);
    f.key(Qt::Key_PageUp);
    EXPECT_EQ(last(), 20);

    // 1 typed: channel 1 once the pause has passed (10 to 19 may follow).
    const qsizetype before = started.size();
    f.key(Qt::Key_1);
    EXPECT_EQ(started.size(), before);
    // Nothing starts at the keypress. The wait of up to 3000 ms lets the pause run out before
    // channel 1 starts.
    ASSERT_TRUE(QTest::qWaitFor([&] { return started.size() > before; }, 3000));
    EXPECT_EQ(last(), 1);
    // 1, 2: no list of 20 has a channel 120, so 12 starts at once; so does 5.
    f.key(Qt::Key_1);
    f.key(Qt::Key_2);
    EXPECT_EQ(last(), 12);
    f.key(Qt::Key_5);
    EXPECT_EQ(last(), 5);

    // Backspace: the one before the current.
    f.key(Qt::Key_Backspace);
    // After 12 and then 5, Backspace returns to 12 and a second Backspace to 5, so it swaps
    // between the last two channels.
    EXPECT_EQ(last(), 12);
    f.key(Qt::Key_Backspace);
    EXPECT_EQ(last(), 5);
    // A mouse click counts as well.
    f.click(f.screen->controls().SwitchSkin);
    f.click(f.screen->ChangeChannel(7));
    // The window takes the focus again so the key reaches it. Backspace then goes from the clicked
    // channel 7 back to 5.
    f.focusWindow();
    f.key(Qt::Key_Backspace);
    EXPECT_EQ(last(), 5);
}

TEST(KeyboardShortcuts, VolumeByFiveOpenAndExit)
{
    KeyFixture f;
    // Each Plus or Minus moves the level by 5 on both the session and the player. Equal raises it
    // like Plus, from 45 to 50.
    f.key(Qt::Key_Plus);
    EXPECT_EQ(f.session.volumeLevel(), 55);
    EXPECT_EQ(f.TVPlayer.volumeValue, 55);
    f.key(Qt::Key_Minus);
    f.key(Qt::Key_Minus);
    EXPECT_EQ(f.session.volumeLevel(), 45);
    f.key(Qt::Key_Equal);
    EXPECT_EQ(f.session.volumeLevel(), 50);

    f.key(Qt::Key_O, Qt::ControlModifier);
    EXPECT_TRUE(f.dialog->isVisible());
    EXPECT_TRUE(f.screen->controls().Timer6->isActive());

    // The window takes the focus back from the dialog before Ctrl+Q, which is expected to leave
    // "end" as the last log entry.
    f.focusWindow();
    f.key(Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(f.log.last(), "end");
}

TEST(KeyboardShortcuts, CtrlOPutsTheCursorInTheDialogsField)
{
    KeyFixture f;
    f.dialog->MovieUrl()->setText(QStringLiteral("http://127.0.0.1:9/old.ts"));
    f.key(Qt::Key_O, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.dialog.get()));
    // Ctrl+O leaves the keyboard focus in the dialog's field.
    EXPECT_EQ(QApplication::focusWidget(), f.dialog->MovieUrl());
    // What is typed next goes to the field, in place of the kept input.
    for (const char c : QByteArrayView("rtsp://127.0.0.1:9/new"))
        QTest::keyClick(QGuiApplication::focusWindow(), c);
    // The typed address replaces the old one entirely instead of being added to it.
    EXPECT_EQ(f.dialog->MovieUrl()->text(), QStringLiteral("rtsp://127.0.0.1:9/new"));
}

TEST(KeyboardShortcuts, NotWhileTheDialogsFieldHasTheFocus)
{
    KeyFixture f;
    f.key(Qt::Key_O, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.dialog.get()));
    f.dialog->activateWindow();
    QApplication::setActiveWindow(f.dialog.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.dialog.get()));
    f.dialog->MovieUrl()->setFocus();
    f.markLog();
    for (int key : {int(Qt::Key_Space), int(Qt::Key_M), int(Qt::Key_Down), int(Qt::Key_3), int(Qt::Key_Minus)})
        QTest::keyClick(f.dialog->MovieUrl(), Qt::Key(key));
    // Waits past the number pause, so a 3 taken as a channel digit would have started a channel by
    // now.
    QTest::qWait(int(keys::ChannelNumberEntry::PauseMs) + 200);
    EXPECT_EQ(f.log.mid(f.mark), QStringList()) << f.log.mid(f.mark).join("\n").toStdString();
    EXPECT_EQ(f.session.volumeLevel(), 50);
    // The field takes the printable keys as text: Space, M, 3 and Minus give " m3-", and Down adds
    // nothing.
    EXPECT_EQ(f.dialog->MovieUrl()->text(), " m3-");
}
