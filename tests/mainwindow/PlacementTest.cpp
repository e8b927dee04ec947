// The stored window placement: reading it at load, the texts written at exit.

#include "mainwindow/PanelLayout.h"
#include "mainwindow/WindowPlacement.h"
#include "platform/SettingsStore.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kestova;

namespace {

// Each field left unset keeps its key out of the store, while a set field is stored as the given
// QVariant, which may deliberately be a non-text value.
struct Stored
{
    std::optional<QVariant> width = std::nullopt;
    std::optional<QVariant> height = std::nullopt;
    std::optional<QVariant> channel = std::nullopt;
};

// Only keys whose optional is set are written, so an empty Stored models a first start with
// nothing saved.
MemorySettingsStore storeWith(const Stored &s)
{
    MemorySettingsStore store;
    if (s.width)
        store.values[PlacementWidthKey] = *s.width;
    if (s.height)
        store.values[PlacementHeightKey] = *s.height;
    if (s.channel)
        store.values[PlacementChannelKey] = *s.channel;
    return store;
}

} // namespace

// The cases pin down the parse: surrounding spaces are trimmed, the range is -32768 to 32767, a
// fraction rounds half to even (6884.5 to 6884, 6885.5 to 6886), the text ends at the first NUL,
// and anything with a unit, a word, nan or inf is rejected.
TEST(ParseStoredSize, AcceptsSixteenBitNumbersOnly)
{
    struct Case
    {
        QString text;
        std::optional<int> value;
    };
    const Case cases[] = {
        {"6875", 6875},
        {" 7000 ", 7000},
        {"-40", -40},
        {"32767", 32767},
        {"-32768", -32768},
        {"32768", std::nullopt},
        {"-32769", std::nullopt},
        {"100000", std::nullopt},
        {"6884.5", 6884}, // halves to the even neighbour
        {"6885.5", 6886},
        {"6885.4", 6885},
        {QString("7000") + QChar(0) + "garbage", 7000}, // cut at the first NUL
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"wide", std::nullopt},
        {"12px", std::nullopt},
        {"nan", std::nullopt},
        {"inf", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(parseStoredSize(c.text), c.value);
    }
}

// A width that is not text, not a number or beyond 16 bits discards every stored value, including
// a valid height and "Show". Otherwise the width is raised to at least 2000 (-5 and 1500 both give
// 2000). The height is raised to at least 3000. A missing or unusable height takes the width's
// value before that raise, so width 2500 yields height 3000. Only the exact text "Show", with
// anything after a NUL ignored, opens expanded.
TEST(ReadPlacement, AppliesDefaultsClampsAndFallbacks)
{
    // The values a first start gets: 6875 by 7155, base panel.
    const StoredPlacement defaults{6875, 7155, false};
    struct Case
    {
        const char *name;
        Stored stored;
        StoredPlacement expected;
    };
    const Case cases[] = {
        {"first start", {}, defaults},
        {"small values are raised", {QString("1500"), QString("2000")}, {2000, 3000, false}},
        {"no height takes the width's text", {QString("7000")}, {7000, 7000, false}},
        {"small width without height", {QString("2500")}, {2500, 3000, false}},
        {"show opens expanded", {QString("6885"), QString("7155"), QString("Show")}, {6885, 7155, true}},
        {"hide stays base", {QString("6885"), QString("7155"), QString("Hide")}, {6885, 7155, false}},
        {"show is case-sensitive", {QString("6885"), QString("7155"), QString("show")}, {6885, 7155, false}},
        {"show after a NUL", {QString("6885"), QString("7155"), QString("Show") + QChar(0)}, {6885, 7155, true}},
        {"no channel", {QString("8000"), QString("9000")}, {8000, 9000, false}},
        {"width not text", {QVariant(7000), QString("8000"), QString("Show")}, defaults},
        {"width not a number", {QString("abc"), QString("8000"), QString("Show")}, defaults},
        {"width beyond 16 bits", {QString("40000"), QString("8000"), QString("Show")}, defaults},
        {"width negative", {QString("-5"), QString("8000")}, {2000, 8000, false}},
        {"height not a number", {QString("7000"), QString("tall")}, {7000, 7000, false}},
        {"height beyond 16 bits", {QString("7000"), QString("70000")}, {7000, 7000, false}},
        {"height not text", {QString("7000"), QVariant(9000)}, {7000, 7000, false}},
        {"channel not text", {QString("7000"), QString("8000"), QVariant(1)}, {7000, 8000, false}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(readPlacement(storeWith(c.stored)), c.expected);
    }
}

// Any tag other than "base" has the panel's extra width removed before storing: 10200 becomes 6885
// and 10000 becomes 6685, 3315 less in both. The height is kept as it is. A fractional width is
// written as its shortest text, so 9000.5 stays "9000.5".
TEST(PlacementAtExit, StoresTheBaseWidth)
{
    struct Case
    {
        float W, H;
        QString tag;
        PlacementRecord expected;
    };
    const Case cases[] = {
        {10200, 7155, "expand", {"6885", "7155", "Show"}},
        {6875, 7155, "base", {"6875", "7155", "Hide"}},
        {2000, 3000, "base", {"2000", "3000", "Hide"}},
        {9000.5f, 6000, "base", {"9000.5", "6000", "Hide"}},
        // Any tag other than "base" counts as the expanded panel.
        {10000, 8000, "", {"6685", "8000", "Show"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.W);
        EXPECT_EQ(placementAtExit(c.W, c.H, c.tag), c.expected);
    }
}

TEST(PlacementAtExit, RoundTripThroughTheIniStore)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString ini = dir.filePath("Kestova.ini");
    {
        // Scoped so the writing store is gone before a second store opens the same file, so the
        // reads below come from the file.
        QtSettingsStore store(ini);
        savePlacement(store, placementAtExit(10200, 7200, "expand"));
    }
    QtSettingsStore store(ini);
    EXPECT_EQ(store.value(PlacementWidthKey), QVariant(QString("6885")));
    EXPECT_EQ(store.value(PlacementChannelKey), QVariant(QString("Show")));
    // The next start sets 6885 and then the panel switch adds 3325.
    EXPECT_EQ(readPlacement(store), (StoredPlacement{6885, 7200, true}));
}

// The room is the available size minus the frame: 9600 - 60 = 9540 wide and 6750 - 360 = 6390
// high. Each side shrinks only where it exceeds that room. The result never falls below 2000 by
// 3000, plus the extension width when expanded (5325 = 2000 + ExtensionWidth), unless the request
// itself is smaller.
TEST(FitToScreen, ReducesOnlyWhatDoesNotFit)
{
    // A 1280 x 900 screen at twice the pixel ratio offers 640 x 450 logical
    // pixels, 9600 x 6750 twips; the frame takes 2 + 2 by 22 + 2 pixels.
    const TwipsSize screen{9600, 6750};
    const TwipsSize tiny{1500, 1500};
    // At 15 twips per logical pixel (9600 / 640), a 4 by 24 pixel frame is 60 by 360 twips.
    const TwipsSize frame{60, 360};
    struct Case
    {
        const char *what;
        TwipsSize client, available;
        float extension;
        TwipsSize expected;
    };
    const Case cases[] = {
        {"the default is too high", {6875, 7155}, screen, 0, {6875, 6390}},
        {"the expanded default is too wide and too high", {10200, 7155}, screen, ExtensionWidth, {9540, 6390}},
        {"a size that fits stays", {4500, 5000}, screen, 0, {4500, 5000}},
        {"exactly the room left", {9540, 6390}, screen, 0, {9540, 6390}},
        // A screen smaller than the smallest window: the smallest window,
        // the extension kept for the expanded panel.
        {"a tiny screen", {6875, 7155}, tiny, 0, {2000, 3000}},
        {"a tiny screen, expanded", {10200, 7155}, tiny, ExtensionWidth, {5325, 3000}},
        // Never larger than asked for.
        {"smaller than the smallest already", {1800, 2500}, tiny, 0, {1800, 2500}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(fitToScreen(c.client, c.available, frame, c.extension), c.expected) << c.what;
}
