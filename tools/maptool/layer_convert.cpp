// Converting a Tiled map's layers, tiles and objects.
#include "tools/maptool/layer_convert.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <utility>

#include "engine/common/src/base/tool_text.h"

namespace {

// These are the top four bits of a global tile id; TileOf rejects any gid with one of them set.
constexpr uint32_t kFlipBits = 0xF0000000u;
// A cell is 32 pixels on a side, so a 64 x 96 picture covers 2 x 3 cells.
constexpr int32_t kCell = 32;
// An object's pixel position is divided by this to find its world square.
constexpr int32_t kSquare = 64;
// Both limits are checked before anything is added, so tile indexes and surface numbers fit the
// 16-bit fields they are cast to.
constexpr int32_t kMaxTiles = 32767;
constexpr int32_t kMaxSurfaces = 65535;

// True when `a` equals `b` without regard to ASCII case.
bool SameWord(const std::string& a, const char* b) {
  // The loop stops at the end of either word. The final test then requires both to have ended
  // together, so "Back" matches "back" but "backs" and "bac" do not.
  size_t i = 0;
  for (; i < a.size() && b[i]; ++i) {
    if ((a[i] | 0x20) != (b[i] | 0x20)) return false;
  }
  return i == a.size() && !b[i];
}

// A null property counts as false. A number is true when it is nonzero, and text only when it is
// "true" in any case.
bool Truthy(const TILED_PROPERTY* p) { return p && (p->isNumber ? p->number != 0 : SameWord(p->text, "true")); }

class Converter {
 public:
  Converter(const TILED_MAP& tiled, LAYER_BUILD* build, std::string* error)
      : tiled_(tiled), build_(build), error_(error) {}

  // All tile layers are converted before any objects. The first failure returns at once, leaving
  // `build_` partly filled with `error_` set.
  bool Run() {
    TILEMAP_FILE& map = build_->map;
    map.width = tiled_.width;
    map.height = tiled_.height;
    for (const TILED_LAYER& layer : tiled_.tileLayers) {
      int plane = -1;
      if (!PlaneOf(layer, &plane) || !Plane(layer, plane)) return false;
    }
    for (const TILED_OBJECT& object : tiled_.objects) {
      if (!Object(object)) return false;
    }
    return true;
  }

 private:
  // This caches one converted tile: its index in build_->tiles, its size in cells, and the value
  // written into every cell it covers.
  struct TileInfo {
    int32_t index = 0;
    int32_t cellsWide = 1, cellsHigh = 1;
    uint16_t value = 0;
  };

  bool Fail(const std::string& where, const std::string& what) {
    *error_ = tiled_.file + ": " + where + ": " + what;
    return false;
  }

  // A "plane" property decides the plane before the layer name does. The loop tests all three
  // names, so *plane must come in as -1 for "not found" to be detected. A second layer on the same
  // plane is refused, and the cells are sized by TILEMAP_PlaneSide, which for the back plane is
  // half the map.
  bool PlaneOf(const TILED_LAYER& layer, int* plane) {
    static const char* const kNames[] = {"back", "ground", "front"};
    const TILED_PROPERTY* given = TILED_Property(layer.properties, "plane");
    for (int p = 0; p < TILEMAP_PLANES; ++p) {
      if (given ? (given->isNumber ? given->number == p : SameWord(given->text, kNames[p])) : SameWord(layer.name, kNames[p])) {
        *plane = p;
      }
    }
    if (*plane < 0) {
      return Fail(layer.where, "not a plane: name the layer back, ground or front, or give it the property plane");
    }
    if (build_->map.planes[*plane].hasCells) return Fail(layer.where, std::string("a second ") + kNames[*plane] + " layer");
    TILEMAP_PLANEREC& record = build_->map.planes[*plane];
    record.hasCells = true;
    record.cells.assign(static_cast<size_t>(TILEMAP_PlaneSide(*plane, tiled_.width)) * TILEMAP_PlaneSide(*plane, tiled_.height),
                        TILEMAP_CELLREC{});
    return true;
  }

  bool Plane(const TILED_LAYER& layer, int plane) {
    TILEMAP_PLANEREC& record = build_->map.planes[plane];
    const int32_t width = TILEMAP_PlaneSide(plane, tiled_.width);
    const int32_t height = TILEMAP_PlaneSide(plane, tiled_.height);
    // The walk covers the whole Tiled grid, because layer.data is laid out row * map width +
    // column even for the smaller back plane.
    for (int32_t row = 0; row < tiled_.height; ++row) {
      for (int32_t column = 0; column < tiled_.width; ++column) {
        const size_t at = static_cast<size_t>(row) * tiled_.width + column;
        const uint32_t gid = layer.data[at];
        if (gid == 0) continue;
        const std::string where = layer.where + ".data[" + std::to_string(at) + "] (cell " + std::to_string(column) +
                                  ", " + std::to_string(row) + ")";
        // Only a non-empty cell beyond the plane is an error; empty cells there were skipped
        // above.
        if (column >= width || row >= height) {
          return Fail(where, "lies outside the back plane of " + std::to_string(width) + " x " + std::to_string(height) +
                                 " cells (half the map)");
        }
        TileInfo info;
        if (!TileOf(gid, where, &info)) return false;
        for (int32_t j = 0; j < info.cellsHigh; ++j) {
          for (int32_t i = 0; i < info.cellsWide; ++i) {
            // The tile's cell is its bottom-left corner. For a 2 x 2 tile at column 5, row 7, j =
            // 0 gives r = 6 with picture offset y 0, and j = 1 gives r = 7 with offset 32. Parts
            // past the right edge or above row 0 are dropped, and later tiles overwrite earlier
            // cells.
            const int32_t c = column + i, r = row - info.cellsHigh + 1 + j;
            if (c >= width || r < 0) continue;
            record.cells[static_cast<size_t>(r) * width + c] =
                TILEMAP_CELLREC{static_cast<uint16_t>(info.index), static_cast<uint16_t>(kCell * i),
                                static_cast<uint16_t>(kCell * j), info.value};
          }
        }
      }
    }
    return true;
  }

  // The engine tile of global tile id `gid`, made on first use.
  bool TileOf(uint32_t gid, const std::string& where, TileInfo* info) {
    // The cache is keyed by the full gid, so each tile's checks and cutting run once per map.
    auto known = tiles_.find(gid);
    if (known != tiles_.end()) {
      *info = known->second;
      return true;
    }
    if (gid & kFlipBits) return Fail(where, "flipped or rotated tiles are not taken");
    int32_t localId = 0;
    const TILED_TILESET* set = TILED_TilesetOf(tiled_, gid, &localId);
    // This fails both when no tile set holds the gid and when the set has no entry for that local
    // id.
    if (!set || set->tiles.find(localId) == set->tiles.end()) {
      return Fail(where, "tile number " + std::to_string(gid) + " is in no tile set");
    }
    auto tile = set->tiles.find(localId);
    if (static_cast<int32_t>(build_->tiles.size()) >= kMaxTiles) return Fail(where, "more than 32767 different tiles");
    const TILED_TILE& source = tile->second;
    TILE_DEF def;
    std::vector<int32_t> frameIds;
    // A tile without animation is its own single frame. An animated tile takes its frame ids in
    // order, and the frame time is the first frame's duration, cut to 16 bits.
    if (source.animation.empty()) {
      frameIds.push_back(localId);
    } else {
      for (const TILED_FRAME& frame : source.animation) frameIds.push_back(frame.tileId);
      def.frameTime = static_cast<uint16_t>(source.animation[0].duration);
    }
    bool transparent = false;
    for (int32_t id : frameIds) {
      int32_t surface = 0;
      if (!SurfaceOf(*set, id, where, &surface)) return false;
      const TILE_PICTURE& picture = build_->surfaces[surface - 1];
      // The tile counts as transparent when any of its frames has transparent pixels.
      transparent = transparent || picture.hasTransparent;
      if (def.frames.empty()) {
        // The first frame fixes the size with integer division, so a 48-pixel-wide picture counts
        // as 1 cell. Every later frame must give the same cell counts.
        info->cellsWide = picture.width / kCell;
        info->cellsHigh = picture.height / kCell;
      } else if (picture.width / kCell != info->cellsWide || picture.height / kCell != info->cellsHigh) {
        return Fail(where, "the animation's frames differ in size");
      }
      def.frames.push_back(static_cast<uint16_t>(surface));
    }
    const TILED_PROPERTIES& p = source.properties;
    const TILED_PROPERTY* given = TILED_Property(p, "transparent");
    // An explicit "transparent" property overrides what the pictures say.
    def.transparent = given ? Truthy(given) : transparent;
    def.blocks = Truthy(TILED_Property(p, "blocks"));
    def.randomPause = Truthy(TILED_Property(p, "randompause"));
    int64_t pause = 0, value = 0;
    // An absent "pause" or "value" leaves 0.
    if (!Ranged(p, "pause", 65535, where, &pause) || !Ranged(p, "value", 65535, where, &value)) return false;
    def.pause = static_cast<uint16_t>(pause);
    info->value = static_cast<uint16_t>(value);
    // The new tile's index is the vector size before the push.
    info->index = static_cast<int32_t>(build_->tiles.size());
    build_->tiles.push_back(std::move(def));
    // Only a fully converted tile is cached, so a failed one is never reused.
    tiles_[gid] = *info;
    return true;
  }

  // An absent property succeeds with *value unchanged. A present one must be a number within
  // 0..highest.
  bool Ranged(const TILED_PROPERTIES& properties, const char* name, int64_t highest, const std::string& where,
              int64_t* value) {
    const TILED_PROPERTY* p = TILED_Property(properties, name);
    if (!p) return true;
    if (!p->isNumber || p->number < 0 || p->number > highest) {
      return Fail(where, std::string("the tile's property ") + name + " must be a number 0.." + std::to_string(highest));
    }
    *value = p->number;
    return true;
  }

  // The surface number of tile `id` of `set`, cut on first use.
  bool SurfaceOf(const TILED_TILESET& set, int32_t id, const std::string& where, int32_t* surface) {
    // The key pairs the set's first gid with the local id, because different tile sets reuse the
    // same local ids.
    const auto key = std::make_pair(set.firstGid, id);
    auto known = surfaces_.find(key);
    if (known != surfaces_.end()) {
      *surface = known->second;
      return true;
    }
    auto tile = set.tiles.find(id);
    if (tile == set.tiles.end()) return Fail(where, "animation frame " + std::to_string(id) + " is not a tile of " + set.name);
    if (static_cast<int32_t>(build_->surfaces.size()) >= kMaxSurfaces) return Fail(where, "more than 65535 pictures");
    TILE_PICTURE picture;
    std::string reason;
    if (!pictures_.Cut(tile->second, set.transparentColour, &picture, &reason)) return Fail(where, reason);
    build_->surfaces.push_back(std::move(picture));
    *surface = static_cast<int32_t>(build_->surfaces.size());
    surfaces_[key] = *surface;
    return true;
  }

  bool Object(const TILED_OBJECT& object) {
    // A point object uses its own position, and a rectangle uses its centre. For example, x = 100
    // and width = 40 give 120, and floor(120 / 64) = 1. floor keeps negative positions negative
    // instead of rounding them to square 0.
    const double px = object.point ? object.x : object.x + object.width / 2;
    const double py = object.point ? object.y : object.y + object.height / 2;
    const ZBX_SQUARE square{static_cast<int32_t>(std::floor(px / kSquare)), static_cast<int32_t>(std::floor(py / kSquare))};
    ZBX_LAYERDESC& desc = build_->objects;
    // Objects of any other type are ignored without a message.
    if (object.type == "start") {
      desc.starts.push_back(square);
      // The place is stored at the same index as its start, so Describe can name the object when
      // the square is blocked.
      build_->startPlaces.push_back(tiled_.file + ": " + object.where);
    } else if (object.type == "spawn") {
      int64_t item = 0;
      if (!ObjectNumber(object, "item", 63, &item)) return false;
      desc.spawns.push_back(ZBX_ITEMSPAWN{square, static_cast<int16_t>(item)});
      build_->spawnPlaces.push_back(tiled_.file + ": " + object.where);
    } else if (object.type == "sign") {
      int64_t id = 0;
      const TILED_PROPERTY* text = TILED_Property(object.properties, "text");
      if (!ObjectNumber(object, "id", 32767, &id)) return false;
      if (!text) return Fail(object.where, "a sign needs the property text");
      ZBX_LAYERSIGN sign;
      sign.id = static_cast<int16_t>(id);
      // A sign keeps its rounded pixel position, not a square.
      sign.x = static_cast<int32_t>(std::lround(object.x));
      sign.y = static_cast<int32_t>(std::lround(object.y));
      std::string lines, problem;
      if (!ToolText_ToCp1252(text->text, &lines, &problem)) {
        return Fail(object.where, "sign " + std::to_string(id) + ": " + problem);
      }
      for (char c : lines) {
        // Every control character except '\n' is refused, including '\r', so text with CR LF line
        // ends fails here.
        if (static_cast<unsigned char>(c) < 0x20 && c != '\n') {
          char code[8];
          std::snprintf(code, sizeof code, "0x%02X", static_cast<unsigned>(c));
          return Fail(object.where, "sign " + std::to_string(id) + ": the text holds the control character " + code);
        }
      }
      // The text is split on '\n' into lines. A trailing break adds an empty last line, so
      // "a\nb\nc\n" gives four lines.
      size_t from = 0;
      while (true) {
        const size_t end = lines.find('\n', from);
        sign.lines.push_back(lines.substr(from, end == std::string::npos ? std::string::npos : end - from));
        if (end == std::string::npos) break;
        from = end + 1;
      }
      if (sign.lines.size() != 1 && sign.lines.size() != 4) return Fail(object.where, "a sign's text has one or four lines");
      for (const std::string& line : sign.lines) {
        if (line.size() > kZbxSignLineMax) return Fail(object.where, "a sign line is longer than 59 characters");
      }
      desc.signs.push_back(std::move(sign));
    }
    return true;
  }

  // Unlike Ranged, an absent property is an error here.
  bool ObjectNumber(const TILED_OBJECT& object, const char* name, int64_t highest, int64_t* value) {
    const TILED_PROPERTY* p = TILED_Property(object.properties, name);
    if (!p || !p->isNumber || p->number < 0 || p->number > highest) {
      return Fail(object.where, std::string("needs the property ") + name + ", a number 0.." + std::to_string(highest));
    }
    *value = p->number;
    return true;
  }

  const TILED_MAP& tiled_;
  LAYER_BUILD* build_;
  std::string* error_;
  TilePictures pictures_;
  // This maps each gid to its converted tile.
  std::map<uint32_t, TileInfo> tiles_;
  // This maps (first gid, local id) to a surface number from 1.
  std::map<std::pair<int64_t, int32_t>, int32_t> surfaces_;
};

}  // namespace

// The layer number is set on both the build and its object description before conversion fills in
// the rest.
bool LAYER_Convert(const TILED_MAP& tiled, int16_t layer, LAYER_BUILD* build, std::string* error) {
  build->layer = layer;
  build->objects.layer = layer;
  return Converter(tiled, build, error).Run();
}

int32_t LAYER_NumberOf(const TILED_MAP& tiled) {
  const TILED_PROPERTY* p = TILED_Property(tiled.properties, "layer");
  // The result is -1 when the property is absent, is text, or lies outside 0..32767.
  return p && p->isNumber && p->number >= 0 && p->number <= 32767 ? static_cast<int32_t>(p->number) : -1;
}
