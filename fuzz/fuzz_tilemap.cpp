// Fuzz target: map files of any content are read within their length with every plane of the size
// the header gives, and a read map is written and read back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/tileengine/src/tilemap_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TILEMAP_FILE map;
  std::string error;
  if (!TILEMAP_Parse(data, size, &map, &error)) {
    if (error.empty()) std::abort();
    return 0;
  }
  for (int p = 0; p < TILEMAP_PLANES; ++p) {
    const size_t cells = static_cast<size_t>(TILEMAP_PlaneSide(p, map.width)) * TILEMAP_PlaneSide(p, map.height);
    if (map.planes[p].hasCells && map.planes[p].cells.size() != cells) std::abort();
  }
  const std::vector<uint8_t> written = TILEMAP_Format(map);
  TILEMAP_FILE again;
  if (!TILEMAP_Parse(written.data(), written.size(), &again, &error) || !(again == map)) std::abort();
  return 0;
}
