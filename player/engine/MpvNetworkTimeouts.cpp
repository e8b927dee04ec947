/*
 * Converts the one time-out in seconds into FFmpeg's microsecond options and the player's opening
 * deadline in milliseconds.
 */
#include "engine/MpvNetworkTimeouts.h"

#include <cmath>

namespace kestova::networktimeout {

namespace {

constexpr int kOpeningMarginMs = 1000;

QByteArray microseconds(double seconds)
{
    return QByteArray::number(qint64(std::llround(seconds * 1e6)));
}

} // namespace

QByteArray streamOptions(double seconds)
{
    return "rw_timeout=" + microseconds(seconds);
}

QByteArray demuxerOptions(double seconds)
{
    return "timeout=" + microseconds(seconds);
}

int openingDeadlineMs(double seconds)
{
    if (!(seconds > 0))
        return 0;
    // A time-out of 10 s gives 11000 ms; zero, negative or NaN seconds fail the test above and
    // give 0.
    return int(std::llround(seconds * 1000)) + kOpeningMarginMs;
}

} // namespace kestova::networktimeout
