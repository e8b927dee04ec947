// How old a subscription's copy may grow before the start-up refreshes it:
// the default, what a hand-edited value reads as, and a real INI file.

#include "platform/SettingsStore.h"
#include "platform/SubscriptionSettings.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kestova;
using namespace std::chrono_literals;

// Each row pairs the value stored under RefreshHoursKey with the hours read back: spaces around it
// are trimmed, an int variant and zero are kept, and an absent, empty, negative, fractional,
// non-numeric or too large value (9000, while 8784 still reads) falls back to 24.
TEST(SubscriptionSettings, HoursAsStoredOrTheDefault)
{
    const struct {
        std::optional<QVariant> stored;
        int hours;
    } cases[] = {
        {std::nullopt, 24}, {QVariant("6"), 6},     {QVariant(" 48 "), 48}, {QVariant("0"), 0},
        {QVariant(168), 168}, {QVariant("-1"), 24}, {QVariant("1.5"), 24},  {QVariant("a day"), 24},
        {QVariant(""), 24},   {QVariant("9000"), 24}, {QVariant("8784"), 8784},
    };
    for (const auto &c : cases) {
        // A fresh store per row keeps one row's value from leaking into the next.
        MemorySettingsStore store;
        if (c.stored)
            store.values[RefreshHoursKey] = *c.stored;
        SCOPED_TRACE(c.stored ? c.stored->toString().toStdString() : "absent");
        EXPECT_EQ(readSubscriptionSettings(store).refreshHours, c.hours);
    }
    EXPECT_EQ(SubscriptionSettings{}.refreshAge(), 24h);
    // Zero hours gives a zero age, not the default.
    EXPECT_EQ(SubscriptionSettings{0}.refreshAge(), 0s);
}

TEST(SubscriptionSettings, SurviveAStoreOpenedAnew)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString ini = dir.filePath("Kestova.ini");
    {
        // The block ends this store's life, so the reopened store below can only read what reached
        // the file.
        QtSettingsStore store(ini);
        ASSERT_TRUE(writeSubscriptionSettings(store, SubscriptionSettings{72}));
    }
    QtSettingsStore reopened(ini);
    EXPECT_EQ(readSubscriptionSettings(reopened), SubscriptionSettings{72});
}
