#include <gtest/gtest.h>

#include "engine/common/src/os/ticktimer.h"
#include "engine/common/src/os/timing.h"

namespace {

TEST(TickTimer, ExpiresAfterItsDurationAcrossTheCounterWrap) {
  struct Case {
    uint32_t start, duration, now;
    int32_t expired;
  } cases[] = {
      {1000, 100, 1000, 0},
      {1000, 100, 1099, 0},
      {1000, 100, 1100, 1},
      {1000, 100, 999, 1},                // the counter wrapped past zero since the start
      {0xFFFFFFFFu - 49, 100, 0xFFFFFFFFu, 0},  // 50 ms before the wrap: not yet
      {0xFFFFFFFFu - 49, 100, 10, 0},           // after the wrap but before the end
      {0xFFFFFFFFu - 49, 100, 50, 1},           // 100 ms after the start
      {0xFFFFFFFFu - 49, 100, 0x80000000u, 1},  // long after
  };
  for (const auto& c : cases) {
    TICKTIMER timer;
    timer.StartAt(c.start, c.duration);
    EXPECT_EQ(timer.ExpiredAt(c.now), c.expired) << c.start << " + " << c.duration << " at " << c.now;
  }
}

TEST(TickTimer, RunsOnTheRealTickCount) {
  TICKTIMER timer;
  const uint32_t start = TIMING_Ticks();
  timer.Start(40);
  const int32_t early = timer.Expired();
  if (TIMING_Ticks() - start < 40) {
    EXPECT_EQ(early, 0);  // unless a loaded machine stalled past the timer
  }
  TIMING_Sleep(60);
  EXPECT_EQ(timer.Expired(), 1);
}

TEST(Timing, RandomRangeCoversBothEndsOnlyAsTheFormulaSays) {
  TIMING_Seed(7);
  bool sawMin = false, sawMax = false;
  for (int i = 0; i < 200000; ++i) {
    int32_t value = TIMING_RandomRange(10, 1);
    ASSERT_GE(value, 1);
    ASSERT_LE(value, 10);
    sawMin |= value == 1;
    sawMax |= value == 10;
  }
  EXPECT_TRUE(sawMin);
  // 10 needs rand() == 32767 exactly; the classic generator reaches it within this many draws.
  EXPECT_TRUE(sawMax);
  EXPECT_EQ(TIMING_RandomRange(5, 5), 5);
}

TEST(Timing, AFixedSeedRepeatsItsSequence) {
  TIMING_Seed(99);
  int32_t first = TIMING_Random();
  TIMING_Seed(99);
  EXPECT_EQ(TIMING_Random(), first);
}

TEST(Timing, RandomRangeSpansTheWholeInt32Range) {
  // The width of this range does not fit in 32 bits; the values must still spread over it.
  TIMING_Seed(11);
  bool sawNegative = false, sawPositive = false;
  for (int i = 0; i < 200; ++i) {
    int32_t value = TIMING_RandomRange(INT32_MAX, INT32_MIN);
    sawNegative |= value < -1000000;
    sawPositive |= value > 1000000;
  }
  EXPECT_TRUE(sawNegative);
  EXPECT_TRUE(sawPositive);
  EXPECT_EQ(TIMING_RandomRange(INT32_MIN, INT32_MIN), INT32_MIN);
}

}  // namespace
