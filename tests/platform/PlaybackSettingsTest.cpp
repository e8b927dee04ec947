// The playback choices in the settings store: defaults, what a hand-edited
// value reads as, and a round trip through a real INI file.

#include "platform/PlaybackSettings.h"
#include "platform/SettingsStore.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace kestova;

TEST(PlaybackSettings, ReadsStoredValuesAndKeepsDefaultsForTheRest)
{
    // PlaybackSettings is compared as a whole. Going by the cases, its four flags follow the keys
    // FailOver, Reconnect, Statistics and PreConnect, with defaults false, false, true and false.
    struct Case
    {
        std::map<QString, QVariant> stored;
        PlaybackSettings expected;
    };
    // In these cases "1", "true", " TRUE " and the integer 1 read as true, and "0", "false" and 0
    // read as false; "maybe", "yes please", "" and "2" keep the default.
    const Case cases[] = {
        {{}, {false, false, true, false}},
        {{{FailOverKey, "1"}, {ReconnectKey, "true"}, {StatisticsKey, "0"}}, {true, true, false}},
        {{{PreConnectKey, "1"}}, {false, false, true, true}},
        {{{PreConnectKey, "maybe"}}, {false, false, true, false}},
        {{{FailOverKey, " TRUE "}, {StatisticsKey, "false"}}, {true, false, false}},
        // Anything else, edited by hand, keeps the default.
        {{{FailOverKey, "yes please"}, {ReconnectKey, ""}, {StatisticsKey, "2"}}, {false, false, true}},
        {{{FailOverKey, 1}, {StatisticsKey, 0}}, {true, false, false}},
    };
    for (const Case &c : cases) {
        MemorySettingsStore store;
        store.values = c.stored;
        EXPECT_EQ(readPlaybackSettings(store), c.expected) << c.stored.size();
    }
}

TEST(PlaybackSettings, SurviveAStoreOpenedAnew)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString ini = dir.filePath("Kestova.ini");
    const PlaybackSettings chosen{true, true, false, true};
    {
        QtSettingsStore store(ini);
        ASSERT_TRUE(writePlaybackSettings(store, chosen));
    }
    QtSettingsStore again(ini);
    EXPECT_EQ(readPlaybackSettings(again), chosen);
    // The flag is stored as the text "1", not as a typed value.
    EXPECT_TRUE(SettingsStore::isString(again.value(FailOverKey)));
    EXPECT_EQ(again.value(FailOverKey)->toString(), "1");
}
