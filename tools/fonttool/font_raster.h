// Glyph bitmaps of one font at one pixel size, rendered in two colours (ink or nothing) by FreeType.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// One glyph: a cell of the font's line height whose width is the glyph's advance (widened when the
// outline reaches further); `ink` holds width x height bytes, 1 where the glyph has a pixel.
struct FONT_GLYPH {
  uint8_t code = 0;  // Windows-1252 code
  int32_t width = 0;
  std::vector<uint8_t> ink;
};

// The glyphs of a font, all with the same cell height.
struct FONT_RASTER {
  int32_t height = 0;               // line height: from the highest glyph top to the lowest bottom
  std::vector<FONT_GLYPH> glyphs;   // the codes 32..255 that the font has a character for
  FONT_GLYPH error;                 // the glyph shown for codes without one: an outlined box
};

// Renders the printable Windows-1252 codes 32..255 of `fontFile` at `pixels` pixels per em. False
// with `error` set when the font cannot be read or the size is not usable.
bool FONT_Rasterise(const char* fontFile, int32_t pixels, FONT_RASTER* raster, std::string* error);
