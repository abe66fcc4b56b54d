// TILEDEFS: the definitions file of a map layer ("layer\N.nfo"), a small text file that names the
// layer's tile set, pictures and map file.
//
// Syntax, scanned character by character: ';' starts a comment that runs to the line end; '#' starts
// an entry whose key runs from the next character to the first blank or tab on the line and whose
// value is the text between the first pair of double quotes after the key on the same line (empty
// without such a pair); an entry line without a blank after the key is ignored. Any other character
// is skipped. Entries keep their order; keys compare without regard to case and the first of two
// equal keys counts.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Keys of the definitions file.
constexpr const char* TILEDEFS_TILESET = "TileSet";
constexpr const char* TILEDEFS_SURFACEPATH = "SurfacePath";
constexpr const char* TILEDEFS_SURFACESET = "SurfaceSet";
constexpr const char* TILEDEFS_SURFACEBCF = "SurfaceBCF";
constexpr const char* TILEDEFS_MAPFILE = "MapFile";

struct TILEDEFS_ENTRY {
  std::string key;
  std::string value;
  int32_t number = 0;  // the value as a decimal number, 0 when it is not one
};

// Parses `size` bytes of definitions text; never reads past text + size.
std::vector<TILEDEFS_ENTRY> TILEDEFS_Parse(const char* text, size_t size);
// The first entry whose key equals `key` without regard to case, or null.
const TILEDEFS_ENTRY* TILEDEFS_Find(const std::vector<TILEDEFS_ENTRY>& entries, const char* key);
// True when the entry exists and its value is the word "true" in any case.
bool TILEDEFS_IsTrue(const TILEDEFS_ENTRY* entry);
