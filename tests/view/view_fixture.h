// Helpers of the view tests: a fake millisecond clock, and a graphic library of solid frames in a
// scratch folder whose colour tells the frame's number.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/extended/src/fcf_write.h"
#include "engine/gfx/src/obj/fcflib_osgfxobj.h"
#include "tests/gfx/gfx_support.h"
#include "tests/support/grob_blocks.h"

// The clock the animations of a test run on; tests set it.
inline uint32_t& FakeNow() {
  static uint32_t now = 1000;
  return now;
}
inline uint32_t FakeClock() { return FakeNow(); }

// The colour of frame `index` in a FrameLibrary.
inline uint16_t FrameColour(int32_t index) { return static_cast<uint16_t>(0x0841 * (index + 1)); }

// A library of `count` solid width x height frames, frame i filled with FrameColour(i).
class FrameLibrary {
 public:
  FrameLibrary(int32_t count, int16_t width, int16_t height) {
    std::vector<std::vector<uint8_t>> blocks;
    for (int32_t i = 0; i < count; ++i) {
      std::vector<std::vector<uint16_t>> rows(height, std::vector<uint16_t>(width, FrameColour(i)));
      blocks.push_back(Block16(rows, 0, 0, 0, 0));
    }
    const std::string path = folder_.File("frames.bcf");
    EXPECT_EQ(FCF_SaveBCFBlocks(path.c_str(), blocks), 0);
    EXPECT_EQ(library.Load(path.c_str(), 9), 0);
  }
  // The frame number shown by `object` (its colour), or -1 for none.
  int32_t FrameOf(const GFXOBJ16* object) const {
    for (int32_t i = 0; i < library.Size(); ++i) {
      if (library.Object(i) == object) return i;
    }
    return -1;
  }

  FCFLIB_OSGFXOBJ library;

 private:
  ScratchFolder folder_;
};
