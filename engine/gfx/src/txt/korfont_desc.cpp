// The font description reader.
#include "engine/gfx/src/txt/korfont_desc.h"

#include <cstdio>
#include <cstdlib>

#include "engine/common/src/file/cfg.h"

namespace {

// A missing key gives null and reads 0, and atoi reads non-numeric text as 0, so a bad value
// cannot fail the read; text such as "12px" reads 12.
int32_t Number(const CFG* config, const char* section, const char* key) {
  const char* text = CFG_Get(config, section, key);
  return text ? std::atoi(text) : 0;
}

}  // namespace

int16_t KORFONT_ReadDesc(const char* fileName, KORFONT_DESC* desc) {
  CFG* config = CFG_Open(fileName);
  if (!config) return -1;
  // The count is limited to 0..KORFONT_DESC_ENTRIES before the loop so that `codes` is never
  // indexed past its end; a char_count of 1500 reads 1000 entries.
  desc->entryCount = Number(config, "font_header", "char_count");
  if (desc->entryCount < 0) desc->entryCount = 0;
  if (desc->entryCount > KORFONT_DESC_ENTRIES) desc->entryCount = KORFONT_DESC_ENTRIES;
  desc->height = Number(config, "font_header", "font_height");
  desc->errorEntry = Number(config, "font_header", "error_char");
  char key[16];
  for (int32_t entry = 0; entry < desc->entryCount; ++entry) {
    // Entry 7 gives "obj_007" and entry 999 gives "obj_999".
    std::snprintf(key, sizeof key, "obj_%03d", static_cast<int>(entry));
    desc->codes[entry] = Number(config, "character_table", key);
  }
  CFG_Close(config);
  return 0;
}
