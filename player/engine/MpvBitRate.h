#pragma once

#include <QVariantList>
#include <QtGlobal>

#include <deque>
#include <optional>

namespace kestova {

// The rate at which a medium's bytes arrive, from the demuxer's position in
// its byte stream sampled as it moves, averaged over the last two seconds.
// Time is the caller's clock in milliseconds, so the arithmetic is testable.
class InputRateMeter
{
public:
    static constexpr qint64 WindowMs = 2000;
    // A rate from samples closer together than this would be mostly noise.
    static constexpr qint64 MinimumSpanMs = 250;
    // How long the opening of a source still shows in the samples.
    static constexpr qint64 EarlyMs = 1000;

    // A new medium starts arriving at this time: its byte count is 0.
    void reset(qint64 startMs);
    void clear();
    // The byte position reached at this time.
    void addSample(qint64 ms, qint64 bytes);

    // Bits per second over the window that ends now; until the samples span
    // long enough, everything since the start over the time since then (at
    // least MinimumSpanMs of it: a busy window may hear of the start and of
    // the first bytes at once). Nothing before the first sample, or without
    // a start. A stream that stops delivering falls to 0 once its last
    // bytes are older than the window.
    std::optional<double> bitsPerSecond(qint64 nowMs) const;
    // Whether the samples span long enough for bitsPerSecond to measure
    // over them (else its figure is the early average).
    bool settled(qint64 nowMs) const;

private:
    struct Sample
    {
        qint64 ms;
        qint64 bytes;
    };
    // The window's base for a reading now (there is a sample).
    const Sample &windowBase(qint64 nowMs) const;

    std::optional<qint64> m_startMs;
    std::deque<Sample> m_samples;
};

// The rates the container declares for the streams that play (libmpv's
// "demux-bitrate" of each selected track), read once the file is loaded.
struct DeclaredBitRates
{
    double bitsPerSecond = 0; // the sum of those declared
    bool complete = false;    // every stream that plays declares one
};
DeclaredBitRates declaredBitRates(const QVariantList &trackList);

// What a medium's rate is read from.
struct BitRateReadings
{
    bool hasVideo = false;   // a video stream is decoded
    bool hasAudio = false;   // a sound stream is decoded
    double videoBitrate = 0; // bits per second measured from the packets, 0 until known
    double audioBitrate = 0;
    DeclaredBitRates declared;
    // A finite file: its size over its length (the file's own rate).
    std::optional<double> fileBitsPerSecond;
    std::optional<double> inputBitsPerSecond; // InputRateMeter
    bool inputSettled = true;                 // ... measured over its samples
    double cacheBitsPerSecond = 0;            // libmpv's own input figure
};

// The medium's rate in bits per second:
// 1. the streams' own rates, once every decoded stream has one, else the
//    rates the container declares, where it declares one for every stream;
// 2. else for a finite file its size over its length;
// 3. else the input rate over the last seconds;
// 4. else the best partial figure (the streams known so far, measured or
//    declared, the input meter's early average, libmpv's own input figure),
//    so bytes that arrive never read as 0.
int estimateBitRate(const BitRateReadings &r);

} // namespace kestova
