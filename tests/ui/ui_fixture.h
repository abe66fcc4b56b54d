// Helpers of the UI tests: graphic libraries of solid or patterned pieces written to a scratch
// folder, and a block font made of them.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tests/gfx/gfx_support.h"

// One library entry: a width x height picture of `colour`, with a black (transparent) top-left
// pixel when `holeTopLeft` is set.
struct PIECE {
  int16_t width, height;
  uint16_t colour;
  bool holeTopLeft = false;
};

// Writes a graphic library with one entry per piece; false on failure.
bool WritePieceLibrary(const std::string& bcf, const std::vector<PIECE>& pieces);

// The stored ink of font glyphs: the darkest non-black colour.
constexpr uint16_t kGlyphInk = 0x0821;

// Writes a block font to `folder`: 'A' a 6 x 12 block of ink, 'B' 3 x 12, every other character
// a 2 x 12 block (the error glyph); line height 12. Returns the glyph library's path; the
// description is the same path with ".txt" for ".bcf".
std::string WriteBlockFont(const ScratchFolder& folder);
