// Fuzz target: maptool's reading of Tiled JSON maps of any content and the conversion of what it
// accepts. Every tile picture is pointed at one small PNG in the scratch folder, so that the input
// cannot name files to read; a refusal always carries a reason.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/base/src/mem.h"
#include "engine/platform/plat_png.h"
#include "engine/platform/plat_thread.h"
#include "tools/maptool/layer_convert.h"
#include "tools/maptool/tiled_map.h"

namespace {

std::string g_picture;

void RemovePicture() { std::remove(g_picture.c_str()); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  BL_SetMemMode(BL_MEMMODE_PLAIN);
  if (BL_Start(0) != 0) return 1;
  g_picture = (std::filesystem::temp_directory_path() / ("fuzz_maptool_" + std::to_string(PLAT_CurrentThreadId()) + ".png"))
                  .string();
  PLAT_PngImage image{};
  char error[256];
  if (PLAT_PngAlloc(&image, 64, 64, PLAT_PNG_RGB) != 0) return 1;
  for (int i = 0; i < 64 * 64 * 3; ++i) image.pixels[i] = static_cast<uint8_t>(i * 7);
  const int written = PLAT_PngWrite(g_picture.c_str(), &image, error, sizeof error);
  PLAT_PngFree(&image);
  std::atexit(RemovePicture);
  return written == 0 ? 0 : 1;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TILED_MAP map;
  std::string error;
  if (!TILED_ParseMap(std::string(reinterpret_cast<const char*>(data), size), "fuzz.tmj", false, &map, &error)) {
    if (error.rfind("fuzz.tmj: ", 0) != 0) std::abort();
    return 0;
  }
  for (TILED_TILESET& set : map.tilesets) {
    for (auto& [id, tile] : set.tiles) tile.image = g_picture;
  }
  LAYER_BUILD build;
  if (!LAYER_Convert(map, 0, &build, &error)) {
    if (error.empty()) std::abort();
    return 0;
  }
  for (int p = 0; p < TILEMAP_PLANES; ++p) {
    for (const TILEMAP_CELLREC& cell : build.map.planes[p].cells) {
      if (cell.tile != TILEMAP_EMPTY && cell.tile >= build.tiles.size()) std::abort();
    }
  }
  return 0;
}
