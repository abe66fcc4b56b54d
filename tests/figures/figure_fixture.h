// Helpers of the figure tests: a world clock with a settable time and scripted random values, the
// demo world's loader, and pictures compared with the committed references in tests/figures/reference
// (ENGINE_UPDATE_REFERENCES set writes them instead).
#pragma once
#include <cstdint>
#include <deque>
#include <string>

#include "engine/gfx/src/obj/gfxobj16.h"
#include "engine/tileengine/src/tileclock.h"

class FakeWorldClock : public TILECLOCK {
 public:
  uint32_t Now() const override { return now; }
  // The scripted values first, then `fallback`.
  int32_t Random() override {
    if (script.empty()) return fallback;
    const int32_t value = script.front();
    script.pop_front();
    return value;
  }
  uint32_t now = 5000;
  std::deque<int32_t> script;
  int32_t fallback = 1;  // never divisible by 40 or 1000: no blinking, no idling
};

// Compares `picture` (16-bit 565) with the reference PNG `name`; every pixel must match.
void ExpectLikeReference(const GFXOBJ16& picture, const std::string& name);
