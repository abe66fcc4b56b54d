// TILED_MAP: the parts of a map saved by the Tiled editor as JSON (".tmj", orthogonal, fixed size,
// tile layer data as arrays) that the map tool reads: tile layers, object layers, tile sets (inline
// or external ".tsj") with their pictures, tile properties and tile animations.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// A custom property of Tiled: its value as text and, for numbers and booleans, as a number.
struct TILED_PROPERTY {
  std::string text;
  int64_t number = 0;
  bool isNumber = false;
};
using TILED_PROPERTIES = std::map<std::string, TILED_PROPERTY>;

struct TILED_FRAME {
  int32_t tileId = 0;
  int32_t duration = 0;  // ms
};

// One tile of a tile set: where its picture is and what the editor says about it.
struct TILED_TILE {
  std::string image;           // picture file (resolved path)
  int32_t x = 0, y = 0;        // the tile's rectangle inside the picture
  int32_t width = 0, height = 0;
  TILED_PROPERTIES properties;
  std::vector<TILED_FRAME> animation;
};

struct TILED_TILESET {
  std::string name;
  int64_t firstGid = 1;
  std::string transparentColour;         // "#rrggbb" or empty
  std::map<int32_t, TILED_TILE> tiles;   // by local tile id
};

struct TILED_LAYER {
  std::string name;
  std::string where;           // "layers[2]" style position for messages
  TILED_PROPERTIES properties;
  std::vector<uint32_t> data;  // width x height global tile ids (0 = empty), tile layers only
};

struct TILED_OBJECT {
  std::string where;
  std::string type;            // "type" or "class"
  std::string name;
  double x = 0, y = 0, width = 0, height = 0;
  bool point = false;
  TILED_PROPERTIES properties;
};

struct TILED_MAP {
  std::string file;            // the .tmj file, for messages
  int32_t width = 0, height = 0;  // cells
  int32_t tileWidth = 0, tileHeight = 0;
  TILED_PROPERTIES properties;
  std::vector<TILED_TILESET> tilesets;
  std::vector<TILED_LAYER> tileLayers;
  std::vector<TILED_OBJECT> objects;
  std::vector<std::string> hidden;  // positions of the layers and objects hidden in the editor, left out
};

// Largest map side in cells and largest tile picture side the tool accepts.
constexpr int32_t TILED_MAX_CELLS = 2048;
constexpr int32_t TILED_MAX_TILE_SIDE = 1024;

// Reads the map text `json` of the file `file` (picture and external tile set paths are resolved
// against its folder; with `readExternal` false an external tile set is an error). Layers and
// objects hidden in the editor are left out and listed in `hidden`. False with
// "<file>: <position>: <what>" in *error for text that is not JSON (line and column, also for a
// number beyond a double), a map the tool cannot take (not orthogonal, infinite, tile size not
// 32 x 32, compressed layer data, a layer shifted by an offset, a tile set in XML) or a value of the
// wrong kind or range (its JSON position, such as layers[1].data[17]).
bool TILED_ParseMap(const std::string& json, const std::string& file, bool readExternal, TILED_MAP* map,
                    std::string* error);
// Reads the map file `path` with TILED_ParseMap.
bool TILED_ReadMap(const std::string& path, TILED_MAP* map, std::string* error);
// The tile set holding global tile id `gid` (flip bits clear) and its local id, or null.
const TILED_TILESET* TILED_TilesetOf(const TILED_MAP& map, uint32_t gid, int32_t* localId);
// Property `name` of a set, or null.
const TILED_PROPERTY* TILED_Property(const TILED_PROPERTIES& properties, const char* name);
