// How a benchmark hears the engine's first-frame line without paying for
// more of libmpv's log than the mpv anchors do.
#pragma once

#include "engine/MpvEngine.h"

#include <QString>

namespace kestova::bench {

// The engine logs at its own level, with the player core verbose for its
// first-frame line alone, as the mpv anchors ask for with their
// --msg-level (...,cplayer=v). Every module at the verbose level would
// send the timed side hundreds of lines through its event loop at the
// very moment being timed, which the anchors never write.
inline void hearFirstFrameLine(MpvEngine &engine)
{
    engine.setProperty("msg-level", QStringLiteral("all=info,cplayer=v"));
    engine.setLogLevel("terminal-default"); // the levels of msg-level
}

// Back to the engine's own level.
inline void stopHearingFirstFrameLine(MpvEngine &engine)
{
    engine.setLogLevel("info");
    engine.setProperty("msg-level", QString());
}

} // namespace kestova::bench
