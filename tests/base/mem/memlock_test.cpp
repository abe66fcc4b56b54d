// The memory record's lock: mutual exclusion under contention, with more threads than cores so
// that holders lose their time slice while others wait for them.
#include "engine/base/src/memlock.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

TEST(MemLock, CountsUnderContentionAreExact) {
  BL_MEMLOCK lock;
  uint64_t counter = 0;  // plain on purpose: only the lock keeps the increments apart
  constexpr int kThreads = 6, kRounds = 20000;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&] {
      for (int round = 0; round < kRounds; ++round) {
        MEMLOCK_Lock(&lock);
        const uint64_t seen = counter;
        if (round % 1000 == 0) std::this_thread::yield();  // holders get preempted while others wait
        counter = seen + 1;
        MEMLOCK_Unlock(&lock);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(uint64_t{kThreads} * kRounds, counter);
  EXPECT_EQ(0u, lock.state.load());
}

}  // namespace
