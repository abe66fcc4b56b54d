// Lock of a memory record: one atomic word. Taking a free lock costs one compare-exchange and
// releasing it one plain store, with no call into the host. A thread that finds it held spins
// briefly and then yields its time slice between tries: the record is held only for a few table
// updates (never across the C run-time allocator or a report), so no thread sleeps on it. Not
// recursive: nothing may allocate or release through the same record while holding it.
#pragma once
#include <atomic>
#include <cstdint>

struct BL_MEMLOCK {
  std::atomic<uint32_t> state{0};  // 0 = free, 1 = held
};

// Waits for a held lock and takes it.
void MEMLOCK_LockContended(BL_MEMLOCK* lock);

// Takes the lock.
inline void MEMLOCK_Lock(BL_MEMLOCK* lock) {
  uint32_t expected = 0;
  if (!lock->state.compare_exchange_strong(expected, 1, std::memory_order_acquire, std::memory_order_relaxed)) {
    MEMLOCK_LockContended(lock);
  }
}

// Releases the lock.
inline void MEMLOCK_Unlock(BL_MEMLOCK* lock) { lock->state.store(0, std::memory_order_release); }
