/*
 * Tests the platform layer's threads, recursive mutexes, millisecond tick count and seeded random
 * numbers. Threads report to the test through a parameter struct of atomics. The test polls their
 * ran flag with WaitFor instead of joining, so each thread gets about two seconds before its
 * results are read. The priority test reads the thread's nice value from /proc, which ties it to
 * Linux.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "engine/platform/plat_random.h"
#include "engine/platform/plat_thread.h"

namespace {

struct Shared {
  PLAT_Mutex* mutex;
  // result starts at -1, a value the lock call is not expected to return, so a thread that never
  // ran stays visible.
  std::atomic<int> result{-1};
  std::atomic<bool> ran{false};
};

uint32_t TryLockFromOtherThread(void* param) {
  auto* shared = static_cast<Shared*>(param);
  // With a wait of 0 the call returns at once: 1 when the lock is taken, 0 when another thread
  // holds it.
  shared->result = PLAT_MutexLock(shared->mutex, 0);
  // The lock is released only when it was taken, so the mutex is free again for the destroy at the
  // end.
  if (shared->result == 1) PLAT_MutexUnlock(shared->mutex);
  shared->ran = true;
  return 0;
}

void WaitFor(const std::atomic<bool>& flag) {
  // WaitFor polls 2000 times at 1 ms and then returns even if the flag is still false. The
  // following checks then fail instead of the test hanging.
  for (int i = 0; i < 2000 && !flag; ++i) PLAT_Sleep(1);
}

TEST(PlatformMutex, IsRecursiveForTheOwnerAndExclusiveForOthers) {
  Shared shared;
  // Created owned means lock level 1, and the lock below makes level 2. That is why two unlocks
  // succeed and a third returns -1.
  shared.mutex = PLAT_MutexCreate(1);  // created owned
  ASSERT_NE(shared.mutex, nullptr);
  EXPECT_EQ(PLAT_MutexLock(shared.mutex, 1), 1);  // second level for the owner

  PLAT_Thread* thread = PLAT_ThreadCreate(TryLockFromOtherThread, &shared, 0);
  ASSERT_NE(thread, nullptr);
  WaitFor(shared.ran);
  EXPECT_EQ(shared.result, 0);
  PLAT_ThreadRelease(thread);

  EXPECT_EQ(PLAT_MutexUnlock(shared.mutex), 0);
  EXPECT_EQ(PLAT_MutexUnlock(shared.mutex), 0);
  EXPECT_EQ(PLAT_MutexUnlock(shared.mutex), -1);  // not held any more

  shared.ran = false;
  thread = PLAT_ThreadCreate(TryLockFromOtherThread, &shared, 0);
  WaitFor(shared.ran);
  EXPECT_EQ(shared.result, 1);
  PLAT_ThreadRelease(thread);
  PLAT_MutexDestroy(shared.mutex);
}

uint32_t MarkRan(void* param) {
  static_cast<std::atomic<bool>*>(param)->store(true);
  PLAT_ThreadExit(7);
}

TEST(PlatformThread, SuspendedThreadRunsOnlyAfterResume) {
  std::atomic<bool> ran{false};
  // The last argument 1 creates the thread suspended. The 20 ms sleep gives it time to run if it
  // wrongly started.
  PLAT_Thread* thread = PLAT_ThreadCreate(MarkRan, &ran, 1);
  ASSERT_NE(thread, nullptr);
  EXPECT_NE(PLAT_ThreadIdOf(thread), 0u);
  EXPECT_NE(PLAT_ThreadIdOf(thread), PLAT_CurrentThreadId());
  PLAT_Sleep(20);
  EXPECT_FALSE(ran);
  EXPECT_EQ(PLAT_ThreadResume(thread), 0);
  // A second resume returns -1 because the thread is no longer suspended.
  EXPECT_EQ(PLAT_ThreadResume(thread), -1);
  WaitFor(ran);
  EXPECT_TRUE(ran);
  PLAT_ThreadRelease(thread);
}

// The nice value of the calling thread as the kernel reports it (field 19 of its stat line), or
// -100.
int CurrentThreadNice() {
  std::ifstream in("/proc/thread-self/stat");
  const std::string line((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The command name in parentheses may contain spaces, so fields are split only after the last
  // ')'.
  const size_t close = line.rfind(')');
  if (close == std::string::npos) return -100;
  // close + 2 skips ") ", so the first field read is field 3 and the count starts there.
  std::istringstream fields(line.substr(close + 2));
  std::string field;
  for (int number = 3; fields >> field; ++number) {
    if (number == 19) return std::stoi(field);
  }
  return -100;
}

struct Lowered {
  // Both start at values the real results cannot take, so a thread that never reported fails the
  // checks.
  std::atomic<int> result{99};
  std::atomic<int> nice{-100};
  std::atomic<bool> ran{false};
};

uint32_t LowerAndReport(void* param) {
  auto* lowered = static_cast<Lowered*>(param);
  lowered->result = PLAT_ThreadLowerPriority();
  lowered->nice = CurrentThreadNice();
  lowered->ran = true;
  return 0;
}

TEST(PlatformThread, LoweredThreadTakesTheWeakestPriorityAndLeavesTheOthers) {
  constexpr int kWeakest = 19;
  const int before = CurrentThreadNice();
  // A thread already at the weakest nice value would make the lowering impossible to observe.
  ASSERT_LT(before, kWeakest);
  Lowered lowered;
  PLAT_Thread* thread = PLAT_ThreadCreate(LowerAndReport, &lowered, 0);
  ASSERT_NE(thread, nullptr);
  WaitFor(lowered.ran);
  PLAT_ThreadRelease(thread);
  ASSERT_TRUE(lowered.ran);
  EXPECT_EQ(lowered.result, 0);
  EXPECT_EQ(lowered.nice, kWeakest);
  // Only the thread that asked is lowered, not the program.
  EXPECT_EQ(CurrentThreadNice(), before);
}

TEST(PlatformTime, TickCountAdvancesWithSleep) {
  uint32_t start = PLAT_TickCount();
  PLAT_Sleep(30);
  // The unsigned subtraction gives the right difference even if the tick count wraps between the
  // two reads.
  uint32_t elapsed = PLAT_TickCount() - start;
  // The check allows 29 rather than 30 to absorb one millisecond of tick rounding.
  EXPECT_GE(elapsed, 29u);
}

TEST(PlatformRandom, ClassicGeneratorSequenceAndRange) {
  PLAT_SeedRandom(1);
  // These values are fixed for seed 1, so reseeding must reproduce them exactly.
  const int expected[] = {41, 18467, 6334, 26500, 19169};
  for (int value : expected) EXPECT_EQ(PLAT_Random(), value);
  PLAT_SeedRandom(12345);
  for (int i = 0; i < 10000; ++i) {
    int value = PLAT_Random();
    ASSERT_GE(value, 0);
    ASSERT_LE(value, 32767);
  }
}

}  // namespace
