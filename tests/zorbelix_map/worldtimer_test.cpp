// World timer: time at real and other speeds, pauses, the random table and its ranges.
#include <gtest/gtest.h>

#include "zorbelix_client/client/src/map/worldtimer.h"

namespace {

uint32_t g_ticks = 0;
uint32_t FixedTicks() { return g_ticks; }
// Advances by one millisecond at every reading.
uint32_t RunningTicks() { return g_ticks++; }

TEST(WorldTimer, TimeFollowsTheClockFromTheStart) {
  g_ticks = 50000;
  WORLD_TIMER timer(&FixedTicks);
  timer.Start();
  EXPECT_EQ(timer.Now(), 0u);
  g_ticks += 40;
  EXPECT_EQ(timer.Now(), 0u);  // only an update moves the time
  timer.Update();
  EXPECT_EQ(timer.Now(), 40u);
  timer.SetSpeed(0.5f);
  g_ticks += 40;
  timer.Update();
  EXPECT_EQ(timer.Now(), 60u);
  timer.SetSpeed(2.0f);
  g_ticks += 10;  // 30 ms behind real time
  timer.Update();
  EXPECT_EQ(timer.Now(), 120u);
}

TEST(WorldTimer, PauseStopsTheTimeWithoutCorrectingIt) {
  g_ticks = 1;
  WORLD_TIMER timer(&FixedTicks);
  timer.Start();
  timer.Resume();  // not paused: nothing to end
  EXPECT_EQ(timer.PausedTime(), 0u);
  g_ticks += 10;
  timer.Pause();
  EXPECT_FALSE(timer.Running());
  g_ticks += 500;
  timer.Update();
  EXPECT_EQ(timer.Now(), 0u);
  timer.Pause();  // a second pause keeps the first pause tick
  g_ticks += 5;
  timer.Resume();
  EXPECT_TRUE(timer.Running());
  EXPECT_EQ(timer.PausedTime(), 505u);
  timer.Update();
  EXPECT_EQ(timer.Now(), 515u);
}

TEST(WorldTimer, RandomDrawsMixTheTable) {
  g_ticks = 777;
  WORLD_TIMER timer(&FixedTicks);
  timer.Start();
  const int32_t first = timer.Random();
  const int32_t second = timer.Random();
  EXPECT_NE(first, second);
  EXPECT_GE(first, 0);
  EXPECT_GE(second, 0);
  EXPECT_EQ(timer.Position(), 2);
}

TEST(WorldTimer, PositionWrapsAfter256DrawsAndEntry256IsOnlyAPartner) {
  g_ticks = 99;
  WORLD_TIMER timer(&FixedTicks);
  timer.Start();
  const int32_t last = timer.TableEntry(256);
  for (int i = 0; i < 255; ++i) timer.Random();
  EXPECT_EQ(timer.Position(), 255);
  const int32_t at255 = timer.TableEntry(255);
  const int32_t at0 = timer.TableEntry(0);
  // the draw at 255 adds entry 256 to entry 255 and returns entry 0
  EXPECT_EQ(timer.Random(), at0 & 0x7FFFFFFF);
  EXPECT_EQ(timer.Position(), 0);
  EXPECT_EQ(timer.TableEntry(255), static_cast<int32_t>(static_cast<uint32_t>(at255) + static_cast<uint32_t>(last)));
  EXPECT_EQ(timer.TableEntry(256), last);
}

TEST(WorldTimer, RandomInRange) {
  g_ticks = 3;
  WORLD_TIMER timer(&FixedTicks);
  timer.Start();
  for (int i = 0; i < 300; ++i) {
    EXPECT_EQ(timer.RandomRange(5, 5), 5);
    const int32_t value = timer.RandomRange(-3, 3);
    EXPECT_GE(value, -3);
    EXPECT_LE(value, 3);
  }
  EXPECT_EQ(timer.RandomRange(5, 4), 0);
  EXPECT_EQ(timer.RandomRange(5, 1), -3);
}

TEST(WorldTimer, WaitsOnTheSystemClock) {
  g_ticks = 0;
  WORLD_TIMER timer(&RunningTicks);
  timer.WaitMilliseconds(20);
  EXPECT_GE(g_ticks, 21u);
  const uint32_t before = g_ticks;
  timer.WaitSeconds(1);
  EXPECT_GE(g_ticks - before, 1001u);
}

}  // namespace
