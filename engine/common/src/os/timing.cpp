// Sleeping, ticks and random numbers over the platform layer.
#include "engine/common/src/os/timing.h"

#include <cmath>

#include "engine/platform/plat_random.h"
#include "engine/platform/plat_thread.h"

void TIMING_Sleep(uint32_t ms) {
  if (ms != 0) PLAT_Sleep(ms);
}

void TIMING_Yield() { PLAT_Sleep(0); }

uint32_t TIMING_Ticks() { return PLAT_TickCount(); }

void TIMING_Seed(uint32_t seed) { PLAT_SeedRandom(seed != 0 ? seed : PLAT_TickCount()); }

int32_t TIMING_Random() { return PLAT_Random(); }

int32_t TIMING_RandomRange(int32_t maximum, int32_t minimum) {
  double r = PLAT_Random() / 32767.0;
  // In double, so that the width of a range wider than 32 bits neither overflows nor the result
  // leaves the int32_t range before it is clamped.
  double value = std::trunc((static_cast<double>(maximum) - static_cast<double>(minimum)) * r + minimum);
  if (value < minimum) value = minimum;
  if (value > maximum) value = maximum;
  return static_cast<int32_t>(value);
}
