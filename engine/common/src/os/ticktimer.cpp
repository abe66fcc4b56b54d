// Tick timer with wrap-around handling.
#include "engine/common/src/os/ticktimer.h"

#include "engine/common/src/os/timing.h"

void TICKTIMER::StartAt(uint32_t now, uint32_t length) {
  startTick = now;
  duration = length;
  // The end wraps modulo 2^32: start 0xFFFFFF00 with length 0x200 gives end 0x100, below the
  // start.
  endTick = now + length;
}

void TICKTIMER::Start(uint32_t length) { StartAt(TIMING_Ticks(), length); }

int32_t TICKTIMER::Expired() { return ExpiredAt(TIMING_Ticks()); }

int32_t TICKTIMER::ExpiredAt(uint32_t now) const {
  if (endTick < startTick) return (now < startTick && now >= endTick) ? 1 : 0;  // the end wrapped
  // With start 1000 and end 1500, tick 1600 gives 1 and tick 1200 gives 0.
  return (now >= endTick || now < startTick) ? 1 : 0;                           // the counter wrapped
}
