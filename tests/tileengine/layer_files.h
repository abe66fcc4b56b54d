// Helpers of the tile engine tests: 24-bit bitmaps from colour tables, a clock the test moves, and a
// scratch layer folder holding a definitions file, a tile set, bitmaps and a map.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/tileengine/src/surfaceset_file.h"
#include "engine/tileengine/src/tileclock.h"
#include "engine/tileengine/src/tilemap_file.h"
#include "engine/tileengine/src/tileset_file.h"
#include "tests/common/pack/scratch_folder.h"

// An RGB colour of a test bitmap.
struct RGB {
  uint8_t r, g, b;
};

// A 24-bit bottom-up BMP file of width x height pixels, pixel (x, y) from `colour`.
template <typename F>
std::vector<uint8_t> BitmapFile(int32_t width, int32_t height, F colour) {
  const int32_t stride = (width * 3 + 3) / 4 * 4;
  std::vector<uint8_t> file(54 + static_cast<size_t>(stride) * height, 0);
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) file[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  file[0] = 'B';
  file[1] = 'M';
  put32(2, static_cast<uint32_t>(file.size()));
  put32(10, 54);
  put32(14, 40);
  put32(18, static_cast<uint32_t>(width));
  put32(22, static_cast<uint32_t>(height));
  file[26] = 1;
  file[28] = 24;
  for (int32_t y = 0; y < height; ++y) {
    uint8_t* row = &file[54 + static_cast<size_t>(height - 1 - y) * stride];
    for (int32_t x = 0; x < width; ++x) {
      const RGB c = colour(x, y);
      row[3 * x] = c.b;
      row[3 * x + 1] = c.g;
      row[3 * x + 2] = c.r;
    }
  }
  return file;
}

// A bitmap of one colour.
inline std::vector<uint8_t> PlainBitmap(int32_t width, int32_t height, RGB colour) {
  return BitmapFile(width, height, [&](int32_t, int32_t) { return colour; });
}

// A clock whose time and random values the test sets.
class TestClock : public TILECLOCK {
 public:
  uint32_t Now() const override { return now; }
  int32_t Random() override { return random; }
  uint32_t now = 1000;
  int32_t random = 0;
};

// A map of width x height cells whose planes all hold empty cells.
inline TILEMAP_FILE EmptyMap(int32_t width, int32_t height) {
  TILEMAP_FILE map;
  map.width = width;
  map.height = height;
  for (int p = 0; p < TILEMAP_PLANES; ++p) {
    map.planes[p].hasCells = true;
    map.planes[p].cells.assign(
        static_cast<size_t>(TILEMAP_PlaneSide(p, width)) * TILEMAP_PlaneSide(p, height), TILEMAP_CELLREC{});
  }
  return map;
}

// Cell (column, row) of plane `p` of a map record.
inline TILEMAP_CELLREC& CellOf(TILEMAP_FILE& map, int p, int32_t column, int32_t row) {
  return map.planes[p].cells[static_cast<size_t>(row) * TILEMAP_PlaneSide(p, map.width) + column];
}

// A layer in a scratch folder: "layer.nfo" naming "tiles.til", the folder "pics" with "pics.set",
// and "map.map".
class LayerFolder : public ScratchFolder {
 public:
  // Writes the tile set, the bitmaps (with their set file) and the map, then the definitions file.
  std::string WriteLayer(const std::vector<TILE_DEF>& tiles, const std::vector<std::vector<uint8_t>>& bitmaps,
                         const TILEMAP_FILE& map) {
    Write("tiles.til", TILESET_Format(tiles));
    std::filesystem::create_directories(Path("pics"));
    std::vector<std::string> names;
    for (size_t i = 0; i < bitmaps.size(); ++i) {
      names.push_back("p" + std::to_string(i + 1) + ".bmp");
      Write("pics/" + names.back(), bitmaps[i]);
    }
    Write("pics.set", SURFACESET_Format(names));
    Write("map.map", TILEMAP_Format(map));
    return Write("layer.nfo", "; test layer\r\n#TileSet \"" + Path("tiles.til") + "\"\r\n#SurfacePath \"" +
                                  Path("pics") + "\"\r\n#SurfaceSet \"" + Path("pics.set") + "\"\r\n#MapFile \"" +
                                  Path("map.map") + "\"\r\n");
  }
};
