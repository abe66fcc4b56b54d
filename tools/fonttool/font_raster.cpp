// Rendering the glyphs with FreeType in monochrome, hinted for the target size.
#include "tools/fonttool/font_raster.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>

#include "tools/fonttool/cp1252.h"

namespace {

// The font is rendered for codes 32 to 255 inclusive.
constexpr int32_t kFirstCode = 32;
constexpr int32_t kLastCode = 255;
// The upper limit accepted for the pixel size.
constexpr int32_t kLargestPixels = 200;

// A rendered glyph before it is placed in its cell.
struct RawGlyph {
  uint8_t code;
  int32_t advance;
  int32_t left, top;  // bitmap origin against the pen position and the baseline
  int32_t width, rows;
  std::vector<uint8_t> ink;
};

// Renders one glyph; false when the font has no character for the code.
bool Render(FT_Face face, uint8_t code, RawGlyph* out) {
  // Codes without a Unicode character give index 0, as does a character the font lacks, and both
  // are skipped.
  uint32_t unicode = CP1252_ToUnicode(code);
  FT_UInt index = unicode ? FT_Get_Char_Index(face, unicode) : 0;
  if (index == 0) return false;
  // FT_LOAD_TARGET_MONO hints the outline for two-colour output, and FT_LOAD_RENDER fills the
  // slot's bitmap in the same call.
  if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0) return false;
  const FT_GlyphSlot slot = face->glyph;
  const FT_Bitmap& bitmap = slot->bitmap;
  out->code = code;
  // The advance is in 26.6 fixed point. Adding 32 before the shift rounds to the nearest pixel:
  // 600 gives 632 >> 6 = 9, where 600 / 64 = 9.375.
  out->advance = static_cast<int32_t>((slot->advance.x + 32) >> 6);
  out->left = slot->bitmap_left;
  out->top = slot->bitmap_top;
  out->width = static_cast<int32_t>(bitmap.width);
  out->rows = static_cast<int32_t>(bitmap.rows);
  out->ink.assign(static_cast<size_t>(out->width) * out->rows, 0);
  for (int32_t y = 0; y < out->rows; ++y) {
    // Rows are stepped by the bitmap's pitch, which can exceed the width because of padding.
    const uint8_t* row = bitmap.buffer + static_cast<ptrdiff_t>(y) * bitmap.pitch;
    for (int32_t x = 0; x < out->width; ++x) {
      // Monochrome bitmaps pack eight pixels per byte with the leftmost in the high bit: x = 10
      // reads byte 1 with mask 0x20. Any other mode is read one byte per pixel and counts as ink
      // from 128 up.
      bool set = bitmap.pixel_mode == FT_PIXEL_MODE_MONO ? (row[x >> 3] & (0x80 >> (x & 7))) != 0 : row[x] >= 128;
      out->ink[static_cast<size_t>(y) * out->width + x] = set ? 1 : 0;
    }
  }
  return true;
}

// Places a rendered glyph in a cell of `height` rows whose baseline lies `baseline` rows down.
FONT_GLYPH Place(const RawGlyph& raw, int32_t baseline, int32_t height) {
  FONT_GLYPH glyph;
  glyph.code = raw.code;
  // A negative left bearing is clamped to 0, which moves the bitmap right instead of letting
  // pixels fall left of the cell.
  const int32_t left = std::max(0, raw.left);
  // The width is the larger of the advance and the bitmap's right edge, and at least 1. For
  // example, advance 5, left 1 and width 6 give 7.
  glyph.width = std::max({raw.advance, left + raw.width, 1});
  glyph.ink.assign(static_cast<size_t>(glyph.width) * height, 0);
  for (int32_t y = 0; y < raw.rows; ++y) {
    // The bitmap's top row lies `top` rows above the baseline. With baseline 10 and top 7, bitmap
    // row 0 lands on cell row 3.
    const int32_t row = baseline - raw.top + y;
    // Rows outside the cell are dropped instead of written out of range.
    if (row < 0 || row >= height) continue;
    for (int32_t x = 0; x < raw.width; ++x) {
      if (raw.ink[static_cast<size_t>(y) * raw.width + x]) glyph.ink[static_cast<size_t>(row) * glyph.width + left + x] = 1;
    }
  }
  return glyph;
}

// An outlined box from the cap height down to the baseline, one pixel in from both sides.
FONT_GLYPH ErrorBox(int32_t baseline, int32_t capHeight, int32_t height) {
  FONT_GLYPH glyph;
  // The box is two thirds of the cap height wide and as tall as the cap height, each at least 3. A
  // cap height of 9 gives a 6-wide box in an 8-wide cell.
  const int32_t boxWidth = std::max(3, capHeight * 2 / 3);
  const int32_t boxHeight = std::max(3, capHeight);
  glyph.width = boxWidth + 2;
  glyph.ink.assign(static_cast<size_t>(glyph.width) * height, 0);
  // The top is clamped at row 0 when the box is taller than the space above the baseline.
  const int32_t top = std::max(0, baseline - boxHeight);
  for (int32_t y = top; y < baseline && y < height; ++y) {
    for (int32_t x = 1; x <= boxWidth; ++x) {
      // Only the outline is inked: the top and bottom rows and the first and last columns of the
      // box.
      bool edge = y == top || y == baseline - 1 || x == 1 || x == boxWidth;
      if (edge) glyph.ink[static_cast<size_t>(y) * glyph.width + x] = 1;
    }
  }
  return glyph;
}

}  // namespace

bool FONT_Rasterise(const char* fontFile, int32_t pixels, FONT_RASTER* raster, std::string* error) {
  // Sizes from 4 to 200 pixels per em are accepted, checked before FreeType starts.
  if (pixels < 4 || pixels > kLargestPixels) {
    *error = "the pixel size must lie between 4 and " + std::to_string(kLargestPixels);
    return false;
  }
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) {
    *error = "cannot start FreeType";
    return false;
  }
  FT_Face face = nullptr;
  // `ok` carries each failure forward, so the loop and the placing are skipped but the release at
  // the end still runs.
  bool ok = FT_New_Face(library, fontFile, 0, &face) == 0;
  if (!ok) *error = std::string("cannot read the font ") + fontFile;
  if (ok && FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixels)) != 0) {
    *error = "the font has no usable size of " + std::to_string(pixels) + " pixels";
    ok = false;
  }
  std::vector<RawGlyph> raws;
  int32_t above = 0, below = 0, capHeight = 0;
  for (int32_t code = kFirstCode; ok && code <= kLastCode; ++code) {
    RawGlyph raw;
    if (!Render(face, static_cast<uint8_t>(code), &raw)) continue;
    // Glyphs without rows, such as a space, do not change the line height.
    if (raw.rows > 0) {
      // `above` is the highest top above the baseline and `below` the deepest reach under it. Top
      // 10 with 13 rows gives 3 below.
      above = std::max(above, raw.top);
      below = std::max(below, raw.rows - raw.top);
    }
    // The cap height is the top of 'H'. When 'H' is missing or has top 0, the error box uses
    // `above` instead.
    if (code == 'H') capHeight = raw.top;
    raws.push_back(std::move(raw));
  }
  if (ok && raws.empty()) {
    *error = std::string("the font has none of the characters 32..255: ") + fontFile;
    ok = false;
  }
  if (ok) {
    // The baseline lies `above` rows down in a cell of height above + below. `raster` is changed
    // only when everything succeeded.
    raster->height = above + below;
    raster->glyphs.clear();
    for (const RawGlyph& raw : raws) raster->glyphs.push_back(Place(raw, above, raster->height));
    raster->error = ErrorBox(above, capHeight > 0 ? capHeight : above, raster->height);
  }
  // `face` stays null when FT_New_Face failed, so it is released only when opened. The library is
  // released on every path after it started.
  if (face) FT_Done_Face(face);
  FT_Done_FreeType(library);
  return ok;
}
