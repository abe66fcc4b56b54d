// Map file of a map layer: the cells of the three planes, binary and little-endian.
//
// Layout: map width W and height H in cells (4 bytes each, signed), then planes 0 (back), 1 (ground)
// and 2 (front). A plane starts with two characters: "LF" followed by Wp x Hp cell records row by
// row (Wp, Hp: the map size times the plane's scale, 0.5 for plane 0 and 1 otherwise, truncated), or
// anything else (written as "NL") followed by the plane's 2-byte reserved word and no cells. Cell
// record (8 bytes): tile number (0xFFFF = empty), source x, source y, cell value (16-bit each).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr int TILEMAP_PLANES = 3;
constexpr size_t TILEMAP_CELL_SIZE = 8;
constexpr uint16_t TILEMAP_EMPTY = 0xFFFF;
// Largest map width or height in cells that the engine accepts (pixel positions stay in 32 bits).
constexpr int32_t TILEMAP_MAX_SIDE = 8192;

struct TILEMAP_CELLREC {
  uint16_t tile = TILEMAP_EMPTY;
  uint16_t sourceX = 0;
  uint16_t sourceY = 0;
  uint16_t value = 0;
  bool operator==(const TILEMAP_CELLREC& other) const = default;
};

struct TILEMAP_PLANEREC {
  bool hasCells = false;
  uint16_t reserved = 0;              // kept for planes without cells
  std::vector<TILEMAP_CELLREC> cells;  // Wp x Hp when hasCells
  bool operator==(const TILEMAP_PLANEREC& other) const = default;
};

struct TILEMAP_FILE {
  int32_t width = 0;
  int32_t height = 0;
  TILEMAP_PLANEREC planes[TILEMAP_PLANES];
  bool operator==(const TILEMAP_FILE& other) const = default;
};

// The size of plane `plane` along an axis of `mapSize` cells: half (truncated) for plane 0.
inline int32_t TILEMAP_PlaneSide(int plane, int32_t mapSize) { return plane == 0 ? mapSize / 2 : mapSize; }

// Reads a map file of `size` bytes. False with the reason in *error (and *map unspecified) when the
// size is negative or above TILEMAP_MAX_SIDE, or a plane's cells run past the end of the data.
bool TILEMAP_Parse(const uint8_t* data, size_t size, TILEMAP_FILE* map, std::string* error);
// The file bytes of `map`; a plane with cells must hold exactly Wp x Hp of them.
std::vector<uint8_t> TILEMAP_Format(const TILEMAP_FILE& map);
