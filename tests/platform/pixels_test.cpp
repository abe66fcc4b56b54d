// Block loops over 16-bit pixels: the portable loops against a plain per-pixel rule, and the
// masked-vector loops (where the processor has them) against the portable ones for every width
// around the vector step, so that partial steps never touch pixels beside the block.
#include "engine/platform/plat_pixels.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr int32_t kHeight = 3;
constexpr int32_t kMargin = 40;  // pixels around the block on every row, which must stay as they were
constexpr uint16_t kKey = 0, kInk = 0xF00D, kPaper = 0x0BAD, kGuard = 0x5A5A;

// A source block of width x kHeight with keyed (0) pixels mixed in, and a target picture with a
// margin around the block; both have rows wider than the block, like surfaces.
struct Blocks {
  explicit Blocks(int32_t width)
      : width(width), pitch(width + 2 * kMargin), source(static_cast<size_t>(pitch) * kHeight),
        target(static_cast<size_t>(pitch) * (kHeight + 2), kGuard) {
    for (int32_t y = 0; y < kHeight; ++y) {
      for (int32_t x = 0; x < pitch; ++x) {
        const int32_t i = y * pitch + x;
        source[i] = (x * 7 + y * 3) % 5 == 0 ? kKey : static_cast<uint16_t>(0x100 + i);
      }
    }
    for (size_t i = 0; i < target.size(); ++i) {
      if (i % 3 != 0) target[i] = static_cast<uint16_t>(0x7000 + i);
    }
  }
  uint16_t* To() { return target.data() + pitch + kMargin; }  // one row down, kMargin in
  const uint16_t* From() const { return source.data() + kMargin / 2; }
  int32_t Bytes() const { return pitch * 2; }

  int32_t width, pitch;
  std::vector<uint16_t> source, target;
};

// What each loop makes of one pixel, from the source pixel and the target pixel before.
uint16_t ExpectKeyed(uint16_t from, uint16_t to) { return from == kKey ? to : from; }
uint16_t ExpectStamp(uint16_t from, uint16_t to) { return from != 0 ? kInk : to; }
uint16_t ExpectStampOn(uint16_t from, uint16_t) { return from != 0 ? kInk : kPaper; }

enum class Loop { kKeyed, kStamp, kStampOn };

void RunLoop(const PLAT_PixelRoutines& routines, Loop loop, Blocks* blocks) {
  const int32_t pitch = blocks->Bytes();
  switch (loop) {
    case Loop::kKeyed:
      routines.copyKeyed(blocks->To(), pitch, blocks->From(), pitch, blocks->width, kHeight, kKey);
      break;
    case Loop::kStamp:
      routines.stamp(blocks->To(), pitch, blocks->From(), pitch, blocks->width, kHeight, kInk);
      break;
    case Loop::kStampOn:
      routines.stampOn(blocks->To(), pitch, blocks->From(), pitch, blocks->width, kHeight, kInk, kPaper);
      break;
  }
}

const struct {
  const char* name;
  Loop loop;
  uint16_t (*expect)(uint16_t from, uint16_t to);
} kLoops[] = {{"keyed copy", Loop::kKeyed, ExpectKeyed},
              {"stamp", Loop::kStamp, ExpectStamp},
              {"stamp on paper", Loop::kStampOn, ExpectStampOn}};

TEST(PlatPixels, PortableLoopsFollowTheirRuleAndStayInTheBlock) {
  for (const auto& loop : kLoops) {
    for (int32_t width : {1, 2, 7, 33}) {
      SCOPED_TRACE(testing::Message() << loop.name << ", width " << width);
      Blocks blocks(width);
      const std::vector<uint16_t> before = blocks.target;
      RunLoop(PLAT_PixelsPortable(), loop.loop, &blocks);
      for (size_t i = 0; i < before.size(); ++i) {
        const int32_t row = static_cast<int32_t>(i) / blocks.pitch - 1, column = static_cast<int32_t>(i) % blocks.pitch - kMargin;
        const bool inside = row >= 0 && row < kHeight && column >= 0 && column < width;
        const uint16_t from = inside ? blocks.From()[row * blocks.pitch + column] : 0;
        ASSERT_EQ(inside ? loop.expect(from, before[i]) : before[i], blocks.target[i]) << "pixel " << i;
      }
    }
  }
}

TEST(PlatPixels, VectorLoopsMatchThePortableOnesAtEveryWidth) {
  const PLAT_PixelRoutines* vector = PLAT_PixelsVector();
  if (!vector) GTEST_SKIP() << "this processor has no masked-vector loops";
  EXPECT_EQ(vector, &PLAT_Pixels());
  for (const auto& loop : kLoops) {
    for (int32_t width = 1; width <= 100; ++width) {
      SCOPED_TRACE(testing::Message() << loop.name << ", width " << width);
      Blocks portable(width), fast(width);
      RunLoop(PLAT_PixelsPortable(), loop.loop, &portable);
      RunLoop(*vector, loop.loop, &fast);
      ASSERT_EQ(portable.target, fast.target);
    }
  }
}

}  // namespace
