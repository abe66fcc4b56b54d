// The files of one layer N in an installation folder, as the client and the world server read them:
// "layer/N.nfo" (definitions), "layer/N.til" (tile set), "layer/N.set" with the bitmaps in
// "layer/N/", "layer/N.map" (map) and "layer/N.wld" (the world server's description).
#pragma once
#include <cstdint>
#include <string>

#include "tools/maptool/layer_convert.h"

class TileEngine;

// Path of layer file `kind` ("nfo", "til", "set", "map", "wld", or "" for the bitmap folder).
std::string LAYER_Path(const std::string& folder, int16_t layer, const char* kind);
// Writes every file of `build` into `folder` (layer/ is created). The walkable squares and exits
// of the description come from the written tile set and map opened with the tile engine: a square
// is blocked when any of its four cells is, and a blocked square whose top-left ground cell has a
// value is an exit to that layer. False with the reason in *error (a blocked start or spawn square
// names the object).
bool LAYER_Write(const LAYER_BUILD& build, const std::string& folder, std::string* error);
// Opens the tile set and map of the written layer named by its definitions file (paths inside it
// are taken relative to `folder`) with pictures when `pictures` is set; null with *error when the
// definitions file cannot be read. Delete the engine after use.
TileEngine* LAYER_Open(const std::string& folder, int16_t layer, bool pictures, std::string* error);
