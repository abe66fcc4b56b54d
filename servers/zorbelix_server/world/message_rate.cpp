// Messages per second.
#include "servers/zorbelix_server/world/message_rate.h"

// kSeconds + 1 slots are keyed by whole seconds, and a slot still holding an older second is reset
// before counting.
void MESSAGE_RATE::Count(int64_t nowMs) {
  const int64_t second = nowMs / 1000;
  const size_t slot = static_cast<size_t>(second % (kSeconds + 1));
  if (second_[slot] != second) {
    second_[slot] = second;
    count_[slot] = 0;
  }
  ++count_[slot];
}

double MESSAGE_RATE::PerSecond(int64_t nowMs) const {
  const int64_t current = nowMs / 1000;
  int64_t total = 0;
  for (size_t slot = 0; slot < second_.size(); ++slot) {
    // Only finished seconds within the last kSeconds are counted, never the current partial one,
    // and the sum is divided by kSeconds.
    if (count_[slot] > 0 && second_[slot] < current && second_[slot] >= current - kSeconds) total += count_[slot];
  }
  return static_cast<double>(total) / kSeconds;
}
