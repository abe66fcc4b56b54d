// The allocation hooks before the memory manager starts, while it runs and after its release.
// GoogleTest's own main is used, so the manager is not running when a test begins. Between BL_Start
// and BL_End the test calls no test-framework code, so none of the framework's blocks land in the
// record that BL_End releases.
#include <gtest/gtest.h>

#include <cstdint>
#include <new>

#include "engine/base/src/blerror.h"
#include "engine/base/src/mem.h"

namespace {

int g_messages = 0;
void CountMessage(const char*) { ++g_messages; }

constexpr std::align_val_t kWide{64};

// Calls the hooks directly: a new-expression paired with its delete may be left out by the compiler.
int* NewInt(int value) { return new (::operator new(sizeof(int))) int(value); }

BL_MEMSTATS Stats() {
  BL_MEMSTATS stats;
  BL_GetMemStats(&stats);
  return stats;
}

}  // namespace

TEST(MemHooksLifecycle, BlocksOutsideTheRunningManagerAreForeignAndReleasedBlocksAreIgnored) {
  g_messages = 0;
  BLERR_SetCallback(&CountMessage);
  BLERR_SetOutputs(BLERR_OUT_CALLBACK);

  int* early = NewInt(1);  // before the start: foreign
  void* earlyWide = ::operator new(100, kWide);
  const bool wideAligned = reinterpret_cast<uintptr_t>(earlyWide) % 64 == 0;
  BL_SetMemMode(BL_MEMMODE_TRACKING);
  const int16_t started = BL_Start(64);
  int* tracked = NewInt(2);
  const BL_MEMSTATS withTracked = Stats();
  ::operator delete(early);
  ::operator delete(earlyWide, kWide);
  const BL_MEMSTATS afterForeign = Stats();
  int* heldAtRelease = NewInt(3);
  const int16_t ended = BL_End();
  ::operator delete(heldAtRelease);  // already freed by the release: must be left alone
  ::operator delete(tracked);
  int* late = NewInt(4);  // after the release: foreign again
  const int lateValue = *late;
  ::operator delete(late);

  BLERR_SetOutputs(BLERR_OUT_CONSOLE);
  BLERR_SetCallback(nullptr);
  EXPECT_EQ(started, 0);
  EXPECT_EQ(ended, 0);
  EXPECT_EQ(withTracked.blocksHeld, 1u);
  EXPECT_EQ(withTracked.getCount, 1u);
  EXPECT_EQ(afterForeign.blocksHeld, 1u);
  EXPECT_EQ(afterForeign.freeCount, 0u);
  EXPECT_EQ(lateValue, 4);
  EXPECT_EQ(g_messages, 0);
  EXPECT_TRUE(wideAligned);
}
