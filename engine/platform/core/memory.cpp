// Large blocks of the C run-time allocator.
#include "engine/platform/plat_memory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

bool PLAT_ReturnLargeBlocks(size_t bytes) {
#if defined(__GLIBC__)
  // Setting the limit by hand also ends the allocator's own raising of it.
  return mallopt(M_MMAP_THRESHOLD, static_cast<int>(bytes)) == 1;
#else
  (void)bytes;
  return false;
#endif
}

bool PLAT_KeepHeapSlack(size_t bytes) {
#if defined(__GLIBC__)
  return mallopt(M_TOP_PAD, static_cast<int>(bytes)) == 1 && mallopt(M_TRIM_THRESHOLD, static_cast<int>(2 * bytes)) == 1;
#else
  (void)bytes;
  return false;
#endif
}
