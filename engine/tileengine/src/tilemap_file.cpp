// Reading and writing the map file.
#include "engine/tileengine/src/tilemap_file.h"

#include "engine/common/src/pack/le32.h"
#include "engine/common/src/snd/le16.h"

namespace {

// The header holds the width and height, four bytes each.
constexpr size_t kHeaderSize = 8;
constexpr size_t kMarkSize = 2;

// Writes the value low byte first, matching the little-endian file.
void Put16(std::vector<uint8_t>* bytes, uint16_t value) {
  bytes->push_back(static_cast<uint8_t>(value));
  bytes->push_back(static_cast<uint8_t>(value >> 8));
}

}  // namespace

bool TILEMAP_Parse(const uint8_t* data, size_t size, TILEMAP_FILE* map, std::string* error) {
  if (size < kHeaderSize) {
    *error = "shorter than its 8-byte header";
    return false;
  }
  map->width = static_cast<int32_t>(LE32_Get(data));
  map->height = static_cast<int32_t>(LE32_Get(data + 4));
  // Zero sizes pass, giving planes with no cells; the 8192 bound also keeps the cell count below,
  // at most 8192 * 8192, well inside size_t.
  if (map->width < 0 || map->height < 0 || map->width > TILEMAP_MAX_SIDE || map->height > TILEMAP_MAX_SIDE) {
    *error = "map size " + std::to_string(map->width) + " x " + std::to_string(map->height) + " outside 0.." +
             std::to_string(TILEMAP_MAX_SIDE);
    return false;
  }
  size_t at = kHeaderSize;
  for (int p = 0; p < TILEMAP_PLANES; ++p) {
    TILEMAP_PLANEREC& plane = map->planes[p];
    // Each plane is reset so nothing from the caller's earlier contents survives into the parsed
    // map.
    plane = TILEMAP_PLANEREC{};
    // `at` never exceeds `size`, so this subtraction cannot wrap.
    if (size - at < kMarkSize) {
      *error = "plane " + std::to_string(p) + " is missing";
      return false;
    }
    // Only the exact bytes "LF" mean cells follow; any other pair means a reserved word follows
    // instead.
    plane.hasCells = data[at] == 'L' && data[at + 1] == 'F';
    at += kMarkSize;
    if (!plane.hasCells) {
      if (size - at < 2) {
        *error = "plane " + std::to_string(p) + " is cut short";
        return false;
      }
      plane.reserved = LE16_Get(data + at);
      at += 2;
      continue;
    }
    // Plane 0 is halved on each axis: a 5 x 3 map gives plane 0 2 x 1 = 2 cells, while planes 1
    // and 2 get 15.
    const size_t count = static_cast<size_t>(TILEMAP_PlaneSide(p, map->width)) * TILEMAP_PlaneSide(p, map->height);
    // Dividing the remaining bytes rather than multiplying the count avoids overflow on large
    // counts.
    if ((size - at) / TILEMAP_CELL_SIZE < count) {
      *error = "plane " + std::to_string(p) + " holds fewer than its " + std::to_string(count) + " cells";
      return false;
    }
    plane.cells.resize(count);
    for (TILEMAP_CELLREC& cell : plane.cells) {
      cell.tile = LE16_Get(data + at);
      cell.sourceX = LE16_Get(data + at + 2);
      cell.sourceY = LE16_Get(data + at + 4);
      cell.value = LE16_Get(data + at + 6);
      at += TILEMAP_CELL_SIZE;
    }
  }
  return true;
}

std::vector<uint8_t> TILEMAP_Format(const TILEMAP_FILE& map) {
  std::vector<uint8_t> bytes(kHeaderSize, 0);
  LE32_Put(bytes.data(), static_cast<uint32_t>(map.width));
  LE32_Put(bytes.data() + 4, static_cast<uint32_t>(map.height));
  for (const TILEMAP_PLANEREC& plane : map.planes) {
    // A plane without cells is written with the mark "NL", so it reads back as having none.
    bytes.push_back(plane.hasCells ? 'L' : 'N');
    bytes.push_back(plane.hasCells ? 'F' : 'L');
    if (!plane.hasCells) {
      Put16(&bytes, plane.reserved);
      continue;
    }
    for (const TILEMAP_CELLREC& cell : plane.cells) {
      Put16(&bytes, cell.tile);
      Put16(&bytes, cell.sourceX);
      Put16(&bytes, cell.sourceY);
      Put16(&bytes, cell.value);
    }
  }
  return bytes;
}
