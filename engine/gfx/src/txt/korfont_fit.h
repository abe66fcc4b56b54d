// Fitting a text into a field of a fixed width: the whole text when it fits, else the whole text
// drawn condensed (one pixel less between the glyphs), else the longest start of it that fits
// condensed followed by an ellipsis ("…", Windows-1252 code 133). A text is never cut silently.
#pragma once
#include <cstdint>
#include <string>

class KORFONT_BASE;
struct GFXOBJ16;

// Spacing of condensed text.
inline constexpr int16_t KORFONT_CONDENSED = -1;
// The ellipsis character.
inline constexpr char KORFONT_ELLIPSIS = '\x85';

// A text as it fits its field: the characters to draw and the spacing to draw them with.
struct KORFONT_FIT {
  std::string text;
  int16_t spacing = 0;
  int32_t width = 0;  // pixels the text takes
};

// Fits `text` into `width` pixels of `font` (see above). An empty text, or a width too small even
// for the ellipsis, gives an empty text.
KORFONT_FIT KORFONT_Fit(const KORFONT_BASE& font, const char* text, int32_t width);
// Draws `text` fitted into `width` pixels at (x, y) of `target` in `ink` (background 0: none).
// The width drawn.
int32_t KORFONT_DrawFitted(KORFONT_BASE& font, GFXOBJ16* target, int16_t x, int16_t y, uint16_t ink, const char* text,
                           int32_t width);
