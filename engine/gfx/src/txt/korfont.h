// KORFONT_BASE: one bitmap font. Its glyphs are the GFXOBJ16 entries of a graphic library; a font
// description (configuration file) gives the line height, the error glyph's entry and the
// character code each entry shows. Characters without an entry show the error glyph. Main thread only.
#pragma once
#include <cstdint>

class FCFLIB_OSGFXOBJ;
struct GFXOBJ16;

// Number of character slots: one per 8-bit code.
constexpr int32_t KORFONT_SLOTS = 256;

// Which colour of a glyph RecolourGlyph changes.
enum KORFONT_PART : int32_t {
  KORFONT_INK = 0,
  KORFONT_BACKGROUND = 1,
};

class KORFONT_BASE {
 public:
  // Makes the 256-slot character table; ink and background 0. Logs "KORFONT_BASE: Cannot alloc
  // font_data." (level 16) and leaves `constructed` 0 when it cannot be had.
  KORFONT_BASE();
  KORFONT_BASE(const KORFONT_BASE&) = delete;
  KORFONT_BASE& operator=(const KORFONT_BASE&) = delete;
  // Frees the glyph library and the table.
  virtual ~KORFONT_BASE();

  // Loads the glyph library `libraryFile` (flags 9, black colour key on every glyph) and the
  // description `descriptionFile`; afterwards ink is the glyphs' stored ink and background 0.
  // A line height outside 0..32767 makes the description unusable. 0, or -1 (logged at 16) with
  // the font left without glyphs.
  int16_t Load(const char* libraryFile, const char* descriptionFile);
  // Draws the text glyph by glyph, opaque, at (x, y), advancing by glyph width + `spacing`; stops
  // before the first glyph whose right edge would pass the target's width. The width drawn.
  int32_t DrawString(GFXOBJ16* target, int16_t x, int16_t y, const char* text, int16_t spacing);
  // As DrawString, each glyph as a silhouette: `ink` where the glyph has a pixel, `background`
  // elsewhere (nothing there when `background` is 0). The width drawn.
  int32_t DrawStringColoured(GFXOBJ16* target, int16_t x, int16_t y, uint16_t ink, uint16_t background,
                             const char* text, int16_t spacing);
  // Draws one glyph opaque at (x, y) whatever the target's width; the glyph width.
  int32_t DrawChar(GFXOBJ16* target, uint8_t code, int16_t x, int16_t y);
  // Sum over the characters of (glyph width + spacing).
  int32_t Measure(const char* text, int16_t spacing) const;
  // The glyph width of one character (0 for a font without glyphs).
  int32_t CharWidth(uint8_t code) const;
  // The line height in pixels.
  int32_t Height() const { return height; }
  // Recolours every glyph: pixels of the current ink become `ink`, then pixels of the current
  // background become `background`. A change that would make ink and background equal is refused
  // (that colour stays). 0, or -1 for a font without glyphs.
  int16_t SetColours(uint16_t ink, uint16_t background);
  // Recolours the ink or the background of one character's glyph only, with the same refusal rule.
  // 0, or -1 when refused or without glyphs.
  int16_t RecolourGlyph(uint8_t code, KORFONT_PART part, uint16_t colour);
  // Draws all 256 slots as a table from the target's top-left corner, wrapping at its width and
  // moving down by `lineGap` + the line height per row (for checking a font). 0, or -1 without glyphs.
  int16_t DrawTable(GFXOBJ16* target, int16_t spacing, int16_t lineGap);

  // The glyph drawn for a character, or null for a font without glyphs.
  GFXOBJ16* Glyph(uint8_t code) const { return table ? table[code] : nullptr; }
  // The glyph shown for characters without one, or null.
  GFXOBJ16* ErrorGlyph() const { return errorGlyph; }
  uint16_t Ink() const { return ink; }
  uint16_t Background() const { return background; }

  uint8_t constructed = 0;

 private:
  // Reads the description into the table; 0, or -1 (logged).
  int16_t ReadDescription(const char* descriptionFile);
  // Replaces `from` with `to` in every glyph of the library.
  void ReplaceInAll(uint16_t from, uint16_t to);
  // Destroys the glyph library and points every slot nowhere.
  void DropLibrary();

  FCFLIB_OSGFXOBJ* library = nullptr;  // owned
  GFXOBJ16* errorGlyph = nullptr;      // an entry of the library
  int32_t height = 0;
  uint16_t ink = 0;
  uint16_t background = 0;
  GFXOBJ16** table = nullptr;          // KORFONT_SLOTS glyphs of the library
};
