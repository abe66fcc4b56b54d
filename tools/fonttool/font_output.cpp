// The glyph library and the description file of a rendered font.
#include "tools/fonttool/font_output.h"

#include <cstdio>
#include <vector>

#include "engine/common/src/file/filehelp.h"
#include "engine/extended/src/fcf_write.h"
#include "engine/gfx/src/gfx/gfxcolour.h"
#include "engine/gfx/src/obj/grob.h"

namespace {

// The character code that the error glyph's entry is listed under: DEL, which no text shows.
constexpr int32_t kErrorCode = 127;
// Entries the description's three-digit keys can number.
constexpr size_t kMostEntries = 1000;

// The 16-bit graphic block of one glyph: ink pixels in the darkest non-black colour, the rest black.
std::vector<uint8_t> GlyphBlock(const FONT_GLYPH& glyph, int32_t height) {
  // GFX_StandardColour gives the ink colour in 5-6-5 form. It is fetched once per glyph.
  const uint16_t ink = GFX_StandardColour(GFX_DARKEST, GFX_PIXELMODE_565);
  const auto width = static_cast<int16_t>(glyph.width);
  // Header plus two bytes per pixel of a width-by-height cell. Zero-filling leaves every pixel
  // without ink black.
  std::vector<uint8_t> block(GROB_HEADER_SIZE + static_cast<size_t>(width) * height * 2, 0);
  // The pitch is two bytes per column with no row padding, and the pixels start right after the
  // header.
  GROB_HEADER header{GROB_HEADER_SIZE, GROB_FORMAT, 2, 0, 0, width, static_cast<int16_t>(height),
                     static_cast<int16_t>(width * 2), GROB_HEADER_SIZE, 0, 0, 0};
  GROB_Write(block.data(), &header);
  // `ink` is row-major over the same width and height as the pixel rows, so ink index i maps
  // straight to pixel i. Each pixel is stored low byte first.
  for (size_t i = 0; i < glyph.ink.size(); ++i) {
    if (!glyph.ink[i]) continue;
    block[GROB_HEADER_SIZE + i * 2] = static_cast<uint8_t>(ink);
    block[GROB_HEADER_SIZE + i * 2 + 1] = static_cast<uint8_t>(ink >> 8);
  }
  return block;
}

bool WriteLibrary(const FONT_RASTER& raster, const char* bcf, std::string* error) {
  std::vector<std::vector<uint8_t>> blocks;
  // The error glyph goes first so it is entry 0, the entry that `obj_000` and `error_char=0` in
  // the description refer to.
  blocks.push_back(GlyphBlock(raster.error, raster.height));
  for (const FONT_GLYPH& glyph : raster.glyphs) blocks.push_back(GlyphBlock(glyph, raster.height));
  // -1 and -2 become messages. Any other nonzero result also returns false, but leaves `error` as
  // it was.
  const int16_t saved = FCF_SaveBCFBlocks(bcf, blocks);
  if (saved == -1) *error = "cannot build the glyph library";
  if (saved == -2) *error = std::string("cannot write ") + bcf;
  return saved == 0;
}

bool WriteDescription(const FONT_RASTER& raster, const char* path, const std::string& origin, std::string* error) {
  std::string text = "; Font description written by fonttool from " + origin + "\r\n";
  // The count includes the error entry, so it is one more than the number of glyphs.
  text += "[font_header]\r\nchar_count=" + std::to_string(raster.glyphs.size() + 1) + "\r\n";
  text += "font_height=" + std::to_string(raster.height) + "\r\nerror_char=0\r\n";
  text += "[character_table]\r\n";
  char line[32];
  // Keys have three digits. Glyph i is listed as entry i + 1, so a first glyph with code 32 gives
  // "obj_001=32".
  std::snprintf(line, sizeof line, "obj_000=%d\r\n", kErrorCode);
  text += line;
  for (size_t i = 0; i < raster.glyphs.size(); ++i) {
    std::snprintf(line, sizeof line, "obj_%03zu=%d\r\n", i + 1, raster.glyphs[i].code);
    text += line;
  }
  if (FILE_Save(path, text.data(), static_cast<int32_t>(text.size())) < 0) {
    *error = std::string("cannot write ") + path;
    return false;
  }
  return true;
}

}  // namespace

bool FONT_Write(const FONT_RASTER& raster, const char* bcf, const char* description, const std::string& origin,
                std::string* error) {
  // The entry count is checked before either file is written. 999 glyphs plus the error glyph fill
  // keys 000 to 999.
  if (raster.glyphs.size() + 1 > kMostEntries) {
    *error = "too many glyphs for the description's three-digit entry numbers";
    return false;
  }
  // The description is written only after the library succeeds, and `error` holds the message from
  // whichever step failed first.
  return WriteLibrary(raster, bcf, error) && WriteDescription(raster, description, origin, error);
}
