// The rate both players report (network.bitRate, current bandwidth 243)
// against the real libmpv, on media ffmpeg made at a known constant rate:
// a live MPEG-TS stream, RealMedia and H.264 clips over HTTP and a local file.

#include "MediaSuite.h"
#include "TestAudio.h"

#include "engine/MpvRealControl.h"
#include "engine/MpvWmpControl.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFileInfo>
#include <QTest>

#include <functional>

using namespace kestova;
using kestova::test::MediaFixture;

namespace {

MpvEngineConfig testConfig()
{
    MpvEngineConfig config;
    config.video = MpvEngineConfig::Video::None;
    config.audioOutput = test::audioOutputForTests();
    return config;
}

class BitRate : public test::MediaSuite
{
protected:
    void SetUp() override { ASSERT_TRUE(media->ok()) << media->error().toStdString(); }
};

// A file's own rate: its size over its length.
double fileRate(const MediaFixture &f, const QString &name, double seconds)
{
    return QFileInfo(f.folder() + QLatin1Char('/') + name).size() * 8.0 / seconds;
}

// One medium, the rate it really has, and how each player is given it.
struct RateCase
{
    const char *name;
    std::function<QString(const MediaFixture &)> source;
    std::function<double(const MediaFixture &)> realRate; // bits per second
};

// The two players behind one face: start a source, the play state, the rate.
struct AnyPlayer
{
    std::function<void(const QString &)> start;
    std::function<bool()> playing;
    std::function<int()> rate;
};

class BitRateOfBothPlayers : public BitRate, public ::testing::WithParamInterface<RateCase>
{
protected:
    // Samples the rate from the start of play: every reading once the player
    // plays, and the reading after three seconds of play.
    void measure(AnyPlayer player, const char *which)
    {
        const RateCase &c = GetParam();
        player.start(c.source(*media));
        ASSERT_TRUE(QTest::qWaitFor(player.playing, 15000)) << which << " never played";
        QElapsedTimer played;
        played.start();
        QStringList trace;
        while (played.elapsed() < 3000) {
            const int rate = player.rate();
            trace << QStringLiteral("%1 ms %2").arg(played.elapsed()).arg(rate);
            // Bytes are arriving: the rate is never 0.
            EXPECT_GT(rate, 0) << which << " at " << played.elapsed() << " ms";
            QTest::qWait(250);
        }
        const double real = c.realRate(*media);
        const int shown = player.rate();
        EXPECT_NEAR(shown, real, 0.25 * real)
            << which << " " << c.name << ": " << trace.join(", ").toStdString();
        RecordProperty(std::string(which) + "_bits_per_second", shown);
        RecordProperty("real_bits_per_second", int(real));
    }
};

TEST_P(BitRateOfBothPlayers, WmpShowsTheRealRate)
{
    MpvWmpControl player(testConfig());
    measure({[&](const QString &url) { player.setURL(url); },
             [&] { return player.playState() == WmpControl::Playing; },
             [&] { return player.bitRate(); }},
            "TVPlayer");
}

TEST_P(BitRateOfBothPlayers, RealShowsTheRealRate)
{
    MpvRealControl player(testConfig());
    measure({[&](const QString &url) { player.SetSource(url); },
             [&] { return player.GetPlayState() == RealControl::Playing; },
             [&] { return player.GetBandwidthCurrent(); }},
            "TVPlayer2");
}

// The rate as the window reads it: at the players' own reports, from the
// first that says the medium is loaded (buffering or playing) until it has
// played a second. Bytes have come by then, and the rate can be told: no
// reading is under a quarter of the real rate (libmpv's own figure at the
// load counts the container's first bytes over a second or more, which the
// status line showed as "0K/S" to "4K/S").
TEST_P(BitRateOfBothPlayers, EveryReportOnceLoadedCarriesARate)
{
    const RateCase &c = GetParam();
    MpvWmpControl wmp(testConfig());
    MpvRealControl real(testConfig());
    QStringList wmpReads, realReads;
    QObject::connect(&wmp, &WmpControl::StatusChange, &wmp, [&] {
        if (wmp.playState() == WmpControl::BufferingState || wmp.playState() == WmpControl::Playing)
            wmpReads << QString::number(wmp.bitRate());
    });
    QObject::connect(&wmp, &WmpControl::Buffering, &wmp, [&](bool) {
        if (wmp.playState() == WmpControl::BufferingState || wmp.playState() == WmpControl::Playing)
            wmpReads << QString::number(wmp.bitRate());
    });
    QObject::connect(&real, &RealControl::OnBuffering, &real,
                     [&](int, int) { realReads << QString::number(real.GetBandwidthCurrent()); });
    QObject::connect(&real, &RealControl::OnPlayStateChange, &real, [&](int, int state) {
        if (state == RealControl::Buffering || state == RealControl::Playing)
            realReads << QString::number(real.GetBandwidthCurrent());
    });
    wmp.setURL(c.source(*media));
    real.SetSource(c.source(*media));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return wmp.playState() == WmpControl::Playing && real.GetPlayState() == RealControl::Playing; },
        15000));
    QTest::qWait(1000);
    for (const auto &[which, reads] : {std::pair{"TVPlayer", wmpReads}, std::pair{"TVPlayer2", realReads}}) {
        EXPECT_FALSE(reads.isEmpty()) << which;
        RecordProperty(std::string(which) + "_first_reading", reads.value(0).toStdString());
        for (const QString &read : reads)
            EXPECT_GE(read.toInt(), 0.25 * c.realRate(*media))
                << which << " " << c.name << ": " << reads.join(", ").toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Media, BitRateOfBothPlayers,
    ::testing::Values(
        // 800 kbit/s video and 128 kbit/s sound padded to a 1000 kbit/s mux.
        RateCase{"LiveTs", [](const MediaFixture &f) { return f.url("cbr.ts"); },
                 [](const MediaFixture &) { return 1000e3; }},
        RateCase{"RealMediaClip", [](const MediaFixture &f) { return f.url("cbr.rm"); },
                 [](const MediaFixture &f) { return fileRate(f, "cbr.rm", 8); }},
        RateCase{"H264Clip", [](const MediaFixture &f) { return f.url("cbr.mp4"); },
                 [](const MediaFixture &f) { return fileRate(f, "cbr.mp4", 5); }},
        RateCase{"LocalFile", [](const MediaFixture &f) { return f.folder() + "/cbr.rm"; },
                 [](const MediaFixture &f) { return fileRate(f, "cbr.rm", 8); }}),
    [](const ::testing::TestParamInfo<RateCase> &info) { return info.param.name; });

} // namespace
