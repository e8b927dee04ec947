#pragma once

#include "engine/MpvLibrary.h"

#include <mpv/client.h>

namespace kestova {

class HeldStreamRegistry;

// Registers the engine's stream protocol for held answers with one libmpv
// handle: "kestova-held://<number>" reads the held answer the registry has
// under that number. Its reads run on libmpv's threads and block until
// bytes arrive, the answer ends or libmpv cancels the read (a stop, another
// load), so neither ever waits for the network. The stream has no size and
// no seeking, as a live HTTP stream. The registry must outlive the handle.
bool registerHeldStreams(const MpvFunctions &mpv, mpv_handle *handle, HeldStreamRegistry &registry);

} // namespace kestova
