// FCFLIB_TXT: a text library: the texts of the records of one type in a TCF text container, as
// numbered NUL-terminated strings in one buffer the library owns. Entry n is the text of the n-th
// record of that type.
#pragma once
#include <cstdint>

#include "engine/extended/src/fcflib.h"

struct FCF_TOKENLIST;

// Record type that FCF_BuildTCFLibrary reads as "every record".
constexpr int32_t FCF_EVERY_TYPE = -1;
// Build flag without which a text library is refused.
constexpr uint32_t FCF_TEXT_BUILD = 16;

class FCFLIB_TXT : public FCFLIB_BASE {
 public:
  // Loads the "TEXT" records of the text container `path` (flags 16). 0 or -1.
  int16_t LoadTexts(const char* path);
  // The text of entry n, or null outside the library.
  const char* GetText(int32_t index) const { return static_cast<const char*>(Get(index)); }
  // Logs (level 16) "+++ID: n" and then the text, for every entry.
  void Dump() const;

  // Reads the text container `path` and builds the library from its records of type `type` (a
  // big-endian tag, or FCF_EVERY_TYPE). 0, or -1 (logged at 16, the library left empty).
  int16_t FCF_LoadTextContainer(const char* path, int32_t type, uint32_t buildFlags);
  // Builds the library from a token list: refused (-1) without FCF_TEXT_BUILD in `buildFlags`;
  // otherwise one buffer holds the value texts of the matching records, each ending with a NUL,
  // and entry n points at the n-th of them. 0 or -1.
  int16_t FCF_BuildTCFLibrary(const FCF_TOKENLIST* tokens, int32_t type, uint32_t buildFlags);
};
