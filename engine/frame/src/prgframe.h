// PRGFRAME_BASE: the base of every object that runs a screen loop on the main thread. It carries the
// construction flag creators test, the frame's redraw flags and the frame-rate limiter.
#pragma once
#include <cstdint>

#include "engine/common/src/list/bitflags.h"
#include "engine/common/src/os/ticktimer.h"

// The frame rate of every screen loop.
constexpr uint16_t PRGFRAME_FPS = 40;

class PRGFRAME_BASE {
 public:
  // Construction flag 0, then ResetTiming.
  PRGFRAME_BASE();
  PRGFRAME_BASE(const PRGFRAME_BASE&) = delete;
  PRGFRAME_BASE& operator=(const PRGFRAME_BASE&) = delete;
  // Runs the base Release.
  virtual ~PRGFRAME_BASE();

  // Slot 0: starts the frame timer with duration 0, clears the frame flags, accumulated frame time
  // 40, frame count 0; 0.
  virtual int16_t ResetTiming();
  // Slots 1 to 6: release, run the loop, update (draw what the flags ask for), redraw everything,
  // one step of the frame's logic, and an unused slot; the base versions do nothing.
  virtual void Release() {}
  virtual int16_t Run() { return 0; }
  virtual int16_t Update() { return 0; }
  virtual int16_t Redraw() { return 0; }
  virtual int16_t Step() { return 0; }
  virtual void Unused() {}
  // Slot 7: frame start = the current tick count (and the statistics clock when frame statistics
  // are recorded).
  virtual void FrameStart();
  // Slot 8: the frame-rate limiter: sleeps for the rest of the frame's share (1000 / fps ms), but
  // never longer than the average frame time so far. `fps` must be above 0. With frame statistics
  // on it first records the pass's work time, once per frame start.
  virtual void FrameWait(uint16_t fps);
  // The limiter's arithmetic at tick `now`: updates the sums and returns the milliseconds to sleep.
  uint32_t FrameWaitTime(uint32_t now, uint16_t fps);

  uint8_t constructed = 0;     // set to 1 by a derived constructor that fully succeeded
  TICKTIMER frameTimer;
  uint32_t frameStart = 0;     // tick count at frame start
  uint32_t frameTime = 0;      // accumulated frame time in ms
  uint32_t frameCount = 0;     // measured frames
  VBITFLAGS frameFlags;        // redraw requests of the derived frame
  uint64_t workStart = 0;      // statistics clock at frame start while frame statistics are on, else 0
};
