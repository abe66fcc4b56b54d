// Tile pictures of a Tiled map as the engine's bitmaps: each tile cut out of its tile set picture,
// padded at the top and on the right to whole 32 x 32 cells, transparent pixels as magenta.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tools/maptool/tiled_map.h"

struct TILE_PICTURE {
  int32_t width = 0;   // multiples of 32
  int32_t height = 0;
  std::vector<uint8_t> rgb;  // top row first
  bool hasTransparent = false;
};

// Reads each tile set picture once (PNG) and cuts tiles out of it.
class TilePictures {
 public:
  TilePictures() = default;
  ~TilePictures();
  TilePictures(const TilePictures&) = delete;
  TilePictures& operator=(const TilePictures&) = delete;

  // The picture of `tile`: its rectangle of the tile set picture, placed at the bottom left of a
  // picture of whole cells. Pixels that are transparent in the PNG, pure black (the engine's
  // transparent colour) or equal to the tile set's transparent colour become magenta; an opaque
  // colour that would come out as magenta in 16 bits gets green 8 instead. False with
  // "<picture>: <what>" in *error when the picture cannot be read or the rectangle is outside it.
  bool Cut(const TILED_TILE& tile, const std::string& transparentColour, TILE_PICTURE* picture, std::string* error);

 private:
  struct Sheet;
  const Sheet* Load(const std::string& path, std::string* error);
  std::map<std::string, Sheet*> sheets_;
};

// A 24-bit BMP file of the picture.
std::vector<uint8_t> TILE_PictureBmp(const TILE_PICTURE& picture);
