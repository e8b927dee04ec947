/*
 * Bounds libmpv's demuxer cache: per-file options for a source taken as live, and property writes
 * that give a sized file libmpv's own limits back.
 */
#include "engine/MpvDemuxerCache.h"

#include "engine/MpvEngine.h"
#include "engine/MpvProperties.h"

namespace kestova {

QStringList liveDemuxerCacheOptions()
{
    return {
        QStringLiteral("%1=0").arg(QLatin1String(mpvname::DemuxerMaxBackBytes)),
        QStringLiteral("%1=no").arg(QLatin1String(mpvname::DemuxerDonateBuffer)),
        QStringLiteral("%1=%2").arg(QLatin1String(mpvname::DemuxerMaxBytes)).arg(kLiveForwardBytes),
    };
}

void restoreOnDemandDemuxerCache(MpvEngine &engine)
{
    // These are property writes because the entry is already loaded.
    engine.setProperty(mpvname::DemuxerMaxBytes, kOnDemandForwardBytes);
    engine.setProperty(mpvname::DemuxerMaxBackBytes, kOnDemandBackBytes);
    engine.setProperty(mpvname::DemuxerDonateBuffer, true);
}

} // namespace kestova
