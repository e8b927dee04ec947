#pragma once

#include <QStringList>

namespace kestova {

class MpvEngine;

// How much of a stream libmpv keeps in memory.
//
// libmpv keeps up to 50 MiB of a network stream behind the playing position
// and lends what the back buffer does not use to the read-ahead: on a live
// stream that memory fills at the stream's rate and is never given back.
// A live source keeps nothing behind the playing position and reads ahead
// a bounded amount; a file with a size (an on-demand source) gets libmpv's
// own limits back, so it seeks back within what was read.

// Bytes read ahead of the playing position of a live source at most.
inline constexpr qint64 kLiveForwardBytes = 16ll * 1024 * 1024;

// libmpv's own limits, given back to a file that has a size.
inline constexpr qint64 kOnDemandForwardBytes = 150ll * 1024 * 1024;
inline constexpr qint64 kOnDemandBackBytes = 50ll * 1024 * 1024;

// Per-file options ("name=value") for a network source while it is not
// known to be a file: a stream of unknown size is taken as live. They are
// the loaded entry's own: libmpv restores the player's values at its end.
QStringList liveDemuxerCacheOptions();

// Gives the loaded entry libmpv's own limits back (a network file that has
// turned out to have a size). Only for the entry now loaded.
void restoreOnDemandDemuxerCache(MpvEngine &engine);

} // namespace kestova
