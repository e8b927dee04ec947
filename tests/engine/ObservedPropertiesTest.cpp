// The table of observed properties and how a change reaches the cache.

#include "engine/MpvObservedProperties.h"

#include <gtest/gtest.h>

#include <QString>

#include <cstring>
#include <functional>
#include <set>
#include <string>

using namespace kestova;

namespace {

// The table's index for a property: the reply_userdata of its changes.
std::uint64_t indexOf(MpvProperty id)
{
    // The position of an entry in observedProperties() is the index storePropertyChange takes, so
    // a linear scan maps an id to it.
    const auto table = observedProperties();
    for (std::size_t i = 0; i < table.size(); ++i)
        if (table[i].id == id)
            return i;
    // An id with no entry fails the test without stopping it and yields table.size(), one past the
    // end, which the last test shows stores nothing.
    ADD_FAILURE() << "property " << int(id) << " is not observed";
    return table.size();
}

std::optional<MpvProperty> deliver(MpvPropertyCache &cache, MpvProperty id, mpv_format format,
                                   void *data)
{
    // The name is left empty because the change is routed by the index alone; the last test shows
    // that even a real name does not route it.
    mpv_event_property change{"", format, data};
    return storePropertyChange(cache, indexOf(id), change);
}

} // namespace

TEST(ObservedProperties, EachPropertyIsObservedOnceUnderItsOwnName)
{
    std::set<int> ids;
    std::set<std::string> names;
    for (const MpvObservedProperty &entry : observedProperties()) {
        EXPECT_TRUE(ids.insert(int(entry.id)).second) << "twice: " << entry.name;
        EXPECT_TRUE(names.insert(entry.name).second) << "twice: " << entry.name;
        EXPECT_NE(entry.format, MPV_FORMAT_NONE) << entry.name;
        EXPECT_NE(entry.store, nullptr) << entry.name;
    }
    // This counts Path as the last enumerator and the ids as running from zero without gaps, so
    // Path + 1 distinct ids means each one has an entry.
    EXPECT_EQ(ids.size(), std::size_t(MpvProperty::Path) + 1) << "every property has an entry";
}

TEST(ObservedProperties, AChangeIsStoredAndAnUnavailableValueClearsIt)
{
    MpvPropertyCache cache;
    double seconds = 12.5;
    EXPECT_EQ(deliver(cache, MpvProperty::TimePos, MPV_FORMAT_DOUBLE, &seconds),
              MpvProperty::TimePos);
    EXPECT_EQ(cache.timePos, 12.5);
    // MPV_FORMAT_NONE with null data means the value is unavailable: an optional field is emptied,
    // while a plain number such as videoBitrate falls back to 0.
    deliver(cache, MpvProperty::TimePos, MPV_FORMAT_NONE, nullptr);
    EXPECT_FALSE(cache.timePos.has_value());

    double rate = 283400;
    deliver(cache, MpvProperty::VideoBitrate, MPV_FORMAT_DOUBLE, &rate);
    EXPECT_EQ(cache.videoBitrate, 283400);
    deliver(cache, MpvProperty::VideoBitrate, MPV_FORMAT_NONE, nullptr);
    EXPECT_EQ(cache.videoBitrate, 0);

    int flag = 1;
    deliver(cache, MpvProperty::PausedForCache, MPV_FORMAT_FLAG, &flag);
    EXPECT_TRUE(cache.pausedForCache);
    flag = 0;
    deliver(cache, MpvProperty::CoreIdle, MPV_FORMAT_FLAG, &flag);
    EXPECT_FALSE(cache.coreIdle);

    std::int64_t percent = 37;
    deliver(cache, MpvProperty::CacheBufferingState, MPV_FORMAT_INT64, &percent);
    EXPECT_EQ(cache.cacheBufferingState, 37);

    char text[] = "http://127.0.0.1/频道.ts";
    char *path = text;
    // A string change carries a pointer to the char pointer, hence &path; the non-ASCII name
    // checks that the bytes are read as UTF-8.
    deliver(cache, MpvProperty::Path, MPV_FORMAT_STRING, &path);
    EXPECT_EQ(cache.path, QStringLiteral("http://127.0.0.1/频道.ts"));
}

TEST(ObservedProperties, AValueInAnotherFormatCountsAsUnavailable)
{
    MpvPropertyCache cache;
    // The volume starts at 50 so the drop to 0 shows that the mismatched format was treated as
    // unavailable rather than ignored.
    cache.volume = 50;
    std::int64_t wrong = 30;
    deliver(cache, MpvProperty::Volume, MPV_FORMAT_INT64, &wrong);
    EXPECT_EQ(cache.volume, 0);
}

TEST(ObservedProperties, AChangeOutsideTheTableLeavesTheCacheAlone)
{
    MpvPropertyCache cache;
    cache.path = QStringLiteral("x");
    // A full copy lets operator== show that no field changed, path included.
    const MpvPropertyCache before = cache;
    double value = 1;
    mpv_event_property change{"time-pos", MPV_FORMAT_DOUBLE, &value};
    EXPECT_EQ(storePropertyChange(cache, observedProperties().size(), change), std::nullopt);
    EXPECT_EQ(cache, before);
}
