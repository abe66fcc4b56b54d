// KORFONTCTRL_BASE: the program's list of loaded fonts, filled from a table of file-name indexes.
#pragma once
#include <cstdint>

class KORFONT_BASE;

// Turns an index of the program's file-name table into a path (null when there is none); the path
// need only stay valid until the next call.
typedef const char* (*KORFONT_FILENAME)(int16_t index, void* context);

// A font table: `count` pairs of file-name indexes (glyph library, description).
struct KORFONT_TABLE {
  int16_t count;
  const int16_t* pairs;  // 2 x count indexes
};

class KORFONTCTRL_BASE {
 public:
  // Makes a list with room for `capacity` fonts; logs "KORFONTCTRL_BASE: Cannot alloc font_list."
  // (level 16) and leaves `constructed` 0 when it cannot be had.
  explicit KORFONTCTRL_BASE(int32_t capacity);
  KORFONTCTRL_BASE(const KORFONTCTRL_BASE&) = delete;
  KORFONTCTRL_BASE& operator=(const KORFONTCTRL_BASE&) = delete;
  // Deletes every font.
  virtual ~KORFONTCTRL_BASE();

  // Loads each font of the table, its file names resolved through `names`; fonts that load are
  // added in table order, the others are dropped. 0 when every font was added, else -1.
  int16_t LoadFonts(const KORFONT_TABLE* fonts, KORFONT_FILENAME names, void* context);
  // Adds a loaded font (the list takes it over); 0, or -1 when the list is full (the font is deleted).
  int16_t AddFont(KORFONT_BASE* font);
  // The font at `index`, or null.
  KORFONT_BASE* GetFont(int32_t index) const;

  uint8_t constructed = 0;

 private:
  KORFONT_BASE** fonts = nullptr;  // `capacity` slots, the first `count` used; owned with the fonts
  int32_t capacity = 0;
  int32_t count = 0;
};
