#pragma once

#include "playback/PreConnect.h"

namespace kestova {

class HeldConnections;

// Pre-connect's answers in the program: held by its held connections, so
// the player that loads the same source with the same options takes them.
// Asks nothing once held is gone.
PreConnect::Hold preConnectHolds(HeldConnections &held);

} // namespace kestova
