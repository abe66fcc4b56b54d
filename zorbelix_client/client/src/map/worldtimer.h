// WORLD_TIMER: the chat world's millisecond clock. It is advanced once per frame, can run slower or
// faster than real time, can be paused, and carries a cheap random generator (a table of 257 values
// mixed by addition) for the animations. One global instance, main thread only.
#pragma once
#include <cstdint>

#include "engine/tileengine/src/tileclock.h"

// The system millisecond clock the timer reads.
using WORLD_TIMER_CLOCK = uint32_t (*)();

class WORLD_TIMER : public TILECLOCK {
 public:
  static constexpr int kTableSize = 257;

  // Reads `clock` as the system milliseconds (the tick count by default).
  explicit WORLD_TIMER(WORLD_TIMER_CLOCK clock = nullptr);

  // Restarts at 0: start tick now, running, speed 1.0; seeds the C run-time random generator with
  // the system milliseconds and fills the table from it; then updates once.
  void Start();
  // Unless paused: the current time becomes the milliseconds since the start (at speed 1.0) or
  // advances by the missing milliseconds times the speed; then refreshes the table entry at the
  // current position with a fresh run-time random value.
  void Update();
  // The current time of the last update.
  uint32_t Now() const override { return now_; }
  // Adds the next table entry to the current one, moves on (255 wraps to 0) and returns the entry
  // reached with its top bit cleared (0..2^31-1).
  int32_t Random() override;
  // lowest + Random() % (highest + 1 - lowest) for a positive span, else the span itself.
  int32_t RandomRange(int32_t lowest, int32_t highest);
  // Stops the time until Resume; the current time is not corrected for the pause afterwards.
  void Pause();
  // Ends a pause and adds its length to the accumulated pause time.
  void Resume();
  // Busy-waits until `ms` milliseconds of the system clock have passed.
  void WaitMilliseconds(uint32_t ms) const;
  // Busy-waits until `seconds` seconds of the system clock have passed.
  void WaitSeconds(uint32_t seconds) const;

  // Speed against real time (1.0 = real time).
  void SetSpeed(float speed) { speed_ = speed; }
  bool Running() const { return running_ != 0; }
  uint32_t PausedTime() const { return pausedTotal_; }
  uint8_t Position() const { return position_; }
  int32_t TableEntry(int index) const { return table_[index]; }

 private:
  WORLD_TIMER_CLOCK clock_;
  uint32_t now_ = 0;
  uint32_t startTick_ = 0;
  uint32_t pauseTick_ = 0;
  uint32_t running_ = 0;
  float speed_ = 1.0f;
  uint32_t pausedTotal_ = 0;
  int32_t table_[kTableSize] = {};
  uint8_t position_ = 0;
};

// The chat client's world timer.
extern WORLD_TIMER WorldTimer;
