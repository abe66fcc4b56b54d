// Pixel conversions, the standard colours and the pixel layout found from the display's masks.
#include <gtest/gtest.h>

#include "engine/gfx/src/gfx/gfxcolour.h"

namespace {

class PixelLayoutTest : public ::testing::Test {
 protected:
  void TearDown() override { GFX_SetPixelLayout(0xF800, 0x07E0, 0x001F); }
};

TEST(PixelConversion, Converts565To555KeepingNonBlackPixelsNonZero) {
  struct Case {
    uint16_t from, to;
  };
  const Case cases[] = {
      {0x0020, 0x0020},  // only the lowest green bit: stays non-zero
      {0x07E0, 0x03E0},  // full green
      {0xF800, 0x7C00},  // full red
      {0x001F, 0x001F},  // full blue
      {0x0000, 0x0000},  // black stays transparent
      {0xFFFF, 0x7FFF},  // white
      {0x0040, 0x0020},  // green 2 of 63 -> top five bits give 1
      {0x0821, 0x0421},  // the darkest non-black: its single green bit is kept
      {0xAD55, 0x56B5},  // light grey, as the standard table has it
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GFX_Pixel565To555(c.from), c.to) << std::hex << c.from;
  }
}

TEST(PixelConversion, PaletteColoursNeverTurnTransparentUnlessBlack) {
  struct Case {
    uint8_t r, g, b;
    uint16_t value;
  };
  const Case cases[] = {
      {4, 2, 4, 0x0821},       // would truncate to 0: the darkest non-black instead
      {7, 3, 7, 0x0821},       // the largest values that still truncate to 0
      {0, 0, 0, 0x0000},       // pure black stays transparent
      {8, 0, 0, 0x0800},       // the smallest red that survives
      {0, 4, 0, 0x0020},       // the smallest green that survives
      {0, 0, 8, 0x0001},
      {255, 255, 255, 0xFFFF},
      {255, 0, 0, 0xF800},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GFX_PaletteTo565(c.r, c.g, c.b), c.value) << int(c.r) << "," << int(c.g) << "," << int(c.b);
  }
}

TEST(StandardColours, LookUpByIndexAndMode) {
  EXPECT_EQ(GFX_StandardColour(GFX_WHITE, GFX_PIXELMODE_565), 0xFFFF);
  EXPECT_EQ(GFX_StandardColour(GFX_WHITE, GFX_PIXELMODE_555), 0x7FFF);
  EXPECT_EQ(GFX_StandardColour(GFX_PALEGREEN, GFX_PIXELMODE_565), 0xC7D8);
  EXPECT_EQ(GFX_StandardColour(GFX_MAGENTA, GFX_PIXELMODE_555), 0x7C1F);
  EXPECT_EQ(GFX_StandardColour(19, GFX_PIXELMODE_565), 0);
  EXPECT_EQ(GFX_StandardColour(-1, GFX_PIXELMODE_565), 0);
  // Every 565 entry of the table converts to its own 555 entry, except the darkest non-black, whose
  // single green bit the conversion keeps (the table's 555 value drops it).
  EXPECT_EQ(GFX_Pixel565To555(0x0821), 0x0421);
  for (int16_t i = 0; i < GFX_COLOUR_COUNT; ++i) {
    if (i == GFX_DARKEST) continue;
    EXPECT_EQ(GFX_Pixel565To555(GFX_StandardColour(i, GFX_PIXELMODE_565)), GFX_StandardColour(i, GFX_PIXELMODE_555))
        << "colour " << i;
  }
}

TEST_F(PixelLayoutTest, FindsModeShiftsAndLossFromTheMasks) {
  EXPECT_EQ(GFX_SetPixelLayout(0xF800, 0x07E0, 0x001F), GFX_PIXELMODE_565);
  EXPECT_EQ(GFX_PixelFormat.red.loss, 3);
  EXPECT_EQ(GFX_PixelFormat.green.loss, 2);
  EXPECT_EQ(GFX_PixelFormat.blue.loss, 3);
  EXPECT_EQ(GFX_PixelFormat.red.shift, 11);
  EXPECT_EQ(GFX_PixelFormat.green.largest, 63);

  EXPECT_EQ(GFX_SetPixelLayout(0x7C00, 0x03E0, 0x001F), GFX_PIXELMODE_555);
  EXPECT_EQ(GFX_PixelMode, GFX_PIXELMODE_555);
  EXPECT_EQ(GFX_PixelFormat.red.loss, 3);
  EXPECT_EQ(GFX_PixelFormat.green.loss, 3);
  EXPECT_EQ(GFX_PixelFormat.blue.loss, 3);
  EXPECT_EQ(GFX_PixelFormat.red.shift, 10);
  EXPECT_EQ(GFX_PixelFormat.green.largest, 31);
  EXPECT_EQ(GFX_Colour(GFX_RED), 0x7C00);
}

}  // namespace
