// The pointer widgets on a real main window with real pointer and wheel
// events: the channel list's arrows, thumb and wheel, the progress bar's
// seek, the volume slider and the mute button, over recording players.

#include "TVscreenTestSupport.h"

#include "catalogue/ChannelCatalogue.h"
#include "mainwindow/PointerState.h"
#include "mainwindow/TVscreenPointer.h"
#include "widgets/PictureBox.h"
#include "widgets/SkinImage.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTimer>
#include <QWheelEvent>

#include <gtest/gtest.h>

using namespace kestova;
using namespace kestova::test;

namespace {

// Records "name|sources|flags" for n channels.
QString channelRecords(int n)
{
    QStringList records;
    for (int k = 1; k <= n; ++k)
        records << QStringLiteral("C%1|http://127.0.0.1:9/%1.ts|m").arg(k);
    return records.join(QStringLiteral("##"));
}

struct PointerFixture : ScreenFixture
{
    explicit PointerFixture(int channels = 0)
    {
        session.setVolumeLevel(50);
        widgets = new TVscreenPointer(*screen, pointer, LocaleRule{LocaleChinesePrc, markBig5});
        start();
        if (channels > 0) {
            screen->buildChannelButtons(layoutChannelButtons(parseChannels(channelRecords(channels)),
                                                             LocaleRule{LocaleChinesePrc, {}}, screen->catalogueFrame()));
            screen->switchPanel();
            QCoreApplication::processEvents();
        }
    }

    const TVscreenControls &ui() const { return screen->controls(); }
    QPoint at(const QWidget *w, QPoint inside) const { return w->mapTo(screen.get(), inside); }
    void press(const QWidget *w, QPoint inside)
    {
        QTest::mousePress(window(), Qt::LeftButton, {}, at(w, inside));
        QCoreApplication::processEvents();
    }
    void moveTo(const QWidget *w, QPoint inside)
    {
        QTest::mouseMove(window(), at(w, inside));
        QCoreApplication::processEvents();
    }
    void release(const QWidget *w, QPoint inside)
    {
        QTest::mouseRelease(window(), Qt::LeftButton, {}, at(w, inside));
        QCoreApplication::processEvents();
    }
    // A wheel turn over a widget, delivered to it as to the widget under the
    // pointer.
    void wheel(QWidget *w, int notchesTowardsUser)
    {
        const QPointF local = w->rect().center();
        QWheelEvent event(local, w->mapToGlobal(local), QPoint(), QPoint(0, -120 * notchesTowardsUser),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(w, &event);
        QCoreApplication::processEvents();
    }
    // Whether channel button k lies inside the list's viewport.
    bool inView(int k) const
    {
        const QWidget *button = screen->ChangeChannel(k);
        const QRect inViewport(button->mapTo(ui().Picture5, QPoint(0, 0)), button->size());
        return ui().Picture5->rect().contains(inViewport);
    }

    PointerState pointer;
    TVscreenPointer *widgets = nullptr;
};

} // namespace

TEST(PointerWidgets, HoldingTheDownArrowScrollsUntilTheLastButtons)
{
    PointerFixture f(1000);
    ASSERT_TRUE(f.inView(1));
    ASSERT_FALSE(f.inView(1000));
    const float thumbTop = f.screen->layout().s3.rect.Top;

    f.press(f.ui().s2, {5, 5});
    EXPECT_TRUE(f.pointer.ScrollDownHeld);
    EXPECT_TRUE(f.ui().Timer4->isActive());
    ASSERT_TRUE(waitUntil([&] { return f.inView(1000); }, 15000));
    f.release(f.ui().s2, {5, 5});
    EXPECT_FALSE(f.pointer.ScrollDownHeld);
    EXPECT_FALSE(f.ui().Timer4->isActive());
    EXPECT_GT(f.screen->layout().s3.rect.Top, thumbTop);
    EXPECT_FALSE(f.inView(1));

    // Up again until the top: the list comes back to 0.
    f.press(f.ui().s1, {5, 5});
    EXPECT_TRUE(f.pointer.ScrollUpHeld);
    ASSERT_TRUE(waitUntil([&] { return f.screen->layout().morechannel.rect.Top == 0; }, 15000));
    f.release(f.ui().s1, {5, 5});
    EXPECT_TRUE(f.inView(1));
    EXPECT_FLOAT_EQ(f.screen->layout().s3.rect.Top, f.screen->layout().s1.rect.Height);
}

TEST(PointerWidgets, DraggingTheThumbPastTheEndShowsTheLastButtons)
{
    PointerFixture f(1000);
    QWidget *thumb = f.ui().s3;
    f.press(thumb, {5, 5});
    EXPECT_TRUE(f.pointer.ThumbDragging);
    EXPECT_EQ(f.pointer.ThumbGrabY, 75); // 5 px = 75 twips
    f.moveTo(thumb, {5, 45});
    EXPECT_TRUE(f.pointer.ThumbDragging);
    EXPECT_FALSE(f.inView(1));
    // Far below the track: the drag ends by itself at the bottom.
    f.moveTo(thumb, {5, 2000});
    EXPECT_FALSE(f.pointer.ThumbDragging);
    EXPECT_TRUE(f.inView(1000));
    const LayoutModel atEnd = f.screen->layout();
    // Further moves with the button still held do nothing.
    f.moveTo(thumb, {5, -500});
    EXPECT_EQ(f.screen->layout().s3, atEnd.s3);
    f.release(thumb, {5, 5});

    // A click on the last button now reaches it.
    f.recordChannelStarts();
    f.click(f.screen->ChangeChannel(1000));
    EXPECT_EQ(f.channelsStarted, QList<int>{1000});
}

TEST(PointerWidgets, WheelOverTheListScrollsInsideTheTrack)
{
    PointerFixture f(1000);
    const float top = f.screen->layout().s3.rect.Top;
    f.wheel(f.screen->ChangeChannel(1), 1);
    EXPECT_FLOAT_EQ(f.screen->layout().s3.rect.Top, top + 60);
    EXPECT_LT(f.screen->layout().morechannel.rect.Top, 0);
    f.wheel(f.screen->ChangeChannel(1), -5);
    EXPECT_FLOAT_EQ(f.screen->layout().s3.rect.Top, top);
    EXPECT_FLOAT_EQ(f.screen->layout().morechannel.rect.Top, 0);
    // Enough notches towards the end bring the last channel into view, and
    // no more than that.
    for (int i = 0; i < 200 && !f.inView(1000); ++i)
        f.wheel(f.ui().s4, 1);
    EXPECT_TRUE(f.inView(1000));
    const LayoutModel atEnd = f.screen->layout();
    f.wheel(f.ui().s4, 3);
    EXPECT_EQ(f.screen->layout().s3, atEnd.s3);
    EXPECT_EQ(f.screen->layout().morechannel, atEnd.morechannel);
}

TEST(PointerWidgets, WheelOverTheBasePanelDoesNotScroll)
{
    PointerFixture f;
    const LayoutModel before = f.screen->layout();
    f.wheel(f.ui().Picture5, 2);
    EXPECT_EQ(f.screen->layout(), before);
}

TEST(PointerWidgets, ProgressBarDragSeeksTheFirstPlayer)
{
    PointerFixture f;
    f.TVPlayer.state = WmpControl::Playing;
    f.TVPlayer.positionString = "00:42";
    QWidget *bar = f.ui().Picture3;
    const float stripWidth = f.screen->layout().Picture1.rect.Width;

    // A live stream: the clock text follows, nothing is drawn, no seek.
    f.TVPlayer.durationValue = 0;
    f.press(bar, {10, 5});
    EXPECT_TRUE(f.pointer.SeekDragging);
    f.moveTo(bar, {100, 5});
    EXPECT_EQ(f.ui().PlayTime->text(), "00:42");
    EXPECT_TRUE(f.ui().Picture3->drawing().empty());
    EXPECT_FALSE(f.TVPlayer.ownCalls.join(' ').contains("currentPosition"));
    f.release(bar, {100, 5});
    EXPECT_FALSE(f.pointer.SeekDragging);

    // A clip of two minutes: the bar fills to the pointer and the player seeks.
    f.TVPlayer.durationValue = 120;
    f.press(bar, {10, 5});
    f.moveTo(bar, {200, 5});
    ASSERT_EQ(f.ui().Picture3->drawing().size(), 1u);
    EXPECT_FLOAT_EQ(float(f.ui().Picture3->drawing().back().twips.right()), 3000);
    EXPECT_NEAR(f.TVPlayer.position, 3000.0 * 120 / stripWidth, 1e-9);
    f.release(bar, {200, 5});
    // Moving without the button held does nothing.
    const double seekedTo = f.TVPlayer.position;
    f.moveTo(bar, {50, 5});
    EXPECT_EQ(f.TVPlayer.position, seekedTo);
}

TEST(PointerWidgets, ProgressBarDragSeeksTheSecondPlayer)
{
    PointerFixture f;
    f.TVPlayer2.state = RealControl::Playing;
    f.TVPlayer2.position = 61000;
    f.TVPlayer2.length = 8000;
    QWidget *bar = f.ui().Picture3;
    const float barWidth = f.screen->layout().Picture3.rect.Width;
    f.press(bar, {10, 5});
    f.moveTo(bar, {219, 5});
    EXPECT_EQ(f.ui().PlayTime->text(), "01:01");
    EXPECT_EQ(f.TVPlayer2.position, qRound(3285.0 / barWidth * 8000));
    f.release(bar, {219, 5});

    // Without a length the clock moves but nothing seeks.
    f.TVPlayer2.length = 0;
    f.TVPlayer2.position = 3725000;
    f.TVPlayer2.ownCalls.clear();
    f.press(bar, {10, 5});
    f.moveTo(bar, {30, 5});
    EXPECT_EQ(f.ui().PlayTime->text(), "1:02:05");
    EXPECT_FALSE(f.TVPlayer2.ownCalls.join(' ').contains("SetPosition"));
    f.release(bar, {30, 5});
}

TEST(PointerWidgets, SecondPlayerDragClock)
{
    // The clock of a drag counts whole seconds, as the running clock does: a
    // position is never shown ahead of itself (1:01:30 stays 1:01:30).
    const struct
    {
        int milliseconds;
        const char *shown;
    } cases[] = {
        {0, "00:00"},          {59500, "00:59"},     {75000, "01:15"},
        {75600, "01:15"},      {119600, "01:59"},    {3599999, "59:59"},
        {3600000, "1:00:00"},  {3690000, "1:01:30"}, {28799000, "7:59:59"},
    };
    PointerFixture f;
    f.TVPlayer2.state = RealControl::Playing;
    QWidget *bar = f.ui().Picture3;
    for (const auto &c : cases) {
        f.TVPlayer2.position = c.milliseconds;
        f.press(bar, {10, 5});
        f.moveTo(bar, {20, 5});
        f.release(bar, {20, 5});
        EXPECT_EQ(f.ui().PlayTime->text(), c.shown) << c.milliseconds;
    }
    // Eight hours or more leave the text as it was.
    for (const int milliseconds : {28800000, 36000000}) {
        f.TVPlayer2.position = milliseconds;
        f.press(bar, {10, 5});
        f.moveTo(bar, {20, 5});
        f.release(bar, {20, 5});
        EXPECT_EQ(f.ui().PlayTime->text(), "7:59:59") << milliseconds;
    }
}

TEST(PointerWidgets, VolumeDragSetsBothPlayersAndTheLevel)
{
    PointerFixture f;
    QWidget *vol1 = f.ui().vol1;
    const int middle = vol1->width() / 2;
    f.press(vol1, {10, 3});
    EXPECT_TRUE(f.pointer.VolumeDragging);
    f.moveTo(vol1, {middle, 3});
    EXPECT_EQ(f.TVPlayer.volumeValue, 50);
    EXPECT_EQ(f.session.volumeLevel(), 50);
    // The second player is out of use: it keeps its volume.
    EXPECT_FALSE(f.TVPlayer2.ownCalls.join(' ').contains("SetVolume"));
    // The level in green, the knob in blue on both pictures.
    ASSERT_EQ(f.ui().vol1->drawing().size(), 2u);
    EXPECT_EQ(f.ui().vol1->drawing().front().colour, QColor(0, 255, 0));
    EXPECT_EQ(f.ui().vol2->drawing().size(), 1u);

    // Out of the slider with the button held: kept at the end.
    f.moveTo(vol1, {vol1->width() + 80, 3});
    EXPECT_EQ(f.TVPlayer.volumeValue, 100);
    f.moveTo(vol1, {-40, 3});
    EXPECT_EQ(f.TVPlayer.volumeValue, 0);
    EXPECT_EQ(f.session.volumeLevel(), 0);
    f.release(vol1, {-40, 3});
    EXPECT_FALSE(f.pointer.VolumeDragging);

    // With the second player in use it follows too.
    f.session.setPlayer(PlayerInUse::Second);
    f.press(vol1, {middle, 3});
    f.moveTo(vol1, {middle, 3});
    EXPECT_EQ(f.TVPlayer2.volumeValue, 50);
    f.release(vol1, {middle, 3});
}

TEST(PointerWidgets, MuteButtonAndTheSliderPictures)
{
    PointerFixture f;
    SkinImage *button = f.ui().volume;
    // Neither player plays: a click does nothing.
    f.click(button);
    EXPECT_FALSE(f.TVPlayer.muted);
    EXPECT_FALSE(f.mutedPictureShown());

    f.TVPlayer.state = WmpControl::Playing;
    f.click(button);
    EXPECT_TRUE(f.TVPlayer.muted);
    EXPECT_TRUE(f.mutedPictureShown());
    EXPECT_EQ(button->toolTip(), "点击解除静音");

    // A drag on vol2 keeps the muted picture, one on vol1 shows the speaker
    // again while the player stays muted.
    f.press(f.ui().vol2, {30, 3});
    f.moveTo(f.ui().vol2, {40, 3});
    f.release(f.ui().vol2, {40, 3});
    EXPECT_TRUE(f.mutedPictureShown());
    f.press(f.ui().vol1, {30, 3});
    f.moveTo(f.ui().vol1, {40, 3});
    f.release(f.ui().vol1, {40, 3});
    EXPECT_FALSE(f.mutedPictureShown());
    EXPECT_TRUE(f.TVPlayer.muted);

    // Twice while playing: back to the first state.
    f.click(button);
    EXPECT_FALSE(f.TVPlayer.muted);
    f.click(button);
    f.click(button);
    EXPECT_FALSE(f.TVPlayer.muted);
    EXPECT_FALSE(f.mutedPictureShown());
    EXPECT_EQ(button->toolTip(), "点击静音");

    // The second player playing: its mute and RealMuted toggle.
    f.TVPlayer.state = WmpControl::Stopped;
    f.TVPlayer2.state = RealControl::Playing;
    f.click(button);
    EXPECT_TRUE(f.TVPlayer2.muted);
    EXPECT_TRUE(f.session.realMuted());
    EXPECT_TRUE(f.mutedPictureShown());
}

TEST(PointerWidgets, MuteToolTipByLocale)
{
    for (const auto &[locale, tip] : {std::pair{LocaleChineseTaiwan, markBig5("点击解除静音")},
                                      std::pair{LocaleEnglishUs, QStringLiteral("点击静音")}}) {
        SCOPED_TRACE(locale);
        ScreenFixture f(locale);
        PointerState pointer;
        new TVscreenPointer(*f.screen, pointer, LocaleRule{locale, markBig5});
        f.start();
        const QString designed = f.screen->controls().volume->toolTip();
        f.TVPlayer.state = WmpControl::Playing;
        f.click(f.screen->controls().volume);
        EXPECT_TRUE(f.mutedPictureShown());
        // Elsewhere the tooltip keeps its text.
        EXPECT_EQ(f.screen->controls().volume->toolTip(), locale == LocaleEnglishUs ? designed : tip);
    }
}

TEST(PointerWidgets, WheelOverTheSliderStepsByFive)
{
    PointerFixture f;
    f.wheel(f.ui().vol2, -1); // away from the user: louder
    EXPECT_EQ(f.session.volumeLevel(), 55);
    EXPECT_EQ(f.TVPlayer.volumeValue, 55);
    f.wheel(f.ui().vol1, 3);
    EXPECT_EQ(f.session.volumeLevel(), 40);
    for (int i = 0; i < 30; ++i)
        f.wheel(f.ui().vol2, -1);
    EXPECT_EQ(f.session.volumeLevel(), 100);
    EXPECT_FALSE(f.ui().vol1->drawing().empty());
}
