// The standard colour table, the pixel layout and the pixel conversions.
#include "engine/gfx/src/gfx/gfxcolour.h"

namespace {

// (555, 565) per standard colour.
constexpr uint16_t kStandard[GFX_COLOUR_COUNT][2] = {
    {0x0000, 0x0000}, {0x0401, 0x0821}, {0x7FFF, 0xFFFF}, {0x56B5, 0xAD55}, {0x4631, 0x8C51},
    {0x2108, 0x4228}, {0x23E8, 0x47E8}, {0x03E0, 0x07E0}, {0x0220, 0x0440}, {0x211F, 0x423F},
    {0x001F, 0x001F}, {0x0011, 0x0011}, {0x7C00, 0xF800}, {0x03FF, 0x07FF}, {0x7C1F, 0xF81F},
    {0x7FE0, 0xFFE0}, {0x5609, 0xAC09}, {0x3523, 0x6A43}, {0x63F8, 0xC7D8}};

// Counts the set bits of the mask; for example, 0x07E0 gives 6.
int16_t BitsOf(uint16_t mask) {
  int16_t count = 0;
  for (int bit = 0; bit < 16; ++bit) count = static_cast<int16_t>(count + ((mask >> bit) & 1));
  return count;
}

// `largest` is the mask moved down by `shift`, so 0x07E0 with shift 5 gives 63. A channel of
// exactly 5 bits loses 3 bits; any other bit count is given 2.
GFX_CHANNEL ChannelOf(uint16_t mask, int16_t shift) {
  int16_t bits = BitsOf(mask);
  return GFX_CHANNEL{mask, shift, static_cast<uint16_t>(mask >> shift), static_cast<int16_t>(bits == 5 ? 3 : 2)};
}

}  // namespace

// These defaults match the 565 layout until GFX_SetPixelLayout runs.
int16_t GFX_PixelMode = GFX_PIXELMODE_565;
GFX_PIXELFORMAT GFX_PixelFormat = {{0xF800, 11, 31, 3}, {0x07E0, 5, 63, 2}, {0x001F, 0, 31, 3}};

uint16_t GFX_StandardColour(int16_t index, int16_t mode) {
  // An index outside the table gives 0, the transparent value.
  if (index < 0 || index >= GFX_COLOUR_COUNT) return 0;
  // Any mode other than 555 reads the 565 column.
  return kStandard[index][mode == GFX_PIXELMODE_555 ? 0 : 1];
}

uint16_t GFX_Colour(int16_t index) { return GFX_StandardColour(index, GFX_PixelMode); }

int16_t GFX_SetPixelLayout(uint16_t redMask, uint16_t greenMask, uint16_t blueMask) {
  int16_t blueBits = BitsOf(blueMask), greenBits = BitsOf(greenMask);
  // The shifts come from the bit counts, so red is taken to lie above green and green above blue.
  // With 555 masks, blue 5 plus green 5 gives red a shift of 10.
  GFX_PixelFormat.red = ChannelOf(redMask, static_cast<int16_t>(greenBits + blueBits));
  GFX_PixelFormat.green = ChannelOf(greenMask, blueBits);
  GFX_PixelFormat.blue = ChannelOf(blueMask, 0);
  GFX_PixelMode = greenMask == 0x03E0 ? GFX_PIXELMODE_555 : GFX_PIXELMODE_565;
  return GFX_PixelMode;
}

uint16_t GFX_Pixel565To555(uint16_t pixel) {
  // Red moves from bits 11..15 to 10..14, and green keeps its top five bits. When those five bits
  // are 0, the lowest green bit is kept instead. For example, 0x0020 stays 0x0020 rather than
  // becoming transparent 0.
  uint16_t red = static_cast<uint16_t>((pixel >> 1) & 0x7C00);
  uint16_t blue = static_cast<uint16_t>(pixel & 0x001F);
  uint16_t green = static_cast<uint16_t>((pixel >> 6) & 0x1F);
  if (green == 0) green = static_cast<uint16_t>((pixel >> 5) & 0x01);
  return static_cast<uint16_t>(red | green << 5 | blue);
}

uint16_t GFX_PaletteTo565(uint8_t red, uint8_t green, uint8_t blue) {
  // Each channel keeps its top bits. (4, 0, 4) comes out 0 although it is not black, so it becomes
  // 0x0821. (4, 4, 4) keeps one green bit and gives 0x0020.
  auto value = static_cast<uint16_t>((red >> 3) << 11 | (green >> 2) << 5 | (blue >> 3));
  if (value == 0 && (red | green | blue) != 0) return 0x0821;
  return value;
}
