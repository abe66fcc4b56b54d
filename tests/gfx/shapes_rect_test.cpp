// Drawing primitives and rectangle operations.
#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "engine/gfx/src/gfx/gfxrect.h"
#include "engine/gfx/src/gfx/shapes.h"

namespace {

// A small 16-bit canvas with a pitch wider than its rows.
struct Canvas {
  // The pitch is 48 bytes, room for 24 pixels, so rows are wider than the 20 pixels drawn. A
  // routine that stepped rows by width * 2 instead of the pitch would fail these tests.
  static constexpr int kWidth = 20, kHeight = 20, kPitch = 48;
  std::vector<uint8_t> bytes = std::vector<uint8_t>(kPitch * kHeight, 0);
  uint8_t* start() { return bytes.data(); }
  uint16_t at(int x, int y) { return SHAPES16::GetPixel(start(), kPitch, static_cast<int16_t>(x), static_cast<int16_t>(y)); }
  // Collects non-zero pixels only, which is why every draw here uses a non-zero colour.
  std::set<std::pair<int, int>> set() {
    std::set<std::pair<int, int>> points;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        if (at(x, y)) points.insert({x, y});
      }
    }
    return points;
  }
};

using Points = std::set<std::pair<int, int>>;

TEST(Shapes, LinesFollowTheStepRule) {
  struct Case {
    int16_t x1, y1, x2, y2;
    Points points;
  };
  const Case cases[] = {
      {0, 0, 2, 1, {{0, 0}, {1, 0}, {2, 1}}},
      {3, 3, 3, 3, {{3, 3}}},
      {0, 0, 0, 3, {{0, 0}, {0, 1}, {0, 2}, {0, 3}}},
      {4, 0, 0, 0, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}},
      {2, 2, 0, 0, {{2, 2}, {1, 1}, {0, 0}}},
  };
  for (const Case& c : cases) {
    Canvas canvas;
    // From (0, 0) to (2, 1) x takes one pixel per step, and y moves only at the last pixel. Lines
    // drawn right to left or up still cover their ends.
    SHAPES16::Line(canvas.start(), Canvas::kPitch, c.x1, c.y1, c.x2, c.y2, 0x1234);
    EXPECT_EQ(canvas.set(), c.points) << c.x1 << "," << c.y1 << " -> " << c.x2 << "," << c.y2;
  }
  // Every line of a 9 x 9 field ends at its end point with one pixel per step of the longer axis.
  for (int16_t x = 0; x < 9; ++x) {
    for (int16_t y = 0; y < 9; ++y) {
      Canvas canvas;
      SHAPES16::Line(canvas.start(), Canvas::kPitch, 4, 4, x, y, 1);
      EXPECT_EQ(canvas.at(x, y), 1);
      EXPECT_EQ(canvas.set().size(), static_cast<size_t>(std::max(std::abs(x - 4), std::abs(y - 4)) + 1));
    }
  }
}

TEST(Shapes, OutlinesOfHeightOneAndTwoHaveNoSides) {
  Canvas one;
  // The arguments are x, y, width and height. Height 1 gives one row, height 2 the top and bottom
  // rows, and only height 3 leaves a hollow centre at (1, 1).
  SHAPES16::Rect(one.start(), Canvas::kPitch, 1, 1, 3, 1, 5);
  EXPECT_EQ(one.set(), (Points{{1, 1}, {2, 1}, {3, 1}}));
  Canvas two;
  SHAPES16::Rect(two.start(), Canvas::kPitch, 1, 1, 3, 2, 5);
  EXPECT_EQ(two.set(), (Points{{1, 1}, {2, 1}, {3, 1}, {1, 2}, {2, 2}, {3, 2}}));
  Canvas three;
  SHAPES16::Rect(three.start(), Canvas::kPitch, 0, 0, 3, 3, 5);
  EXPECT_EQ(three.set(), (Points{{0, 0}, {1, 0}, {2, 0}, {0, 1}, {2, 1}, {0, 2}, {1, 2}, {2, 2}}));
}

TEST(Shapes, FilledRectanglesAndTheTwoColourFrame) {
  Canvas empty;
  // Zero width or zero height draws nothing.
  SHAPES16::FillRect(empty.start(), Canvas::kPitch, 2, 2, 0, 5, 1);
  SHAPES16::FillRect(empty.start(), Canvas::kPitch, 2, 2, 5, 0, 1);
  EXPECT_TRUE(empty.set().empty());
  Canvas filled;
  SHAPES16::FillRect(filled.start(), Canvas::kPitch, 2, 3, 2, 2, 1);
  EXPECT_EQ(filled.set(), (Points{{2, 3}, {3, 3}, {2, 4}, {3, 4}}));
  Canvas frame;
  // The top row and left column, x and y 10..14, take 7. The right column at x 15 and the bottom
  // row at y 15 take 2 and run 11..14.
  SHAPES16::Frame(frame.start(), Canvas::kPitch, 10, 10, 5, 5, 2, 7);
  EXPECT_EQ(frame.at(10, 10), 7);
  EXPECT_EQ(frame.at(14, 10), 7);
  EXPECT_EQ(frame.at(10, 14), 7);
  EXPECT_EQ(frame.at(15, 11), 2);
  EXPECT_EQ(frame.at(11, 15), 2);
  EXPECT_EQ(frame.at(14, 15), 2);
  EXPECT_EQ(frame.at(15, 14), 2);
  EXPECT_EQ(frame.at(15, 15), 0);  // the lower and right runs stop short of the corner
  EXPECT_EQ(frame.at(15, 10), 0);
  EXPECT_EQ(frame.at(10, 15), 0);
}

TEST(Shapes, EightAndThirtyTwoBitMembersWriteWholePixels) {
  std::vector<uint8_t> bytes8(16, 0);
  // With pitch 4, row 1 starts at byte 4, so x 1 and length 2 fill bytes 5 and 6.
  SHAPES8::HLine(bytes8.data(), 4, 1, 1, 2, 0xAB);
  EXPECT_EQ(bytes8, (std::vector<uint8_t>{0, 0, 0, 0, 0, 0xAB, 0xAB, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  std::vector<uint32_t> words(4, 0);
  // With pitch 8, each row holds two words, so column 1 over rows 0..1 gives words 1 and 3.
  SHAPES32::VLine(reinterpret_cast<uint8_t*>(words.data()), 8, 1, 0, 2, 0xDEADBEEF);
  EXPECT_EQ(words, (std::vector<uint32_t>{0, 0xDEADBEEF, 0, 0xDEADBEEF}));
}

TEST(Rect, IntersectionGivesOffsetsIntoBoth) {
  GFXRECT a{10, 10, 20, 20}, b{25, 5, 10, 10}, out{};
  int16_t ax = 0, ay = 0, bx = 0, by = 0;
  // a spans x 10..29 and b y 5..14, which gives (25, 10, 5, 5). The offsets into a are (15, 0) and
  // into b (0, 5).
  ASSERT_EQ(GFXRECT_Intersect(&a, &b, &out, &ax, &ay, &bx, &by), 1);
  EXPECT_EQ((std::vector<int>{out.x, out.y, out.width, out.height}), (std::vector<int>{25, 10, 5, 5}));
  EXPECT_EQ((std::vector<int>{ax, ay, bx, by}), (std::vector<int>{15, 0, 0, 5}));
  GFXRECT touching{30, 10, 5, 5};
  EXPECT_EQ(GFXRECT_Overlap(&a, &touching), 0);
  // Touching at x 30 shares no pixel, so the result is 0 and out.width is 0. Offset pointers may
  // be null.
  EXPECT_EQ(GFXRECT_Intersect(&a, &touching, &out, nullptr, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(out.width, 0);
}

TEST(Rect, PartsOutsideAnInnerRectangleCoverTheRest) {
  GFXRECT outer{0, 0, 10, 10}, inner{2, 3, 4, 5};
  GFXRECT parts[4];
  // The parts do not overlap inner and cover 100 - 4 * 5 = 80 pixels. An inner rectangle far away
  // yields the whole outer, and an identical one yields no parts.
  ASSERT_EQ(GFXRECT_Outside(&outer, &inner, parts), 4);
  int area = 0;
  for (const GFXRECT& p : parts) {
    area += p.width * p.height;
    EXPECT_EQ(GFXRECT_Overlap(&p, &inner), 0);
  }
  EXPECT_EQ(area, 100 - 20);
  GFXRECT far{50, 50, 1, 1};
  ASSERT_EQ(GFXRECT_Outside(&outer, &far, parts), 1);
  EXPECT_EQ(parts[0].width, 10);
  ASSERT_EQ(GFXRECT_Outside(&outer, &outer, parts), 0);
}

TEST(Rect, GrowCentreContainAndCircles) {
  GFXRECT r{5, 5, 4, 2};
  // Grow(1, 2) moves x by -1 and y by -2, and widens each side: (4, 3, 6, 6).
  GFXRECT_Grow(&r, 1, 2);
  EXPECT_EQ((std::vector<int>{r.x, r.y, r.width, r.height}), (std::vector<int>{4, 3, 6, 6}));
  GFXRECT outer{0, 0, 10, 20};
  GFXRECT_Centre(&r, &outer);
  // Centring gives (10 - 6) / 2 = 2 and (20 - 6) / 2 = 7.
  EXPECT_EQ((std::vector<int>{r.x, r.y}), (std::vector<int>{2, 7}));
  GFXRECT box{0, 0, 10, 10};
  // Contains counts x + width and y + height as inside, so (10, 10) is in.
  EXPECT_EQ(GFXRECT_Contains(&box, 10, 10), 1);
  EXPECT_EQ(GFXRECT_Contains(&box, 0, 0), 1);
  EXPECT_EQ(GFXRECT_Contains(&box, 11, 5), 0);
  EXPECT_EQ(GFXRECT_Contains(&box, -1, 5), 0);
  GFXRECT cut{-5, -5, 10, 30};
  GFXRECT_Cut(&cut, &box);
  // Cutting (-5, -5, 10, 30) to the box keeps x 0..4, giving width 5, and its full height of 10.
  EXPECT_EQ((std::vector<int>{cut.x, cut.y, cut.width, cut.height}), (std::vector<int>{0, 0, 5, 10}));
  GFXCIRCLE c1{0, 0, 3}, c2{5, 0, 2}, c3{6, 0, 2};
  // The centres are 5 apart and the radii sum to 3 + 2 = 5.
  EXPECT_EQ(GFXCIRCLE_Overlap(&c1, &c2), 1);  // exactly touching counts
  EXPECT_EQ(GFXCIRCLE_Overlap(&c1, &c3), 0);
}

}  // namespace
