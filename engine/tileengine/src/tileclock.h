// TILECLOCK: the time and random source that drives tile animation. The chat client's world timer
// implements it; tests hand in a clock of their own.
#pragma once
#include <cstdint>

class TILECLOCK {
 public:
  virtual ~TILECLOCK() = default;
  // Milliseconds of the clock as of its last update.
  virtual uint32_t Now() const = 0;
  // A random value 0..2^31-1.
  virtual int32_t Random() = 0;
};
