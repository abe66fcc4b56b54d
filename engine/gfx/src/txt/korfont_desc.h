// Reading a font description: the "font_header" values and the "character_table" of a font.
#pragma once
#include <cstdint>

// Entries a description can list ("obj_000" .. "obj_999").
constexpr int32_t KORFONT_DESC_ENTRIES = 1000;

struct KORFONT_DESC {
  int32_t entryCount;                  // "char_count", limited to 0..KORFONT_DESC_ENTRIES
  int32_t height;                      // "font_height"
  int32_t errorEntry;                  // "error_char"
  int32_t codes[KORFONT_DESC_ENTRIES]; // the character code each entry shows (a missing key reads 0)
};

// Reads the description file; numbers follow atoi (missing or bad values read 0). 0, or -1 when
// the file cannot be opened.
int16_t KORFONT_ReadDesc(const char* fileName, KORFONT_DESC* desc);
