// Fuzz target: tile set files of any content are read within their length, and what was read in
// full is written and read back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/tileengine/src/tileset_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<TILE_DEF> tiles;
  if (!TILESET_Parse(data, size, &tiles)) return 0;
  const std::vector<uint8_t> written = TILESET_Format(tiles);
  std::vector<TILE_DEF> again;
  if (!TILESET_Parse(written.data(), written.size(), &again) || again != tiles) std::abort();
  return 0;
}
