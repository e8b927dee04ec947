// The main window on a screen too small for its stored or default size, at a
// device pixel ratio of 2 (the test runs with QT_SCALE_FACTOR=2): under
// openbox on a 1280 x 900 screen, and offscreen. The window is reduced to
// fit, the panel mode kept; the stored values change only when the window
// is closed.

#include "TVscreenTestSupport.h"

#include "mainwindow/WindowPlacement.h"
#include "widgets/SkinImage.h"

#include <QScreen>

#include <gtest/gtest.h>

using namespace kestova;
using namespace kestova::test;

namespace {

std::string text(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

// Loads and shows the window as the start-up does, and lets the window
// manager frame, place and activate it.
void startAndSettle(ScreenFixture &f)
{
    f.screen->load();
    f.screen->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.screen.get()));
    if (!QTest::qWaitForWindowActive(f.screen.get(), 3000))
        f.activate();
    QRect last;
    for (int i = 0; i < 20 && f.screen->frameGeometry() != last; ++i) {
        last = f.screen->frameGeometry();
        QTest::qWait(100);
    }
}

QStringList settingsWrites(const QStringList &log)
{
    return log.filter(QRegularExpression(QStringLiteral("^settings\\.")));
}

class ScreenFit : public ::testing::Test
{
protected:
    void SetUp() override
    {
        available = QGuiApplication::primaryScreen()->availableGeometry();
        // What the test is about: the default window does not fit here.
        const QSize defaults(twipsToPixels(DefaultWindowWidth), twipsToPixels(DefaultWindowHeight));
        ASSERT_LT(available.height(), defaults.height() + 10)
            << "screen " << text(available) << ": run with QT_SCALE_FACTOR=2";
        ASSERT_LT(available.width(), defaults.width() + twipsToPixels(3325))
            << "screen " << text(available) << ": run with QT_SCALE_FACTOR=2";
    }
    QRect available;
};

} // namespace

TEST_F(ScreenFit, TheDefaultSizeIsReducedToFit)
{
    ScreenFixture f;
    startAndSettle(f);
    EXPECT_TRUE(available.contains(f.screen->frameGeometry()))
        << "window " << text(f.screen->frameGeometry()) << " on " << text(available);
    EXPECT_FALSE(f.screen->layout().expanded());
    EXPECT_LT(f.screen->height(), twipsToPixels(DefaultWindowHeight));
    // A side that fits keeps its size.
    if (available.width() >= twipsToPixels(DefaultWindowWidth) + 20)
        EXPECT_EQ(f.screen->width(), twipsToPixels(DefaultWindowWidth));
    EXPECT_TRUE(settingsWrites(f.log).isEmpty()) << f.log.join(", ").toStdString();
}

TEST_F(ScreenFit, TheExpandedPanelStaysAndItsSwitchIsOnTheScreen)
{
    ScreenFixture f;
    f.settings.MemorySettingsStore::setString(PlacementWidthKey, QStringLiteral("6875"));
    f.settings.MemorySettingsStore::setString(PlacementHeightKey, QStringLiteral("7155"));
    f.settings.MemorySettingsStore::setString(PlacementChannelKey, QStringLiteral("Show"));
    startAndSettle(f);
    TVscreen &w = *f.screen;
    EXPECT_TRUE(w.layout().expanded());
    EXPECT_TRUE(available.contains(w.frameGeometry())) << "window " << text(w.frameGeometry()) << " on " << text(available);
    const QWidget *switchSkin = w.controls().SwitchSkin;
    ASSERT_TRUE(switchSkin->isVisible());
    const QRect switchOnScreen(switchSkin->mapToGlobal(QPoint(0, 0)), switchSkin->size());
    EXPECT_TRUE(available.contains(switchOnScreen)) << "SwitchSkin at " << text(switchOnScreen);
    EXPECT_TRUE(w.rect().contains(switchSkin->geometry())) << "SwitchSkin at " << text(switchSkin->geometry());
    // Loading, fitting and showing wrote nothing.
    EXPECT_TRUE(settingsWrites(f.log).isEmpty()) << f.log.join(", ").toStdString();
    EXPECT_EQ(f.settings.value(PlacementWidthKey)->toString(), QStringLiteral("6875"));

    // Closing stores the size the window has now, in the expanded panel.
    // (On the smallest screens the close image lies beyond the shortened
    // control strip: its click is raised directly.)
    const LayoutModel now = w.layout();
    Q_EMIT w.controls().tv_close->Click();
    EXPECT_EQ(settingsWrites(f.log),
              (QStringList{"settings.Window/Height=" + twipsText(now.H), "settings.Window/Channel=Show",
                           "settings.Window/Width=" + twipsText(now.W - StoredExtensionWidth), "settings.sync"}));
    EXPECT_LT(now.H, 7155);
}

TEST_F(ScreenFit, AStoredSizeThatFitsIsKept)
{
    ScreenFixture f;
    f.settings.MemorySettingsStore::setString(PlacementWidthKey, QStringLiteral("4500"));
    f.settings.MemorySettingsStore::setString(PlacementHeightKey, QStringLiteral("4200"));
    startAndSettle(f);
    EXPECT_EQ(f.screen->size(), QSize(twipsToPixels(4500), twipsToPixels(4200)));
    EXPECT_EQ(f.screen->layout().W, 4500);
    EXPECT_EQ(f.screen->layout().H, 4200);
}
