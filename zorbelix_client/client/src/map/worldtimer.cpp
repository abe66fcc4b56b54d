// The world timer.
#include "zorbelix_client/client/src/map/worldtimer.h"

#include "engine/common/src/os/timing.h"

WORLD_TIMER WorldTimer;

// A null clock falls back to TIMING_Ticks.
WORLD_TIMER::WORLD_TIMER(WORLD_TIMER_CLOCK clock) : clock_(clock ? clock : &TIMING_Ticks) {}

void WORLD_TIMER::Start() {
  now_ = 0;
  startTick_ = clock_();
  pauseTick_ = 0;
  running_ = 1;
  speed_ = 1.0f;
  position_ = 0;
  TIMING_Seed(startTick_);
  for (int32_t& entry : table_) entry = TIMING_Random();
  Update();
}

void WORLD_TIMER::Update() {
  if (!running_) return;
  // Because the subtraction is unsigned, the elapsed time stays right across a wraparound of the
  // tick counter.
  const uint32_t elapsed = clock_() - startTick_;
  if (speed_ == 1.0f) {
    now_ = elapsed;
  } else {
    // For example, with now_ 1000, 1100 ms elapsed and speed 0.5, now_ becomes 1050.
    now_ += static_cast<uint32_t>(static_cast<float>(static_cast<int32_t>(elapsed - now_)) * speed_);
  }
  table_[position_] = TIMING_Random();
}

int32_t WORLD_TIMER::Random() {
  // Adding as unsigned values lets the sum wrap instead of overflowing a signed integer.
  table_[position_] = static_cast<int32_t>(static_cast<uint32_t>(table_[position_]) +
                                           static_cast<uint32_t>(table_[position_ + 1]));
  // The uint8_t index wraps from 255 to 0, so position_ + 1 reaches at most 256, the last of the
  // 257 entries.
  ++position_;
  return table_[position_] & 0x7FFFFFFF;
}

int32_t WORLD_TIMER::RandomRange(int32_t lowest, int32_t highest) {
  // The span is 64-bit so that the full int32 range (2^32) does not overflow. For example, (5, 3)
  // gives -1, which is returned as it is.
  const int64_t span = int64_t{highest} + 1 - lowest;
  if (span <= 0) return static_cast<int32_t>(span);
  return static_cast<int32_t>(lowest + Random() % span);
}

void WORLD_TIMER::Pause() {
  if (pauseTick_ != 0 || !running_) return;
  pauseTick_ = clock_();
  // A pauseTick_ of 0 means not paused, so a clock reading of 0 is stored as 1.
  if (pauseTick_ == 0) pauseTick_ = 1;
  running_ = 0;
}

void WORLD_TIMER::Resume() {
  if (pauseTick_ == 0) return;
  pausedTotal_ += clock_() - pauseTick_;
  pauseTick_ = 0;
  running_ = 1;
}

void WORLD_TIMER::WaitMilliseconds(uint32_t ms) const {
  const uint32_t start = clock_();
  while (clock_() - start < ms) {
  }
}

void WORLD_TIMER::WaitSeconds(uint32_t seconds) const { WaitMilliseconds(seconds * 1000u); }
