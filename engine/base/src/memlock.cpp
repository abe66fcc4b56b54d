// The waiting side of the memory record's lock.
#include "engine/base/src/memlock.h"

#include <thread>

namespace {
// Tries between yields: the record is held only for a few table updates.
constexpr int kSpins = 64;
}  // namespace

void MEMLOCK_LockContended(BL_MEMLOCK* lock) {
  for (;;) {
    for (int spin = 0; spin < kSpins; ++spin) {
      uint32_t expected = 0;
      if (lock->state.load(std::memory_order_relaxed) == 0 &&
          lock->state.compare_exchange_weak(expected, 1, std::memory_order_acquire, std::memory_order_relaxed)) {
        return;
      }
    }
    // The holder may have lost its time slice; give it the core instead of spinning on.
    std::this_thread::yield();
  }
}
