#include "engine/MpvBitRate.h"

#include "engine/MpvProperties.h"

#include <QVariantMap>

#include <algorithm>
#include <cmath>
#include <limits>

namespace kestova {

void InputRateMeter::reset(qint64 startMs)
{
    m_samples.clear();
    m_startMs = startMs;
}

void InputRateMeter::clear()
{
    m_samples.clear();
    m_startMs.reset();
}

void InputRateMeter::addSample(qint64 ms, qint64 bytes)
{
    if (bytes < 0)
        return;
    // The position went back (a seek, a reconnect): measure afresh from here.
    if (!m_samples.empty() && bytes < m_samples.back().bytes)
        m_samples.clear();
    if (!m_samples.empty() && ms <= m_samples.back().ms) {
        m_samples.back().bytes = bytes;
        return;
    }
    m_samples.push_back({ms, bytes});
    // Keep one sample at or before the window's start as its base.
    while (m_samples.size() > 2 && m_samples[1].ms <= ms - WindowMs)
        m_samples.pop_front();
}

std::optional<double> InputRateMeter::bitsPerSecond(qint64 nowMs) const
{
    if (m_samples.empty())
        return std::nullopt;
    const Sample &last = m_samples.back();
    // The window's base: the newest sample at or before its start, else the
    // first sample.
    Sample base = m_samples.front();
    for (const Sample &s : m_samples) {
        if (s.ms > nowMs - WindowMs)
            break;
        base = s;
    }
    const qint64 span = nowMs - base.ms;
    if (span < MinimumSpanMs) {
        // Early on: everything since the medium started.
        if (!m_startMs || nowMs - *m_startMs < MinimumSpanMs)
            return std::nullopt;
        return double(last.bytes) * 8000.0 / double(nowMs - *m_startMs);
    }
    double rate = double(last.bytes - base.bytes) * 8000.0 / double(span);
    // In the first second the demuxer is still catching up with what
    // arrived while the source was being opened, so the samples read high;
    // the average since the start, which counts the time spent connecting,
    // reads low. The two are weighed, the second less and less.
    if (m_startMs && base.ms == m_samples.front().ms && span < EarlyMs && nowMs > *m_startMs) {
        const double sinceStart = double(last.bytes) * 8000.0 / double(nowMs - *m_startMs);
        const double weight = 0.5 * (1.0 - double(span) / double(EarlyMs));
        rate = (1.0 - weight) * rate + weight * sinceStart;
    }
    return rate;
}

namespace {

int toInt(double bitsPerSecond)
{
    if (!std::isfinite(bitsPerSecond) || bitsPerSecond <= 0)
        return 0;
    return int(std::min(std::lround(bitsPerSecond), long(std::numeric_limits<int>::max())));
}

} // namespace

DeclaredBitRates declaredBitRates(const QVariantList &trackList)
{
    DeclaredBitRates declared;
    bool any = false;
    bool all = true;
    for (const QVariant &entry : trackList) {
        const QVariantMap track = entry.toMap();
        const QString type = track.value(QLatin1String(mpvname::TrackType)).toString();
        const bool stream = type == QLatin1String(mpvname::TrackTypeVideo)
                            || type == QLatin1String(mpvname::TrackTypeAudio);
        if (!stream || !track.value(QLatin1String(mpvname::TrackSelected)).toBool()
            || track.value(QLatin1String(mpvname::TrackAlbumArt)).toBool())
            continue;
        any = true;
        const double rate = track.value(QLatin1String(mpvname::TrackDemuxBitrate)).toDouble();
        if (rate > 0)
            declared.bitsPerSecond += rate;
        else
            all = false;
    }
    declared.complete = any && all && declared.bitsPerSecond > 0;
    return declared;
}

int estimateBitRate(const BitRateReadings &r)
{
    const bool anyStream = r.hasVideo || r.hasAudio;
    const bool videoKnown = !r.hasVideo || r.videoBitrate > 0;
    const bool audioKnown = !r.hasAudio || r.audioBitrate > 0;
    const double streams = (r.hasVideo ? r.videoBitrate : 0) + (r.hasAudio ? r.audioBitrate : 0);
    if (anyStream && videoKnown && audioKnown && streams > 0)
        return toInt(streams);
    if (r.declared.complete)
        return toInt(r.declared.bitsPerSecond);
    if (r.fileBitsPerSecond && *r.fileBitsPerSecond > 0)
        return toInt(*r.fileBitsPerSecond);
    if (r.inputBitsPerSecond && *r.inputBitsPerSecond > 0)
        return toInt(*r.inputBitsPerSecond);
    return toInt(std::max({streams, r.videoBitrate + r.audioBitrate, r.declared.bitsPerSecond,
                           r.cacheBitsPerSecond}));
}

} // namespace kestova
