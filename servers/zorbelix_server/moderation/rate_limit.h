// RATE_LIMIT: a token bucket that allows `perWindow` events in any window of `windowMs`, refilled
// continuously; used for a user's chat lines and moves.
#pragma once
#include <cstdint>

class RATE_LIMIT {
 public:
  RATE_LIMIT() = default;
  RATE_LIMIT(int32_t perWindow, int64_t windowMs) : capacity_(perWindow), windowMs_(windowMs), tokens_(perWindow) {}

  // Takes one token at time `nowMs` (milliseconds, never going back); false when none is left.
  bool Take(int64_t nowMs) {
    if (capacity_ <= 0) return true;
    if (last_ >= 0 && nowMs > last_) {
      tokens_ += static_cast<double>(nowMs - last_) * capacity_ / static_cast<double>(windowMs_);
      if (tokens_ > capacity_) tokens_ = capacity_;
    }
    last_ = nowMs;
    if (tokens_ < 1.0) return false;
    tokens_ -= 1.0;
    return true;
  }

 private:
  int32_t capacity_ = 0;
  int64_t windowMs_ = 1;
  double tokens_ = 0;
  int64_t last_ = -1;
};
