// MESSAGE_RATE: how many messages arrived per second over the last ten whole seconds, counted in
// one slot per second so that counting costs nothing.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

class MESSAGE_RATE {
 public:
  static constexpr int kSeconds = 10;

  // One message arrived at `nowMs` (a steady clock that never goes back).
  void Count(int64_t nowMs);
  // Messages per second over the ten whole seconds before the one that holds `nowMs`.
  double PerSecond(int64_t nowMs) const;

 private:
  std::array<int64_t, kSeconds + 1> second_{};  // which second each slot counts, -1 none
  std::array<int64_t, kSeconds + 1> count_{};
};
