// The classic linear congruential generator of the C run-time, giving 0..32767.
#include "engine/platform/plat_random.h"

#include <atomic>

static std::atomic<uint32_t> g_randomState{1};

void PLAT_SeedRandom(uint32_t seed) { g_randomState.store(seed); }

int PLAT_Random() {
  uint32_t state = g_randomState.load();
  uint32_t next;
  do {
    next = state * 214013u + 2531011u;
  } while (!g_randomState.compare_exchange_weak(state, next));
  return static_cast<int>((next >> 16) & 0x7FFF);
}
