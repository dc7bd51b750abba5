/*
 * Adjusts glibc's allocator; under other C libraries both functions do nothing.
 */
#include "core/data/freed_memory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace morvane {

void mapLargeBlocksWhole() {
#if defined(__GLIBC__)
    constexpr int kMappedFrom = 1 << 20;
    // Setting it also stops glibc adjusting the threshold itself.
    mallopt(M_MMAP_THRESHOLD, kMappedFrom);
#endif
}

void giveBackFreedMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

}  // namespace morvane
