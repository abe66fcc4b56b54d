// A timer on the 32-bit millisecond tick count that copes with the counter's wrap-around.
#pragma once
#include <cstdint>

class TICKTIMER {
 public:
  virtual ~TICKTIMER() = default;
  // Starts the timer now for `duration` milliseconds.
  virtual void Start(uint32_t duration);
  // 1 when the duration has passed at the current tick, else 0.
  virtual int32_t Expired();
  // 1 when the duration has passed at tick `now`, else 0; correct across the 32-bit wrap.
  virtual int32_t ExpiredAt(uint32_t now) const;
  // Starts the timer as if the tick count were `now` (for callers that hold a tick already).
  void StartAt(uint32_t now, uint32_t duration);

  uint32_t startTick = 0;
  uint32_t endTick = 0;
  uint32_t duration = 0;
};
