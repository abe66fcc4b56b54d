// Reading Tiled's JSON map format with nlohmann::json; every refusal names the file and the position.
#include "tools/maptool/tiled_map.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>

#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::json;

// Caps tilecount and the columns of a set, and it is one above the highest tile id and frame tile
// id allowed.
constexpr int64_t kMaxTilesPerSet = 65536;
// Files above 64 MiB are refused by ReadText after they are read.
constexpr size_t kMaxFileBytes = 64u << 20;

// "line L, column C" of byte `offset` of `text`.
std::string LineAndColumn(const std::string& text, size_t offset) {
  size_t line = 1, column = 1;
  for (size_t i = 0; i < offset && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// The whole file, or false.
bool ReadText(const std::string& path, std::string* text) {
  // Binary mode keeps the bytes as they are in the file, so offsets from the JSON parser match
  // this text.
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream out;
  out << in.rdbuf();
  if (out.str().size() > kMaxFileBytes) return false;
  *text = out.str();
  return true;
}

// Where the number `token` first stands in `text` outside a string, or npos.
size_t NumberPosition(const std::string& text, const std::string& token) {
  // Text inside JSON strings is skipped, and a backslash also skips the character it escapes.
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    if (inString) {
      if (text[i] == '\\') ++i;
      else if (text[i] == '"') inString = false;
    } else if (text[i] == '"') {
      inString = true;
    } else if (text.compare(i, token.size(), token) == 0 &&
               (i == 0 || std::string_view("0123456789.+-eE").find(text[i - 1]) == std::string_view::npos)) {
      // The match must not follow a digit, sign, point or exponent letter. So "12" is not found
      // inside "312".
      return i;
    }
  }
  return std::string::npos;
}

// Parses JSON text; false with the position of the fault. Every error the JSON library raises
// becomes a message: a syntax error with its line and column, a number beyond a double with the
// number and where it stands.
bool ParseJson(const std::string& text, const std::string& file, Json* json, std::string* error) {
  // For a syntax error, e.byte is one past the offending byte, hence the minus one used for the
  // position.
  try {
    *json = Json::parse(text);
  } catch (const Json::parse_error& e) {
    *error = file + ": " + LineAndColumn(text, e.byte > 0 ? e.byte - 1 : 0) + ": not JSON (" + e.what() + ")";
    return false;
  } catch (const Json::out_of_range& e) {
    // "number overflow parsing '<number>'"
    const std::string what = e.what();
    // The number is taken from between the first and last quote of the library's message.
    const size_t open = what.find('\'');
    const size_t close = what.rfind('\'');
    // Id 406 is the JSON library's number-overflow error. Any other out_of_range error, or a
    // message without quotes, is reported as it stands.
    if (e.id != 406 || open == std::string::npos || close <= open) {
      *error = file + ": not JSON (" + what + ")";
      return false;
    }
    const std::string number = what.substr(open + 1, close - open - 1);
    // When the number as quoted does not appear in the text, the message goes out without a
    // position.
    const size_t at = NumberPosition(text, number);
    *error = file + ": " + (at == std::string::npos ? std::string() : LineAndColumn(text, at) + ": ") + "the number " +
             number + " is too large";
    return false;
  } catch (const Json::exception& e) {
    *error = file + ": not JSON (" + e.what() + ")";
    return false;
  }
  return true;
}

// True for a tile set file in the editor's XML form: named ".tsx" or starting with "<".
bool IsXmlTileset(const std::filesystem::path& path, const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r\n");
  const bool byteOrderMark = text.compare(0, 3, "\xEF\xBB\xBF") == 0;
  // A UTF-8 byte order mark is skipped before looking for the first character.
  const size_t start = byteOrderMark ? text.find_first_not_of(" \t\r\n", 3) : first;
  return path.extension() == ".tsx" || (start != std::string::npos && text[start] == '<');
}

// `value` as people write it: "16", "-8.5".
std::string Decimal(double value) {
  // Uses the stream's default format, so 16.0 prints as "16" and -8.5 as "-8.5".
  std::ostringstream out;
  out << value;
  return out.str();
}

// Walks the parsed JSON and fills a TILED_MAP. Every refusal goes through Fail into *error_ as
// "file: place: what", and the first refusal stops the whole read.
class Reader {
 public:
  // folder_ is the map's own directory, the base for relative tile set and picture paths.
  Reader(std::string file, bool readExternal, std::string* error)
      : file_(std::move(file)), folder_(std::filesystem::path(file_).parent_path()), readExternal_(readExternal),
        error_(error) {}

  // Checks run in a fixed order: orientation, the infinite flag, sizes and properties, tile sets,
  // then layers. A map without tile sets passes this step, but the layers list is required.
  bool Map(const Json& root, TILED_MAP* map) {
    map->file = file_;
    if (!root.is_object()) return Fail("(top)", "the map is not a JSON object");
    std::string orientation;
    if (!Text(root, "orientation", "(top)", &orientation, true)) return false;
    if (orientation != "orthogonal") return Fail("orientation", "only orthogonal maps are taken, not " + orientation);
    // Only a true boolean refuses the map. A missing or non-boolean "infinite" is accepted.
    if (root.contains("infinite") && root["infinite"].is_boolean() && root["infinite"].get<bool>()) {
      return Fail("infinite", "infinite maps are not taken; give the map a fixed size");
    }
    // Tiles must be exactly 32 x 32. The map's width and height are bounded by TILED_MAX_CELLS.
    if (!Int(root, "width", "(top)", 1, TILED_MAX_CELLS, &map->width) ||
        !Int(root, "height", "(top)", 1, TILED_MAX_CELLS, &map->height) ||
        !Int(root, "tilewidth", "(top)", 32, 32, &map->tileWidth) ||
        !Int(root, "tileheight", "(top)", 32, 32, &map->tileHeight) ||
        !Properties(root, "(top)", &map->properties)) {
      return false;
    }
    if (root.contains("tilesets")) {
      const Json& sets = root["tilesets"];
      if (!sets.is_array()) return Fail("tilesets", "not an array");
      for (size_t i = 0; i < sets.size(); ++i) {
        TILED_TILESET set;
        if (!Tileset(sets[i], "tilesets[" + std::to_string(i) + "]", &set)) return false;
        map->tilesets.push_back(std::move(set));
      }
    }
    if (!root.contains("layers") || !root["layers"].is_array()) return Fail("layers", "missing or not an array");
    return Layers(root["layers"], "layers", map);
  }

 private:
  bool Fail(const std::string& where, const std::string& what) {
    *error_ = file_ + ": " + where + ": " + what;
    return false;
  }

  // Builds the place name from where and key. An unsigned value above INT64_MAX is clamped to
  // INT64_MAX, so it fails the range check with a readable number. A missing key that is not
  // required returns true and leaves *value untouched.
  bool Int(const Json& object, const char* key, const std::string& where, int64_t low, int64_t high, int64_t* value,
           bool required = true) {
    const std::string at = where == "(top)" ? key : where + "." + key;
    if (!object.contains(key)) return required ? Fail(at, "missing") : true;
    const Json& v = object[key];
    if (!v.is_number_integer() && !v.is_number_unsigned()) return Fail(at, "not a whole number");
    const int64_t n = v.is_number_unsigned() && v.get<uint64_t>() > static_cast<uint64_t>(INT64_MAX)
                          ? INT64_MAX
                          : v.get<int64_t>();
    if (n < low || n > high) {
      return Fail(at, std::to_string(n) + " outside " + std::to_string(low) + ".." + std::to_string(high));
    }
    *value = n;
    return true;
  }
  bool Int(const Json& object, const char* key, const std::string& where, int64_t low, int64_t high, int32_t* value,
           bool required = true) {
    // n starts from the current value, so an optional key that is missing leaves *value unchanged.
    // The value is narrowed only after the range check.
    int64_t n = *value;
    if (!Int(object, key, where, low, high, &n, required)) return false;
    *value = static_cast<int32_t>(n);
    return true;
  }
  // Missing keys are always accepted and leave *value as it was. Values must lie strictly between
  // -1e7 and 1e7.
  bool Number(const Json& object, const char* key, const std::string& where, double* value) {
    if (!object.contains(key)) return true;
    if (!object[key].is_number()) return Fail(where + "." + key, "not a number");
    *value = object[key].get<double>();
    if (!(*value > -1e7 && *value < 1e7)) return Fail(where + "." + key, "outside the map's reach");
    return true;
  }
  // Keys are optional unless required is set. A value that is present but not a string is refused.
  bool Text(const Json& object, const char* key, const std::string& where, std::string* value, bool required = false) {
    const std::string at = where == "(top)" ? key : where + "." + key;
    if (!object.contains(key)) return required ? Fail(at, "missing") : true;
    if (!object[key].is_string()) return Fail(at, "not a text");
    *value = object[key].get<std::string>();
    return true;
  }

  // Stores each property by name, so when a name repeats, the later entry replaces the earlier
  // one.
  bool Properties(const Json& object, const std::string& where, TILED_PROPERTIES* properties) {
    if (!object.contains("properties")) return true;
    const Json& list = object["properties"];
    const std::string at = (where == "(top)" ? std::string() : where + ".") + "properties";
    if (!list.is_array()) return Fail(at, "not an array");
    for (size_t i = 0; i < list.size(); ++i) {
      const Json& p = list[i];
      const std::string pat = at + "[" + std::to_string(i) + "]";
      std::string name;
      if (!p.is_object()) return Fail(pat, "not an object");
      if (!Text(p, "name", pat, &name, true)) return false;
      if (!p.contains("value")) return Fail(pat, "has no value");
      const Json& v = p["value"];
      TILED_PROPERTY property;
      // Booleans become numbers too: 1 and "true", or 0 and "false".
      if (v.is_boolean()) {
        property.number = v.get<bool>() ? 1 : 0;
        property.text = v.get<bool>() ? "true" : "false";
        property.isNumber = true;
      } else if (v.is_number_integer() || v.is_number_unsigned()) {
        property.number = v.is_number_unsigned() && v.get<uint64_t>() > static_cast<uint64_t>(INT64_MAX) ? INT64_MAX
                                                                                                          : v.get<int64_t>();
        property.text = std::to_string(property.number);
        property.isNumber = true;
      } else if (v.is_number_float()) {
        const double d = v.get<double>();
        // Fractions are cut toward zero, so 2.9 gives 2 and -2.9 gives -2. Values beyond ±1e15
        // give 0, while the text keeps the value.
        property.number = d > -1e15 && d < 1e15 ? static_cast<int64_t>(d) : 0;
        // std::to_string prints six decimals, so 2.5 becomes "2.500000".
        property.text = std::to_string(d);
        property.isNumber = true;
      } else if (v.is_string()) {
        property.text = v.get<std::string>();
      } else {
        return Fail(pat + ".value", "not a text, number or boolean");
      }
      (*properties)[name] = property;
    }
    return true;
  }

  bool Tileset(const Json& entry, const std::string& where, TILED_TILESET* set) {
    if (!entry.is_object()) return Fail(where, "not an object");
    // firstgid is required. TILED_TilesetOf relies on it being at least 1.
    if (!Int(entry, "firstgid", where, 1, 0x0FFFFFFF, &set->firstGid)) return false;
    std::string source;
    if (!Text(entry, "source", where, &source)) return false;
    // An embedded tile set resolves its pictures against the map's folder.
    if (source.empty()) return TilesetBody(entry, where, folder_, set);
    // A Reader created for an external tile set has readExternal_ off, so a source field found
    // inside an external set is refused here.
    if (!readExternal_) return Fail(where + ".source", "external tile sets are not read here");
    const std::filesystem::path path = folder_ / source;
    std::string text;
    if (!ReadText(path.string(), &text)) return Fail(where + ".source", "cannot read " + path.string());
    if (IsXmlTileset(path, text)) {
      return Fail(where + ".source", path.string() + " is a tile set in XML; save it as a JSON tile set (.tsj) and "
                                     "use that in the map, or embed the tile set in the map");
    }
    Json body;
    if (!ParseJson(text, path.string(), &body, error_)) return false;
    // The nested Reader names errors after the tile set file and resolves pictures against that
    // file's folder. It shares the same error string.
    Reader external(path.string(), false, error_);
    return external.TilesetBody(body, "(tile set)", path.parent_path(), set);
  }

  bool TilesetBody(const Json& body, const std::string& where, const std::filesystem::path& folder, TILED_TILESET* set) {
    if (!body.is_object()) return Fail(where, "not an object");
    // margin and spacing stay 0 when they are missing.
    int32_t tileWidth = 0, tileHeight = 0, columns = 0, margin = 0, spacing = 0, imageWidth = 0, imageHeight = 0;
    int64_t count = 0;
    std::string image;
    if (!Text(body, "name", where, &set->name) || !Text(body, "transparentcolor", where, &set->transparentColour) ||
        !Int(body, "tilewidth", where, 1, TILED_MAX_TILE_SIDE, &tileWidth) ||
        !Int(body, "tileheight", where, 1, TILED_MAX_TILE_SIDE, &tileHeight) ||
        !Int(body, "tilecount", where, 0, kMaxTilesPerSet, &count) ||
        !Int(body, "margin", where, 0, TILED_MAX_TILE_SIDE, &margin, false) ||
        !Int(body, "spacing", where, 0, TILED_MAX_TILE_SIDE, &spacing, false) || !Text(body, "image", where, &image)) {
      return false;
    }
    // With a sheet picture, tile ids 0..tilecount-1 are laid out row by row. For example, margin
    // 1, spacing 2, width 32, 8 columns: tile 10 is at x = 1 + 2 x 34 = 69 and y = 1 + 1 x 34 =
    // 35.
    if (!image.empty()) {
      if (!Int(body, "columns", where, 1, kMaxTilesPerSet, &columns)) return false;
      for (int32_t id = 0; id < count; ++id) {
        TILED_TILE& tile = set->tiles[id];
        tile.image = (folder / image).string();
        tile.x = margin + (id % columns) * (tileWidth + spacing);
        tile.y = margin + (id / columns) * (tileHeight + spacing);
        tile.width = tileWidth;
        tile.height = tileHeight;
      }
    }
    // The tiles list adds properties and animations, and gives each tile of a picture-collection
    // set its own picture.
    if (!body.contains("tiles")) return true;
    const Json& tiles = body["tiles"];
    if (!tiles.is_array()) return Fail(where + ".tiles", "not an array");
    for (size_t i = 0; i < tiles.size(); ++i) {
      const std::string at = where + ".tiles[" + std::to_string(i) + "]";
      const Json& t = tiles[i];
      if (!t.is_object()) return Fail(at, "not an object");
      int32_t id = 0;
      if (!Int(t, "id", at, 0, kMaxTilesPerSet - 1, &id)) return false;
      // Indexing creates the entry when the id is not on the sheet grid, which is how
      // picture-collection tiles appear.
      TILED_TILE& tile = set->tiles[id];
      std::string own;
      if (!Text(t, "image", at, &own)) return false;
      // A tile's own picture replaces the sheet rectangle; the whole picture, at 0,0, is the tile.
      if (!own.empty()) {
        tile.image = (folder / own).string();
        tile.x = tile.y = 0;
        if (!Int(t, "imagewidth", at, 1, TILED_MAX_TILE_SIDE, &imageWidth) ||
            !Int(t, "imageheight", at, 1, TILED_MAX_TILE_SIDE, &imageHeight)) {
          return false;
        }
        tile.width = imageWidth;
        tile.height = imageHeight;
      } else if (tile.image.empty()) {
        return Fail(at, "a tile without a picture");
      }
      if (!Properties(t, at, &tile.properties)) return false;
      if (!t.contains("animation")) continue;
      const Json& frames = t["animation"];
      if (!frames.is_array()) return Fail(at + ".animation", "not an array");
      for (size_t f = 0; f < frames.size(); ++f) {
        const std::string fat = at + ".animation[" + std::to_string(f) + "]";
        if (!frames[f].is_object()) return Fail(fat, "not an object");
        TILED_FRAME frame;
        // Frames keep local tile ids within the same set, and durations of 0..65535.
        if (!Int(frames[f], "tileid", fat, 0, kMaxTilesPerSet - 1, &frame.tileId) ||
            !Int(frames[f], "duration", fat, 0, 65535, &frame.duration)) {
          return false;
        }
        tile.animation.push_back(frame);
      }
    }
    return true;
  }

  // Group layers are read recursively, so the nested tile layers and objects are appended in
  // document order. Layer types other than group, tilelayer and objectgroup are passed over
  // without error.
  bool Layers(const Json& layers, const std::string& where, TILED_MAP* map) {
    for (size_t i = 0; i < layers.size(); ++i) {
      const Json& layer = layers[i];
      const std::string at = where + "[" + std::to_string(i) + "]";
      if (!layer.is_object()) return Fail(at, "not an object");
      std::string type, name;
      if (!Text(layer, "type", at, &type, true) || !Text(layer, "name", at, &name)) return false;
      const std::string named = at + " \"" + name + "\"";
      // Hidden layers are only noted by name and skipped, before their offsets or contents are
      // checked.
      if (Hidden(layer)) {
        map->hidden.push_back(named);
        continue;
      }
      double offsetX = 0, offsetY = 0;
      if (!Number(layer, "offsetx", at, &offsetX) || !Number(layer, "offsety", at, &offsetY)) return false;
      // Any offset other than 0, fractions included, is refused.
      if (offsetX != 0 || offsetY != 0) {
        return Fail(named, "the layer is shifted by " + Decimal(offsetX) + ", " + Decimal(offsetY) +
                               " pixels; set its offset to 0, 0 (move its tiles instead)");
      }
      if (type == "group") {
        if (!layer.contains("layers") || !layer["layers"].is_array()) return Fail(at + ".layers", "missing or not an array");
        if (!Layers(layer["layers"], at + ".layers", map)) return false;
      } else if (type == "tilelayer") {
        if (!TileLayer(layer, at, name, map)) return false;
      } else if (type == "objectgroup") {
        if (!ObjectLayer(layer, at, map)) return false;
      }
    }
    return true;
  }

  // True for a layer or object the editor hides ("visible": false).
  static bool Hidden(const Json& entry) { return entry.contains("visible") && entry["visible"].is_boolean() && !entry["visible"].get<bool>(); }

  // A tile layer must have exactly the map's width and height, because the bounds of Int are set
  // to the map's own size.
  bool TileLayer(const Json& layer, const std::string& at, const std::string& name, TILED_MAP* map) {
    TILED_LAYER out;
    out.name = name;
    out.where = at + " \"" + name + "\"";
    if (layer.contains("chunks")) return Fail(out.where, "infinite map chunks are not taken");
    std::string encoding;
    if (!Text(layer, "encoding", at, &encoding)) return false;
    // A layer without an encoding key is taken as a plain array, the same as CSV.
    if (!encoding.empty() && encoding != "csv") {
      return Fail(out.where, "layer data encoded as " + encoding + "; save the map with the CSV tile layer format");
    }
    int32_t width = 0, height = 0;
    if (!Int(layer, "width", at, map->width, map->width, &width) ||
        !Int(layer, "height", at, map->height, map->height, &height) || !Properties(layer, at, &out.properties)) {
      return false;
    }
    if (!layer.contains("data") || !layer["data"].is_array()) return Fail(out.where + ".data", "missing or not an array");
    const Json& data = layer["data"];
    const size_t cells = static_cast<size_t>(width) * height;
    if (data.size() != cells) {
      return Fail(out.where + ".data", std::to_string(data.size()) + " cells instead of " + std::to_string(cells));
    }
    out.data.reserve(cells);
    for (size_t i = 0; i < cells; ++i) {
      // Only non-negative whole numbers are accepted; negative numbers and fractions are refused.
      if (!data[i].is_number_unsigned() && !(data[i].is_number_integer() && data[i].get<int64_t>() >= 0)) {
        return Fail(out.where + ".data[" + std::to_string(i) + "]", "not a tile number");
      }
      const uint64_t gid = data[i].get<uint64_t>();
      // Tile numbers are kept as raw 32-bit values, including any high bits.
      if (gid > 0xFFFFFFFFu) return Fail(out.where + ".data[" + std::to_string(i) + "]", "tile number out of range");
      out.data.push_back(static_cast<uint32_t>(gid));
    }
    map->tileLayers.push_back(std::move(out));
    return true;
  }

  bool ObjectLayer(const Json& layer, const std::string& at, TILED_MAP* map) {
    if (!layer.contains("objects")) return true;
    const Json& objects = layer["objects"];
    if (!objects.is_array()) return Fail(at + ".objects", "not an array");
    for (size_t i = 0; i < objects.size(); ++i) {
      const Json& o = objects[i];
      TILED_OBJECT object;
      object.where = at + ".objects[" + std::to_string(i) + "]";
      if (!o.is_object()) return Fail(object.where, "not an object");
      // -1 marks an object without an id. An id that is present is added to the place name of
      // later messages.
      int64_t id = -1;
      if (!Int(o, "id", object.where, 0, INT32_MAX, &id, false)) return false;
      if (id >= 0) object.where += " (id " + std::to_string(id) + ")";
      // Hidden objects are noted and skipped before their other fields are checked.
      if (Hidden(o)) {
        map->hidden.push_back(object.where);
        continue;
      }
      if (!Text(o, "type", object.where, &object.type) || !Text(o, "name", object.where, &object.name) ||
          !Number(o, "x", object.where, &object.x) || !Number(o, "y", object.where, &object.y) ||
          !Number(o, "width", object.where, &object.width) || !Number(o, "height", object.where, &object.height) ||
          !Properties(o, object.where, &object.properties)) {
        return false;
      }
      // When "type" is empty, "class" is read instead.
      if (object.type.empty() && !Text(o, "class", object.where, &object.type)) return false;
      // Only a true boolean marks the object as a point.
      object.point = o.contains("point") && o["point"].is_boolean() && o["point"].get<bool>();
      if (!object.name.empty()) object.where += " \"" + object.name + "\"";
      map->objects.push_back(std::move(object));
    }
    return true;
  }

  std::string file_;
  std::filesystem::path folder_;
  bool readExternal_;
  std::string* error_;
};

}  // namespace

// The JSON is parsed first, and then a temporary Reader fills the map. Any library exception that
// escapes the Reader becomes an error message instead.
bool TILED_ParseMap(const std::string& json, const std::string& file, bool readExternal, TILED_MAP* map,
                    std::string* error) {
  Json root;
  if (!ParseJson(json, file, &root, error)) return false;
  try {
    return Reader(file, readExternal, error).Map(root, map);
  } catch (const Json::exception& e) {
    // The reader checks each value's kind before taking it; this is the last line of defence.
    *error = file + ": cannot read the map (" + e.what() + ")";
    return false;
  }
}

// Reports "cannot read the file" both for an unreadable file and for one over 64 MiB. External
// tile sets are allowed here.
bool TILED_ReadMap(const std::string& path, TILED_MAP* map, std::string* error) {
  std::string text;
  if (!ReadText(path, &text)) {
    *error = path + ": cannot read the file";
    return false;
  }
  return TILED_ParseMap(text, path, true, map, error);
}

// Picks the set with the largest firstGid that is not above gid, so the order of map.tilesets does
// not matter. For example, sets at 1 and 101 with gid 150 give the second set and localId 49. Gid
// 0 finds no set. Among equal firstGids, the first one listed wins.
const TILED_TILESET* TILED_TilesetOf(const TILED_MAP& map, uint32_t gid, int32_t* localId) {
  const TILED_TILESET* found = nullptr;
  for (const TILED_TILESET& set : map.tilesets) {
    if (set.firstGid <= gid && (!found || set.firstGid > found->firstGid)) found = &set;
  }
  if (!found) return nullptr;
  *localId = static_cast<int32_t>(gid - found->firstGid);
  return found;
}

// Returns a pointer into the map of properties, or nullptr when the name is absent.
const TILED_PROPERTY* TILED_Property(const TILED_PROPERTIES& properties, const char* name) {
  auto it = properties.find(name);
  return it == properties.end() ? nullptr : &it->second;
}
