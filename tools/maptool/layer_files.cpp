// Writing a layer's files and opening a written layer with the tile engine.
#include "tools/maptool/layer_files.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/common/src/file/filehelp.h"
#include "engine/tileengine/src/surfaceset_file.h"
#include "engine/tileengine/src/tileclock.h"
#include "engine/tileengine/src/tiledefs.h"
#include "engine/tileengine/src/tileengine.h"
#include "engine/tileengine/src/tilemanager.h"

namespace {

// Animation does not run in the tool: a clock that stands still.
class StillClock : public TILECLOCK {
 public:
  // A fixed time and random value make an engine opened by the tool give the same result every
  // run.
  uint32_t Now() const override { return 0; }
  int32_t Random() override { return 0; }
};
StillClock g_still;

// The file is truncated first. The stream is tested after close, so a failed open, write or flush
// all report "cannot write"; *error is set only on failure.
bool Save(const std::string& path, const std::string& bytes, std::string* error) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) *error = "cannot write " + path;
  return static_cast<bool>(out);
}
bool Save(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error) {
  return Save(path, std::string(bytes.begin(), bytes.end()), error);
}

// The definitions text: names relative to the installation folder, Windows-style.
std::string DefinitionsText(int16_t layer) {
  // The paths use backslashes and the lines end with CR LF.
  const std::string base = "layer\\" + std::to_string(layer);
  return "; layer " + std::to_string(layer) + ", written by maptool\r\n#TileSet \"" + base + ".til\"\r\n#SurfacePath \"" +
         base + "\"\r\n#SurfaceSet \"" + base + ".set\"\r\n#MapFile \"" + base + ".map\"\r\n";
}

// The walkable squares and exits of the written layer, and the objects checked against them.
bool Describe(const LAYER_BUILD& build, const std::string& folder, ZBX_LAYERDESC* desc, std::string* error) {
  TileEngine* engine = LAYER_Open(folder, build.layer, false, error);
  if (!engine) return false;
  *desc = build.objects;
  // A square is 2 x 2 cells, so square (x, y) covers cells (2x..2x+1, 2y..2y+1). For example,
  // square (3, 2) covers cells (6, 4), (7, 4), (6, 5) and (7, 5).
  desc->width = engine->MapWidth() / 2;
  desc->height = engine->MapHeight() / 2;
  desc->walkable.assign(static_cast<size_t>(desc->width) * desc->height, 0);
  bool ok = true;
  for (int32_t y = 0; y < desc->height && ok; ++y) {
    for (int32_t x = 0; x < desc->width; ++x) {
      const int32_t c = 2 * x, r = 2 * y;
      const bool blocked = engine->Blocked(c, r) || engine->Blocked(c + 1, r) || engine->Blocked(c, r + 1) ||
                           engine->Blocked(c + 1, r + 1);
      desc->walkable[static_cast<size_t>(y) * desc->width + x] = blocked ? 0 : 1;
      // The exit target is read from plane 1 (ground) at the square's top-left cell, and it counts
      // only when the square is blocked.
      const uint16_t target = engine->CellValue(1, c, r);
      if (!blocked || target == 0) continue;
      if (target > 32767) {
        *error = "exit square (" + std::to_string(x) + ", " + std::to_string(y) + ") leads to layer " +
                 std::to_string(target) + ", above 32767";
        ok = false;
        // The break leaves the row, and `ok` stops the outer loop.
        break;
      }
      desc->exits.push_back(ZBX_LAYEREXIT{ZBX_SQUARE{x, y}, static_cast<int16_t>(target)});
    }
  }
  // The engine is deleted before either return, so both the error path and the normal path free
  // it.
  delete engine;
  if (!ok) return false;
  // A square passes only when walkable. Otherwise the message says whether it lies outside the
  // layer or is blocked.
  auto placed = [&](const ZBX_SQUARE& q, const std::string& where, const char* what) {
    if (desc->Walkable(q.x, q.y)) return true;
    *error = where + ": " + what + " square (" + std::to_string(q.x) + ", " + std::to_string(q.y) + ") " +
             (q.x < 0 || q.y < 0 || q.x >= desc->width || q.y >= desc->height ? "lies outside the layer" : "is blocked");
    return false;
  };
  for (size_t i = 0; i < desc->starts.size(); ++i) {
    // startPlaces and spawnPlaces were filled at the same indexes as starts and spawns in Object.
    if (!placed(desc->starts[i], build.startPlaces[i], "start")) return false;
  }
  for (size_t i = 0; i < desc->spawns.size(); ++i) {
    if (!placed(desc->spawns[i].square, build.spawnPlaces[i], "spawn")) return false;
  }
  return true;
}

}  // namespace

std::string LAYER_Path(const std::string& folder, int16_t layer, const char* kind) {
  std::string path = folder + "/layer/" + std::to_string(layer);
  // An empty kind gives the bitmap folder itself.
  return *kind ? path + "." + kind : path;
}

TileEngine* LAYER_Open(const std::string& folder, int16_t layer, bool pictures, std::string* error) {
  const std::string nfo = LAYER_Path(folder, layer, "nfo");
  std::ifstream in(nfo, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  // When the file cannot be opened, the stream is left failed, so a missing file ends here.
  if (!in) {
    *error = "cannot read " + nfo;
    return nullptr;
  }
  const std::string definitions = text.str();
  const std::vector<TILEDEFS_ENTRY> entries = TILEDEFS_Parse(definitions.data(), definitions.size());
  // A missing key gives an empty string, which the callers below use to skip that load.
  auto path = [&](const char* key) {
    const TILEDEFS_ENTRY* entry = TILEDEFS_Find(entries, key);
    return entry ? folder + "/" + entry->value : std::string();
  };
  auto* engine = new TileEngine(nullptr, 0, 0, 25, 19, 0, 0, nullptr, &g_still);
  if (!path(TILEDEFS_TILESET).empty()) engine->Manager()->LoadTileSet(path(TILEDEFS_TILESET).c_str());
  // A surface path with a surface set takes precedence over a library entry. Without `pictures`,
  // no surfaces are loaded at all.
  if (pictures && !path(TILEDEFS_SURFACEPATH).empty() && !path(TILEDEFS_SURFACESET).empty()) {
    engine->Manager()->LoadSurfaces(path(TILEDEFS_SURFACEPATH).c_str(), path(TILEDEFS_SURFACESET).c_str());
  } else if (pictures && !path(TILEDEFS_SURFACEBCF).empty()) {
    engine->Manager()->LoadSurfacesFromLibrary(path(TILEDEFS_SURFACEBCF).c_str());
  }
  // Without a map entry, the engine is returned with no map loaded.
  if (!path(TILEDEFS_MAPFILE).empty()) engine->LoadMap(path(TILEDEFS_MAPFILE).c_str());
  return engine;
}

bool LAYER_Write(const LAYER_BUILD& build, const std::string& folder, std::string* error) {
  std::error_code failed;
  // This creates layer/N and, with it, layer/ itself.
  std::filesystem::create_directories(LAYER_Path(folder, build.layer, ""), failed);
  if (failed) {
    *error = "cannot make " + LAYER_Path(folder, build.layer, "") + ": " + failed.message();
    return false;
  }
  std::vector<std::string> names;
  for (size_t i = 0; i < build.surfaces.size(); ++i) {
    // The bitmap names t1.bmp, t2.bmp and so on match surface numbers 1..N.
    names.push_back("t" + std::to_string(i + 1) + ".bmp");
    if (!Save(LAYER_Path(folder, build.layer, "") + "/" + names.back(), TILE_PictureBmp(build.surfaces[i]), error)) {
      return false;
    }
  }
  // Every engine file must be written before Describe, because Describe reads the layer back
  // through LAYER_Open.
  if (!Save(LAYER_Path(folder, build.layer, "set"), SURFACESET_Format(names), error) ||
      !Save(LAYER_Path(folder, build.layer, "til"), TILESET_Format(build.tiles), error) ||
      !Save(LAYER_Path(folder, build.layer, "map"), TILEMAP_Format(build.map), error) ||
      !Save(LAYER_Path(folder, build.layer, "nfo"), DefinitionsText(build.layer), error)) {
    return false;
  }
  ZBX_LAYERDESC desc;
  std::string text;
  if (!Describe(build, folder, &desc, error)) return false;
  if (!ZBX_FormatLayerDesc(desc, &text, error)) {
    *error = LAYER_Path(folder, build.layer, "wld") + ": " + *error;
    return false;
  }
  return Save(LAYER_Path(folder, build.layer, "wld"), text, error);
}
