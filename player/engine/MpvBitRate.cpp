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
    const Sample &base = windowBase(nowMs);
    const qint64 span = nowMs - base.ms;
    if (span < MinimumSpanMs) {
        // Early on: everything since the medium started. The time is as this
        // side heard of it: a loaded machine may deliver the start and the
        // first bytes together, so at least a quarter second counts.
        if (!m_startMs)
            return std::nullopt;
        return double(last.bytes) * 8000.0 / double(std::max(nowMs - *m_startMs, MinimumSpanMs));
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

bool InputRateMeter::settled(qint64 nowMs) const
{
    return !m_samples.empty() && nowMs - windowBase(nowMs).ms >= MinimumSpanMs;
}

const InputRateMeter::Sample &InputRateMeter::windowBase(qint64 nowMs) const
{
    // The newest sample at or before the window's start, else the first.
    const Sample *base = &m_samples.front();
    for (const Sample &s : m_samples) {
        if (s.ms > nowMs - WindowMs)
            break;
        base = &s;
    }
    return *base;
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
    const double input = r.inputBitsPerSecond.value_or(0);
    if (r.inputSettled && input > 0)
        return toInt(input);
    return toInt(std::max({streams, r.videoBitrate + r.audioBitrate, r.declared.bitsPerSecond, input,
                           r.cacheBitsPerSecond}));
}

} // namespace kestova
