#include "engine/MpvHeapPolicy.h"

#if __has_include(<malloc.h>)
#include <malloc.h>
#endif

namespace kestova {

void keepLargeBuffersMapped()
{
#if defined(__GLIBC__) && defined(M_MMAP_THRESHOLD)
    // glibc's own starting value, fixed: setting it stops the raising.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
}

} // namespace kestova
