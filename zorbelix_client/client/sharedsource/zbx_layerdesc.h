// The world server's description of one layer, written by the map tool from the same map as the
// client's layer files and read by the world server: which squares can be walked on, the exits with
// their target layers, the start squares, the signs and the item spawn points.
//
// The file is UTF-8 text, one record a line, '#' starts a comment line, fields are separated by
// blanks; squares are 64 by 64 pixels and counted from 0:
//
//   layer N                    the layer's number (0..32767), first record
//   size W H                   width and height in squares (1..1024 each), before the rows
//   row ..#.                   H rows of W characters: '.' walkable, '#' blocked (exits are blocked)
//   exit X Y TARGET            a blocked square whose jump leads to layer TARGET
//   start X Y                  a walkable square where users enter the layer
//   sign ID PX PY "line" ...   a sign at pixel (PX, PY) with one or four lines ("\"" and "\\" escape)
//   spawn X Y TYPE             a walkable square where items of TYPE (0..63) appear
//
// Sign texts are kept in Windows-1252 in memory (converted from and to UTF-8 at the file's edge).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct ZBX_SQUARE {
  int32_t x = 0;
  int32_t y = 0;
  bool operator==(const ZBX_SQUARE& other) const = default;
};

struct ZBX_LAYEREXIT {
  ZBX_SQUARE square;
  int16_t target = 0;
  bool operator==(const ZBX_LAYEREXIT& other) const = default;
};

struct ZBX_LAYERSIGN {
  int16_t id = 0;
  int32_t x = 0;  // pixels
  int32_t y = 0;
  std::vector<std::string> lines;  // one or four, Windows-1252, at most 59 characters each
  bool operator==(const ZBX_LAYERSIGN& other) const = default;
};

struct ZBX_ITEMSPAWN {
  ZBX_SQUARE square;
  int16_t type = 0;
  bool operator==(const ZBX_ITEMSPAWN& other) const = default;
};

struct ZBX_LAYERDESC {
  int16_t layer = 0;
  int32_t width = 0;   // squares
  int32_t height = 0;  // squares
  std::vector<uint8_t> walkable;  // width * height, row by row, 1 = walkable
  std::vector<ZBX_LAYEREXIT> exits;
  std::vector<ZBX_SQUARE> starts;
  std::vector<ZBX_LAYERSIGN> signs;
  std::vector<ZBX_ITEMSPAWN> spawns;
  bool operator==(const ZBX_LAYERDESC& other) const = default;

  // True when (x, y) lies on the layer and can be walked on.
  bool Walkable(int32_t x, int32_t y) const;
  // The exit on square (x, y), or null.
  const ZBX_LAYEREXIT* ExitAt(int32_t x, int32_t y) const;
};

constexpr int32_t kZbxLayerMaxSquares = 1024;
constexpr size_t kZbxSignLineMax = 59;

// Parses a description from `text` (UTF-8). On failure returns false and puts "line N: what" into
// *error; the description is then incomplete and must not be used.
bool ZBX_ParseLayerDesc(const std::string& text, ZBX_LAYERDESC* desc, std::string* error);
// Reads the description file at `path` (at most 4 MiB); false with the reason in *error.
bool ZBX_ReadLayerDesc(const char* path, ZBX_LAYERDESC* desc, std::string* error);
// The description as file text (UTF-8); ZBX_ParseLayerDesc gives `desc` back from it. Refuses
// (false, *error) what the format cannot hold: sizes, positions outside the layer, bad line counts.
bool ZBX_FormatLayerDesc(const ZBX_LAYERDESC& desc, std::string* text, std::string* error);
