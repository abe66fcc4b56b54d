// COMINPUT_Draw: the field's rectangle filled, the text written in the text colour, the password
// mask hiding what was typed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/gfx/src/obj/gfxobj16.h"
#include "engine/gfx/src/txt/korfont.h"
#include "zorbelix_client/client/src/pages/cominput_view.h"

namespace {

// The three colours differ, so each pixel shows whether it was left alone, filled as background or
// written as text.
constexpr uint16_t kText = 0x1234, kBack = 0xFFFF, kOutside = 0x0841;

class CominputDrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string folder = std::string(DEMO_FOLDER) + "/zorbelix/font/";
    // The font is loaded from the demo installation. The ASSERT in SetUp ends the test when the
    // font or the 240 x 40 target cannot be made.
    ASSERT_EQ(font.Load((folder + "font_12z.bcf").c_str(), (folder + "font_12z.txt").c_str()), 0);
    GFXOBJ16_Init(&target);
    ASSERT_EQ(GFXOBJ16_Create(&target, 0, 0, 240, 40, 0), 0);
  }
  void TearDown() override { GFXOBJ16_Clear(&target); }

  // Draws `line` on a target filled with kOutside; the target's pixels, rows top first.
  std::vector<uint16_t> Drawn(const COMINPUT& line) {
    // Filling the target first makes every pixel the draw left alone read as kOutside.
    GFXOBJ16_FillAll(&target, kOutside);
    EXPECT_EQ(COMINPUT_Draw(line, &target, &font, kText, kBack), 0);
    std::vector<uint16_t> pixels;
    GFXOBJ16_Lock(&target);
    for (int y = 0; y < target.height; ++y) {
      // Rows lie `pitch` bytes apart, which can be more than width * 2. So each row's `width`
      // pixels are copied on their own, while the lock is held.
      const auto* row = reinterpret_cast<const uint16_t*>(reinterpret_cast<const uint8_t*>(target.pixels) + y * target.pitch);
      pixels.insert(pixels.end(), row, row + target.width);
    }
    GFXOBJ16_Unlock(&target);
    return pixels;
  }
  uint16_t At(const std::vector<uint16_t>& pixels, int x, int y) const { return pixels[y * target.width + x]; }

  KORFONT_BASE font;
  GFXOBJ16 target;
};

TEST_F(CominputDrawTest, FillsTheRectangleAndWritesTheTextInItsColour) {
  // The rectangle is x, y, width, height: x 10 to 209 and y 5 to 22 are filled, and x 210 is not.
  COMINPUT line({10, 5, 200, 18}, 40, COMINPUT_ALL);
  line.SetText("Zorbel");
  const std::vector<uint16_t> pixels = Drawn(line);
  EXPECT_EQ(At(pixels, 9, 10), kOutside);   // left of the rectangle
  EXPECT_EQ(At(pixels, 10, 5), kBack);      // its corners
  EXPECT_EQ(At(pixels, 209, 22), kBack);
  EXPECT_EQ(At(pixels, 210, 10), kOutside);
  int ink = 0;
  for (uint16_t p : pixels) ink += p == kText;
  EXPECT_GT(ink, 20);
  COMINPUT empty({10, 5, 200, 18}, 40, COMINPUT_ALL);
  // With no text set, nothing is drawn in the text colour.
  for (uint16_t p : Drawn(empty)) EXPECT_NE(p, kText);
}

TEST_F(CominputDrawTest, AMaskedLineShowsTheSameMaskForAnyTextOfThatLength) {
  COMINPUT first({10, 5, 200, 18}, 40, COMINPUT_ALL), second({10, 5, 200, 18}, 40, COMINPUT_ALL);
  first.SetText("geheim");
  second.SetText("Wasser");
  // The same length is six letters here. Unmasked the two texts differ on screen; masked their
  // pixels match exactly.
  EXPECT_NE(Drawn(first), Drawn(second));
  first.SetMasked(true);
  second.SetMasked(true);
  EXPECT_EQ(Drawn(first), Drawn(second));
}

TEST_F(CominputDrawTest, ATextWiderThanTheFieldStaysInsideIt) {
  // A field 60 wide from x 10 ends at x 69, so every pixel from x 70 on must stay kOutside.
  COMINPUT line({10, 5, 60, 18}, 200, COMINPUT_ALL);
  line.SetText("abcdefghijklmnopqrstuvwxyz");
  line.ShowCursor();
  const std::vector<uint16_t> pixels = Drawn(line);
  for (int y = 0; y < 40; ++y) {
    for (int x = 70; x < 240; ++x) ASSERT_EQ(At(pixels, x, y), kOutside) << x << "," << y;  // nothing beyond the field
  }
  int ink = 0;
  for (uint16_t p : pixels) ink += p == kText;
  EXPECT_GT(ink, 20);  // the end of the text is shown inside the field
}

TEST_F(CominputDrawTest, RefusesAMissingTargetOrFont) {
  COMINPUT line({0, 0, 50, 15}, 10, COMINPUT_ALL);
  // A null target or null font gives -1.
  EXPECT_EQ(COMINPUT_Draw(line, nullptr, &font, kText, kBack), -1);
  EXPECT_EQ(COMINPUT_Draw(line, &target, nullptr, kText, kBack), -1);
}

}  // namespace
