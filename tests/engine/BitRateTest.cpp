// The rate a player reports: the input rate over the last seconds, and which
// figure stands for the medium while libmpv learns its streams' rates.

#include "engine/MpvBitRate.h"

#include <gtest/gtest.h>

#include <QVariantMap>

using namespace kestova;

TEST(InputRateMeter, AveragesTheLastTwoSecondsOfASteadyStream)
{
    InputRateMeter meter;
    meter.reset(0);
    EXPECT_FALSE(meter.bitsPerSecond(0).has_value());
    // 125 000 bytes a second (1 Mbit/s), a sample every 200 ms from 300 ms on;
    // the opening burst before the first samples is left out.
    qint64 bytes = 40000;
    for (qint64 ms = 300; ms <= 6000; ms += 200, bytes += 25000) {
        meter.addSample(ms, bytes);
        if (ms >= 1300) {
            const auto rate = meter.bitsPerSecond(ms);
            ASSERT_TRUE(rate.has_value()) << ms;
            EXPECT_NEAR(*rate, 1e6, 1e3) << ms;
        }
    }
}

TEST(InputRateMeter, FollowsAChangeOfRateWithinItsWindow)
{
    InputRateMeter meter;
    meter.reset(0);
    qint64 bytes = 0;
    qint64 ms = 0;
    for (; ms <= 4000; ms += 100, bytes += 12500) // 1 Mbit/s
        meter.addSample(ms, bytes);
    for (; ms <= 8000; ms += 100, bytes += 2500) // 200 kbit/s
        meter.addSample(ms, bytes);
    EXPECT_NEAR(*meter.bitsPerSecond(8000), 200e3, 15e3);
}

TEST(InputRateMeter, EarlyReadingsAndTheirLimits)
{
    struct Case
    {
        const char *what;
        std::vector<std::pair<qint64, qint64>> samples; // ms, bytes
        qint64 now;
        std::optional<double> expected;
    };
    const Case cases[] = {
        {"nothing arrived yet", {}, 1000, std::nullopt},
        // Right after the start at least a quarter second counts.
        {"one sample right after the start", {{100, 5000}}, 150, 5000 * 8 / 0.25},
        // One sample, or samples too close together: everything since the
        // start over the time since then.
        {"one sample", {{400, 50000}}, 500, 50000 * 8 / 0.5},
        {"two close samples", {{400, 50000}, {500, 60000}}, 500, 60000 * 8 / 0.5},
        // Within the first second of samples the window's rate (1 Mbit/s
        // here) is weighed with the average since the start (828 571 bit/s),
        // a quarter at half a second.
        {"half a second of samples", {{200, 10000}, {700, 72500}}, 700, 0.75 * 1e6 + 0.25 * (72500 * 8 / 0.7)},
        {"a second of samples: the window alone", {{200, 10000}, {1200, 135000}}, 1200, 1e6},
        // Nothing arrived for longer than the window: 0.
        {"stalled", {{200, 10000}, {700, 72500}}, 5000, 0.0},
        // Readings at or before the last sample time are replaced.
        {"same time twice", {{300, 10000}, {300, 20000}, {1300, 145000}}, 1300, 1e6},
        // The position went back (a seek): measured afresh from there.
        {"position went back", {{300, 90000}, {600, 100000}, {700, 1000}, {1700, 126000}}, 1700, 1e6},
    };
    for (const Case &c : cases) {
        InputRateMeter meter;
        meter.reset(0);
        for (const auto &[ms, bytes] : c.samples)
            meter.addSample(ms, bytes);
        const auto rate = meter.bitsPerSecond(c.now);
        ASSERT_EQ(rate.has_value(), c.expected.has_value()) << c.what;
        if (rate)
            EXPECT_NEAR(*rate, *c.expected, 1.0) << c.what;
    }
}

TEST(InputRateMeter, ClearedItHasNoStartToFallBackOn)
{
    InputRateMeter meter;
    meter.reset(0);
    meter.addSample(300, 10000);
    meter.clear();
    EXPECT_FALSE(meter.bitsPerSecond(1000).has_value());
    meter.addSample(1200, 10000);
    EXPECT_FALSE(meter.bitsPerSecond(1300).has_value());
}

TEST(EstimateBitRate, TheFirstReadingOfALiveStreamCountsWhatCame)
{
    // The moments a player first shows a live stream's rate: no stream has
    // a measured or declared rate yet; the input meter has the medium's
    // first byte positions, or none; libmpv's own input figure (its bytes
    // over the last second) is the one asked for with the load, or 0.
    // Whenever bytes came, the figure is not 0.
    struct Case
    {
        const char *what;
        qint64 startMs;
        std::vector<std::pair<qint64, qint64>> samples; // ms, bytes
        qint64 readMs;
        double libmpvFigure; // bits per second
        int expected;
    };
    const Case cases[] = {
        // A loaded machine tells of the start, the first positions and the
        // play state at once: a quarter second counts.
        {"told of all at once", 5000, {{5010, 49256}}, 5020, 0, 49256 * 8 * 4},
        // The first position may lie just past the container's header: the
        // early average is one figure among the others.
        {"a first position of a few bytes", 0, {{300, 12}}, 320, 4840, 4840},
        {"a first position worth more", 0, {{300, 15040}}, 320, 4840, 15040 * 8 * 1000 / 320},
        {"no position yet, at the load", 0, {}, 250, 4840, 4840},
        {"nothing came yet", 0, {}, 320, 0, 0},
    };
    for (const Case &c : cases) {
        InputRateMeter meter;
        meter.reset(c.startMs);
        for (const auto &[ms, bytes] : c.samples)
            meter.addSample(ms, bytes);
        BitRateReadings r;
        r.hasVideo = true;
        r.hasAudio = true;
        r.inputBitsPerSecond = meter.bitsPerSecond(c.readMs);
        r.inputSettled = meter.settled(c.readMs);
        r.cacheBitsPerSecond = c.libmpvFigure;
        EXPECT_EQ(estimateBitRate(r), c.expected) << c.what;
    }
}

TEST(InputRateMeter, SettlesOnceItsSamplesSpanAQuarterSecond)
{
    InputRateMeter meter;
    meter.reset(0);
    EXPECT_FALSE(meter.settled(1000)) << "no sample";
    meter.addSample(300, 15040);
    EXPECT_FALSE(meter.settled(400));
    EXPECT_TRUE(meter.settled(550));
    meter.addSample(600, 49256);
    EXPECT_TRUE(meter.settled(700)) << "from the first sample";
}

TEST(EstimateBitRate, ChoosesTheBestFigureAtHand)
{
    struct Case
    {
        const char *what;
        BitRateReadings r;
        int expected;
    };
    const auto readings = [](bool video, bool audio, double v, double a, std::optional<double> file,
                             std::optional<double> input, double cache) {
        BitRateReadings r;
        r.hasVideo = video;
        r.hasAudio = audio;
        r.videoBitrate = v;
        r.audioBitrate = a;
        r.fileBitsPerSecond = file;
        r.inputBitsPerSecond = input;
        r.cacheBitsPerSecond = cache;
        return r;
    };
    const Case cases[] = {
        {"both streams known", readings(true, true, 800000, 128000, 999000, 1100000, 3000), 928000},
        {"both declared by the container",
         [&] {
             BitRateReadings r = readings(true, true, 0, 0, 999000, 1100000, 0);
             r.declared = {464000, true};
             return r;
         }(),
         464000},
        {"the sound's declared rate alone, nothing measured yet",
         [&] {
             BitRateReadings r = readings(true, true, 0, 0, std::nullopt, std::nullopt, 0);
             r.declared = {128000, false};
             return r;
         }(),
         128000},
        {"sound alone, known", readings(false, true, 0, 128000, std::nullopt, 130000, 0), 128000},
        // The video's rate is not known yet: the sound's alone would be far too low.
        {"video unknown, a file", readings(true, true, 0, 128000, 408000, 500000, 3000), 408000},
        {"video unknown, live", readings(true, true, 0, 128000, std::nullopt, 990000, 3000), 990000},
        {"nothing decoded yet, live", readings(false, false, 0, 0, std::nullopt, 990000, 406), 990000},
        // The input rate is not measured yet: the best partial figure.
        {"only the sound's rate so far", readings(true, true, 0, 128000, std::nullopt, std::nullopt, 3000),
         128000},
        {"only libmpv's own figure", readings(true, true, 0, 0, std::nullopt, std::nullopt, 3248), 3248},
        {"a stalled stream", readings(true, true, 0, 0, std::nullopt, 0.0, 0), 0},
        {"nothing at all", readings(false, false, 0, 0, std::nullopt, std::nullopt, 0), 0},
        {"absurd figures are held inside int", readings(false, true, 0, 1e12, std::nullopt, std::nullopt, 0),
         2147483647},
    };
    for (const Case &c : cases)
        EXPECT_EQ(estimateBitRate(c.r), c.expected) << c.what;
}

TEST(DeclaredBitRates, SumsTheStreamsThatPlay)
{
    const auto track = [](const char *type, bool selected, double rate, bool albumArt = false) {
        QVariantMap t{{"type", type}, {"selected", selected}, {"albumart", albumArt}};
        if (rate > 0)
            t.insert("demux-bitrate", rate);
        return QVariant(t);
    };
    struct Case
    {
        const char *what;
        QVariantList tracks;
        DeclaredBitRates expected;
    };
    const Case cases[] = {
        {"video and sound declared", {track("video", true, 400000), track("audio", true, 64000)}, {464000, true}},
        {"only the sound declared", {track("video", true, 0), track("audio", true, 64000)}, {64000, false}},
        {"a second sound track not playing",
         {track("audio", true, 128000), track("audio", false, 320000)},
         {128000, true}},
        {"subtitles and cover art do not count",
         {track("audio", true, 128000), track("sub", true, 0), track("video", true, 0, true)},
         {128000, true}},
        {"nothing plays", {track("audio", false, 128000)}, {0, false}},
        {"no tracks", {}, {0, false}},
    };
    for (const Case &c : cases) {
        const DeclaredBitRates d = declaredBitRates(c.tracks);
        EXPECT_EQ(d.bitsPerSecond, c.expected.bitsPerSecond) << c.what;
        EXPECT_EQ(d.complete, c.expected.complete) << c.what;
    }
}
