// From a Tiled map to the engine's layer contents: tile definitions, tile pictures (the surfaces),
// the three planes of cells, and the objects of the world server's description.
//
// Planes: a tile layer goes to the plane named by its property "plane" (back, ground, front or
// 0..2), else by its name (back, ground, front; any case). The back plane holds half the map's
// cells each way. Tile properties: "blocks" (bool), "transparent" (bool; default: the picture has
// transparent pixels), "value" (0..65535, the cell value of every cell the tile covers; on the
// ground plane a blocked square's value is its exit's target layer), "pause" (ms before each
// animation cycle), "randompause" (bool). Tiled's tile animation gives the frames and the frame time
// (the first frame's duration). A tile larger than a cell covers the cells above and to the right of
// its cell, as in the editor, each with its 32 x 32 part of the picture. Objects of an object layer
// by type (or class): "start" (a start square), "sign" (properties "id" 0..32767 and "text", one or
// four lines separated by line breaks), "spawn" (property "item" 0..63); an object's square is the
// one under its point or the centre of its rectangle.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/tileengine/src/tilemap_file.h"
#include "engine/tileengine/src/tileset_file.h"
#include "tools/maptool/tile_pictures.h"
#include "tools/maptool/tiled_map.h"
#include "zorbelix_client/client/sharedsource/zbx_layerdesc.h"

struct LAYER_BUILD {
  int16_t layer = 0;
  std::vector<TILE_DEF> tiles;
  std::vector<TILE_PICTURE> surfaces;  // surfaces 1..N
  TILEMAP_FILE map;
  // The object part of the world server's description (squares, signs, spawns); the walkable
  // squares and exits are found on the written layer.
  ZBX_LAYERDESC objects;
  std::vector<std::string> startPlaces;  // where each start and spawn came from, for messages
  std::vector<std::string> spawnPlaces;
};

// Converts `tiled` to layer `layer` (0..32767). False with "<file>: <position>: <what>" in *error.
bool LAYER_Convert(const TILED_MAP& tiled, int16_t layer, LAYER_BUILD* build, std::string* error);
// The layer number given by the map's property "layer", or -1 without a usable one.
int32_t LAYER_NumberOf(const TILED_MAP& tiled);
