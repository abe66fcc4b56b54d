// Lock of a memory record: one atomic word. Taking a free lock costs one compare-exchange and
// releasing it one exchange, with no call into the host; a thread that finds it held spins briefly
// and then sleeps on the word until the holder wakes it. Not recursive: nothing may allocate or
// release through the same record while holding it.
#pragma once
#include <atomic>
#include <cstdint>

struct BL_MEMLOCK {
  std::atomic<uint32_t> state{0};  // 0 = free, 1 = held, 2 = held and a thread may be sleeping on it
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

// Releases the lock, waking one sleeping thread if there may be one.
inline void MEMLOCK_Unlock(BL_MEMLOCK* lock) {
  if (lock->state.exchange(0, std::memory_order_release) == 2) lock->state.notify_one();
}
