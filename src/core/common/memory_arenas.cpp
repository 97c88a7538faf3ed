/*
 * Passes a fixed arena limit to mallopt, and does nothing where M_ARENA_MAX is undefined.
 */
#include "common/memory_arenas.h"

#include <cstddef>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace talvo {

namespace {

constexpr int kArenas = 4;

}  // namespace

void keepAllocatorArenasFew() {
#if defined(M_ARENA_MAX)
    mallopt(M_ARENA_MAX, kArenas);
#endif
}

}  // namespace talvo
