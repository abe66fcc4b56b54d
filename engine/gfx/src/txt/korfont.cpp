// Loading, drawing, measuring and recolouring a bitmap font.
#include "engine/gfx/src/txt/korfont.h"

#include <cstdint>
#include <cstring>

#include "engine/base/src/mem.h"
#include "engine/common/src/base/log.h"
#include "engine/gfx/src/gfx/gfxcolour.h"
#include "engine/gfx/src/obj/fcflib_osgfxobj.h"
#include "engine/gfx/src/obj/gfxobj16.h"
#include "engine/gfx/src/txt/korfont_desc.h"

namespace {

constexpr uint32_t kGlyphLoadFlags = 9;

void Error(const char* text) { LOG_Write(nullptr, LOG_ERROR, text); }

// The ink value the glyphs have once the library made them: the stored darkest black, converted
// like the library converts it on a 555 display.
uint16_t LoadedInk(const FCFLIB_OSGFXOBJ* library) {
  uint16_t stored = GFX_StandardColour(GFX_DARKEST, GFX_PIXELMODE_565);
  return GFX_PixelMode == GFX_PIXELMODE_555 && library->convert555 ? GFX_Pixel565To555(stored) : stored;
}

}  // namespace

KORFONT_BASE::KORFONT_BASE() {
  // When the allocation fails, `constructed` stays unset and the table stays null; Load then
  // refuses with -1.
  table = static_cast<GFXOBJ16**>(BL_GETMEM(sizeof(GFXOBJ16*) * KORFONT_SLOTS));
  if (!table) {
    Error("KORFONT_BASE: Cannot alloc font_data.");
    return;
  }
  // All slots stay null until a description has been read.
  std::memset(table, 0, sizeof(GFXOBJ16*) * KORFONT_SLOTS);
  constructed = 1;
}

KORFONT_BASE::~KORFONT_BASE() {
  DropLibrary();
  if (table) BL_DebugFreeMem(table);
}

void KORFONT_BASE::DropLibrary() {
  // The slots point into the library's objects, so the table is cleared together with the library
  // and no slot outlives it.
  delete library;
  library = nullptr;
  errorGlyph = nullptr;
  if (table) std::memset(table, 0, sizeof(GFXOBJ16*) * KORFONT_SLOTS);
}

int16_t KORFONT_BASE::Load(const char* libraryFile, const char* descriptionFile) {
  if (!table) return -1;
  // Any earlier font is dropped first. Each failure below drops the new library as well, which
  // leaves no font loaded.
  DropLibrary();
  library = BL_NEW FCFLIB_OSGFXOBJ();
  if (!library) {
    Error("KORFONT_BASE: Cannot alloc font_lib.");
    return -1;
  }
  if (library->Load(libraryFile, kGlyphLoadFlags) != 0) {
    Error("KORFONT_BASE: Cannot load font_lib.");
    DropLibrary();
    return -1;
  }
  for (int32_t i = 0; i < library->Size(); ++i) GFXOBJ16_SetBlackKey(library->Object(i));
  if (ReadDescription(descriptionFile) != 0) {
    DropLibrary();
    return -1;
  }
  // Ink and background are set only after a full load; SetColours and RecolourGlyph replace
  // colours starting from these values.
  ink = LoadedInk(library);
  background = GFX_Colour(GFX_BLACK);
  return 0;
}

int16_t KORFONT_BASE::ReadDescription(const char* descriptionFile) {
  KORFONT_DESC desc;
  // Lines are placed with 16-bit coordinates; a height they cannot step by is a damaged description.
  if (KORFONT_ReadDesc(descriptionFile, &desc) != 0 || desc.height < 0 || desc.height > INT16_MAX) {
    Error("KORFONT_BASE: Cannot load font_res.");
    return -1;
  }
  // The error glyph must exist, because it fills every slot that has no mapping.
  errorGlyph = library->Object(desc.errorEntry);
  if (!errorGlyph) {
    Error("KORFONT_BASE: No error glyph in font_lib.");
    return -1;
  }
  height = desc.height;
  // Entry i of the description names library object i. Codes outside the table are skipped, and
  // when two entries share a code the later one wins.
  for (int32_t code = 0; code < KORFONT_SLOTS; ++code) table[code] = errorGlyph;
  for (int32_t entry = 0; entry < desc.entryCount; ++entry) {
    GFXOBJ16* glyph = library->Object(entry);
    int32_t code = desc.codes[entry];
    if (glyph && code >= 0 && code < KORFONT_SLOTS) table[code] = glyph;
  }
  return 0;
}

int32_t KORFONT_BASE::DrawChar(GFXOBJ16* target, uint8_t code, int16_t x, int16_t y) {
  GFXOBJ16* glyph = Glyph(code);
  if (!glyph) return 0;
  // Glyph objects are shared between slots and strings, so the position is written before each
  // draw.
  glyph->x = x;
  glyph->y = y;
  GFXOBJ16_Draw(glyph, target, 0);
  return glyph->width;
}

int32_t KORFONT_BASE::DrawString(GFXOBJ16* target, int16_t x, int16_t y, const char* text, int16_t spacing) {
  if (!table || !target || !text) return 0;
  int32_t at = x;
  for (const char* c = text; *c; ++c) {
    GFXOBJ16* glyph = Glyph(static_cast<uint8_t>(*c));
    // Stops at the first glyph that would pass the target's right edge. Example: with x 10,
    // 8-pixel glyphs, spacing 1 and width 30, glyphs are drawn at 10 and 19; the third, at 28,
    // would end at 36, so 18 is returned, which includes the spacing after the last glyph.
    if (!glyph || at + glyph->width > target->width) break;
    at += DrawChar(target, static_cast<uint8_t>(*c), static_cast<int16_t>(at), y) + spacing;
  }
  return at - x;
}

int32_t KORFONT_BASE::DrawStringColoured(GFXOBJ16* target, int16_t x, int16_t y, uint16_t inkColour,
                                         uint16_t backgroundColour, const char* text, int16_t spacing) {
  if (!table || !target || !text) return 0;
  int32_t at = x;
  for (const char* c = text; *c; ++c) {
    GFXOBJ16* glyph = Glyph(static_cast<uint8_t>(*c));
    if (!glyph || at + glyph->width > target->width) break;
    glyph->x = static_cast<int16_t>(at);
    glyph->y = y;
    GFXOBJ16_DrawSilhouette(glyph, target, inkColour, backgroundColour);
    at += glyph->width + spacing;
  }
  return at - x;
}

int32_t KORFONT_BASE::CharWidth(uint8_t code) const {
  const GFXOBJ16* glyph = Glyph(code);
  return glyph ? glyph->width : 0;
}

int32_t KORFONT_BASE::Measure(const char* text, int16_t spacing) const {
  if (!text || !errorGlyph) return 0;
  int32_t width = 0;
  // As in DrawString, spacing follows every character, the last one too, but no width limit
  // applies. The result is 0 before a load.
  for (const char* c = text; *c; ++c) width += CharWidth(static_cast<uint8_t>(*c)) + spacing;
  return width;
}

void KORFONT_BASE::ReplaceInAll(uint16_t from, uint16_t to) {
  // Every slot shows a library entry, and the error glyph stands in many slots: recolouring the
  // entries changes each glyph exactly once.
  for (int32_t i = 0; i < library->Size(); ++i) {
    if (GFXOBJ16* glyph = library->Object(i)) GFXOBJ16_ReplaceColour(glyph, from, to);
  }
}

int16_t KORFONT_BASE::SetColours(uint16_t newInk, uint16_t newBackground) {
  if (!library) return -1;
  // A new ink equal to the current background is skipped, because merging both into one colour
  // could not be undone by later replacements. The same check applies to the background against
  // the ink, which may be new by then. Example: with ink A and background B, SetColours(B, A)
  // changes nothing.
  if (newInk != background) {
    ReplaceInAll(ink, newInk);
    ink = newInk;
  }
  if (newBackground != ink) {
    ReplaceInAll(background, newBackground);
    background = newBackground;
  }
  return 0;
}

int16_t KORFONT_BASE::RecolourGlyph(uint8_t code, KORFONT_PART part, uint16_t colour) {
  // Recolours one glyph object, so a glyph standing in several slots, such as the error glyph,
  // changes for all of them. The font's ink and background values stay the same, so later
  // SetColours calls no longer match the recoloured part.
  GFXOBJ16* glyph = Glyph(code);
  if (!glyph) return -1;
  if (part == KORFONT_INK) {
    if (colour == background) return -1;
    return GFXOBJ16_ReplaceColour(glyph, ink, colour);
  }
  if (colour == ink) return -1;
  return GFXOBJ16_ReplaceColour(glyph, background, colour);
}

int16_t KORFONT_BASE::DrawTable(GFXOBJ16* target, int16_t spacing, int16_t lineGap) {
  if (!library || !target) return -1;
  int32_t x = 0, y = 0;
  for (int32_t code = 0; code < KORFONT_SLOTS; ++code) {
    int32_t width = CharWidth(static_cast<uint8_t>(code));
    // Wraps only when the line is not empty, so a glyph wider than the target is still drawn at x
    // 0. Lines are height plus lineGap apart, and rows are not limited to the target's height.
    if (x > 0 && x + width > target->width) {
      x = 0;
      y += lineGap + height;
    }
    x += DrawChar(target, static_cast<uint8_t>(code), static_cast<int16_t>(x), static_cast<int16_t>(y)) + spacing;
  }
  return 0;
}
