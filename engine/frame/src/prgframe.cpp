// The program-frame base and its frame-rate limiter.
#include "engine/frame/src/prgframe.h"

#include "engine/common/src/os/timing.h"
#include "engine/frame/src/framestats.h"

namespace {
// This starting sum is averaged in with measured frames. A first frame of 10 ms gives frameTime 50
// and count 1, so the average is 50.
constexpr uint32_t kStartFrameTime = 40;
// This value caps the sleep when the frame took no measurable tick, since no average is computed
// then.
constexpr uint32_t kAverageWithoutTicks = 50;
}  // namespace

PRGFRAME_BASE::PRGFRAME_BASE() { PRGFRAME_BASE::ResetTiming(); }

PRGFRAME_BASE::~PRGFRAME_BASE() { PRGFRAME_BASE::Release(); }

int16_t PRGFRAME_BASE::ResetTiming() {
  frameTimer.Start(0);
  frameFlags.Clear();
  frameTime = kStartFrameTime;
  frameCount = 0;
  return 0;
}

void PRGFRAME_BASE::FrameStart() {
  frameStart = TIMING_Ticks();
  workStart = FRAMESTATS_On() ? FRAMESTATS_Clock() : 0;
}

uint32_t PRGFRAME_BASE::FrameWaitTime(uint32_t now, uint16_t fps) {
  uint32_t elapsed = now - frameStart;
  uint32_t average = kAverageWithoutTicks;
  if (elapsed != 0) {
    frameTime += elapsed;
    frameCount += 1;
    average = frameTime / frameCount;
  }
  // Computed wide: a frame longer than 32.7 s must not wrap round into a long sleep.
  int64_t remaining = static_cast<int64_t>(1000 / (fps ? fps : 1)) - static_cast<int64_t>(elapsed);
  if (remaining <= 0) return 0;
  return static_cast<uint32_t>(remaining) < average ? static_cast<uint32_t>(remaining) : average;
}

void PRGFRAME_BASE::FrameWait(uint16_t fps) {
  // workStart is cleared after recording, so a second FrameWait without a new FrameStart records
  // nothing.
  if (workStart != 0) {
    FRAMESTATS_Record(workStart);
    workStart = 0;
  }
  uint32_t sleep = FrameWaitTime(TIMING_Ticks(), fps);
  if (sleep > 0) TIMING_Sleep(sleep);
}
