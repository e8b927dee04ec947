#pragma once

namespace kestova {

// libmpv allocates large buffers (demuxed packets, decoded pictures, the
// renderer's textures) on threads that come and go with every medium, and
// frees them when the medium ends. glibc raises its mmap threshold each time
// such a buffer is given back, so the next ones come from the threads'
// arenas, which keep them once freed: a player switched from channel to
// channel grew by 20 to 100 MiB over 200 switches with nothing leaked. A
// fixed threshold keeps each large buffer mapped on its own and returned to
// the system when freed. Process-wide; asked for before the first player
// starts.
void keepLargeBuffersMapped();

} // namespace kestova
