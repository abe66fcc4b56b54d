// Pixel values: the standard colour table, the display's pixel mode and channel layout, and the
// conversions of stored 565 pixels and 8-bit palette colours. Pixel value 0 is transparent, so no
// conversion turns a colour that is not pure black into 0.
#pragma once
#include <cstdint>

// Pixel modes.
enum GFX_PIXELMODE : int16_t {
  GFX_PIXELMODE_555 = 0,
  GFX_PIXELMODE_565 = 1,
};

// Indexes of the standard colour table.
enum GFX_COLOUR : int16_t {
  GFX_BLACK = 0, GFX_DARKEST = 1, GFX_WHITE = 2, GFX_LIGHTGREY = 3, GFX_GREY = 4, GFX_DARKGREY = 5,
  GFX_LIGHTGREEN = 6, GFX_GREEN = 7, GFX_DARKGREEN = 8, GFX_LIGHTBLUE = 9, GFX_BLUE = 10, GFX_DARKBLUE = 11,
  GFX_RED = 12, GFX_CYAN = 13, GFX_MAGENTA = 14, GFX_YELLOW = 15, GFX_OCHRE = 16, GFX_BROWN = 17,
  GFX_PALEGREEN = 18,
  GFX_COLOUR_COUNT = 19,
};

// One channel of the display's pixel layout.
struct GFX_CHANNEL {
  uint16_t mask;
  int16_t shift;     // red: green bits + blue bits; green: blue bits; blue: 0
  uint16_t largest;  // mask shifted down
  int16_t loss;      // bits lost against 8 bits: 3 for a 5-bit channel, 2 for a 6-bit channel
};

// The display's layout, filled by the display system from the reported masks.
struct GFX_PIXELFORMAT {
  GFX_CHANNEL red, green, blue;
};

// The pixel mode of the display (set by GFXSYS_Init; 565 until then).
extern int16_t GFX_PixelMode;
// The channel layout of the display (set by GFXSYS_Init; 565 until then).
extern GFX_PIXELFORMAT GFX_PixelFormat;

// The pixel value of standard colour `index` (0..18) in `mode`; 0 for an index outside the table.
uint16_t GFX_StandardColour(int16_t index, int16_t mode);
// The pixel value of standard colour `index` in the current pixel mode.
uint16_t GFX_Colour(int16_t index);
// Fills GFX_PixelFormat and GFX_PixelMode from the red, green and blue masks of the display;
// returns the pixel mode (555 exactly when the green mask is 0x03E0).
int16_t GFX_SetPixelLayout(uint16_t redMask, uint16_t greenMask, uint16_t blueMask);
// One 565 pixel as 555: red and blue moved, green's top five bits kept, and a green value of 1
// kept as 1 so the pixel stays non-zero.
uint16_t GFX_Pixel565To555(uint16_t pixel);
// The 565 pixel of a palette colour; a colour that is not black but comes out 0 gives 0x0821.
uint16_t GFX_PaletteTo565(uint8_t red, uint8_t green, uint8_t blue);
