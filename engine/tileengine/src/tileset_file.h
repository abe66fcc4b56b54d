// Tile set file of a map layer: the tile definitions (picture frames, animation timing, walking and
// drawing flags), binary and little-endian.
//
// Layout: reserved (4), tile count T (4, signed), reserved (4), then T records: a 24-byte
// definition followed by its F frame numbers (16-bit surface numbers). Definition: 0 transparent
// (1), 1 reserved (1), 2 pause before each cycle in ms (2), 4 random pause (1), 5 reserved (1),
// 6 frame time in ms (2), 8 reserved (2), 10 frame count F (2), 12 reserved (4), 16 blocks walking
// (1), 17 and 18 two kept flags (1 each), 19 reserved (5).
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

constexpr size_t TILESET_HEADER_SIZE = 12;
constexpr size_t TILESET_DEF_SIZE = 24;

struct TILE_DEF {
  uint8_t transparent = 0;   // drawn with the colour key: pixels of value 0 are skipped
  uint16_t pause = 0;        // ms before each animation cycle
  uint8_t randomPause = 0;   // non-zero: the pause is a random value 0..pause-1
  uint16_t frameTime = 0;    // ms per frame
  uint8_t blocks = 0;        // blocks walking
  uint8_t flag17 = 0;        // kept, not used by the engine
  uint8_t flag18 = 0;        // kept, not used by the engine
  std::vector<uint16_t> frames;  // surface numbers, one per frame
  bool operator==(const TILE_DEF& other) const = default;
};

// Reads the tile set of `size` bytes into *tiles (appended in file order). False when the header is
// short, the count is negative or a record is cut short; the records read before stay in *tiles.
bool TILESET_Parse(const uint8_t* data, size_t size, std::vector<TILE_DEF>* tiles);
// The file bytes of `tiles`; reserved fields are 0.
std::vector<uint8_t> TILESET_Format(const std::vector<TILE_DEF>& tiles);
