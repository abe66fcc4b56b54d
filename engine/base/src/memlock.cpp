// The waiting side of the memory record's lock.
#include "engine/base/src/memlock.h"

namespace {
// Tries before sleeping: the record is held only for a few table updates.
constexpr int kSpins = 64;
}  // namespace

void MEMLOCK_LockContended(BL_MEMLOCK* lock) {
  for (int spin = 0; spin < kSpins; ++spin) {
    uint32_t expected = 0;
    if (lock->state.load(std::memory_order_relaxed) == 0 &&
        lock->state.compare_exchange_weak(expected, 1, std::memory_order_acquire, std::memory_order_relaxed)) {
      return;
    }
  }
  // Marking the lock 2 tells the holder to wake a sleeper; whoever takes it this way keeps it 2,
  // since other threads may still sleep on it.
  while (lock->state.exchange(2, std::memory_order_acquire) != 0) lock->state.wait(2, std::memory_order_relaxed);
}
