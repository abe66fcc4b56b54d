// maptool's commands on files.
#include "tools/maptool/map_commands.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/gfx/src/obj/gfxobj16.h"
#include "engine/tileengine/src/tileengine.h"
#include "engine/tileengine/src/tilemanager.h"
#include "tools/maptool/layer_convert.h"
#include "tools/maptool/layer_files.h"
#include "tools/maptool/tiled_map.h"
#include "engine/common/src/base/tool_env.h"
#include "zorbelix_client/client/sharedsource/zbx_layerdesc.h"

namespace {

// The names are indexed by plane number.
const char* const kPlaneNames[] = {"back", "ground", "front"};

void DumpTiles(const TileManager& tiles) {
  std::printf("tile set: %d tiles\n", tiles.TileCount());
  for (int32_t i = 0; i < tiles.TileCount(); ++i) {
    const TILE_DEF& t = *tiles.Tile(i);
    std::printf("  tile %d: pictures", i);
    for (uint16_t f : t.frames) std::printf(" %u", f);
    if (t.frames.size() > 1) std::printf(", %u ms a frame", t.frameTime);
    if (t.pause) std::printf(", %s %u ms", t.randomPause ? "random pause below" : "pause", t.pause);
    std::printf("%s%s\n", t.blocks ? ", blocks walking" : "", t.transparent ? ", transparent" : "");
  }
  std::printf("pictures: %d\n", tiles.SurfaceCount());
  for (int32_t i = 0; i < tiles.SurfaceCount(); ++i) {
    const GFXOBJ16* s = tiles.Surface(i);
    // A surface that did not load is shown as 0 x 0.
    std::printf("  picture %d: %s, %d x %d\n", i, tiles.SurfaceName(i), s ? s->width : 0, s ? s->height : 0);
  }
}

void DumpPlanes(const TileEngine& engine) {
  std::printf("map: %d x %d cells\n", engine.MapWidth(), engine.MapHeight());
  for (int p = 0; p < TILEMAP_PLANES; ++p) {
    const TILE_PLANE& plane = engine.Plane(p);
    if (!plane.present) {
      std::printf("  plane %d (%s): no cells\n", p, kPlaneNames[p]);
      continue;
    }
    int32_t used = 0;
    // A cell counts as used when its tile is 0 or above.
    for (const TILE_CELL& cell : plane.cells) used += cell.tile >= 0 ? 1 : 0;
    std::printf("  plane %d (%s): %d x %d cells, %d with a tile\n", p, kPlaneNames[p], plane.width, plane.height, used);
    for (int32_t r = 0; r < plane.height; ++r) {
      for (int32_t c = 0; c < plane.width; ++c) {
        const uint16_t value = engine.CellValue(p, c, r);
        if (value) std::printf("    cell (%d, %d): value %u\n", c, r, value);
      }
    }
  }
}

void DumpDescription(const ZBX_LAYERDESC& desc) {
  std::printf("world description: layer %d, %d x %d squares\n", desc.layer, desc.width, desc.height);
  for (int32_t y = 0; y < desc.height; ++y) {
    std::printf("  ");
    for (int32_t x = 0; x < desc.width; ++x) {
      const bool exit = desc.ExitAt(x, y) != nullptr;
      // An exit square is shown as E even though it is blocked.
      std::putchar(exit ? 'E' : desc.Walkable(x, y) ? '.' : '#');
    }
    std::putchar('\n');
  }
  for (const ZBX_LAYEREXIT& e : desc.exits) std::printf("  exit (%d, %d) to layer %d\n", e.square.x, e.square.y, e.target);
  for (const ZBX_SQUARE& s : desc.starts) std::printf("  start (%d, %d)\n", s.x, s.y);
  for (const ZBX_LAYERSIGN& s : desc.signs) {
    std::printf("  sign %d at pixel (%d, %d), %zu lines\n", s.id, s.x, s.y, s.lines.size());
  }
  for (const ZBX_ITEMSPAWN& s : desc.spawns) std::printf("  spawn of item %d at (%d, %d)\n", s.type, s.square.x, s.square.y);
}

// The squares reachable from `start` over walkable squares, one flag a square.
std::vector<uint8_t> Reachable(const ZBX_LAYERDESC& desc, ZBX_SQUARE start) {
  std::vector<uint8_t> seen(desc.walkable.size(), 0);
  std::vector<ZBX_SQUARE> open = {start};
  seen[static_cast<size_t>(start.y) * desc.width + start.x] = 1;
  while (!open.empty()) {
    const ZBX_SQUARE s = open.back();
    open.pop_back();
    for (ZBX_SQUARE n : {ZBX_SQUARE{s.x + 1, s.y}, ZBX_SQUARE{s.x - 1, s.y}, ZBX_SQUARE{s.x, s.y + 1}, ZBX_SQUARE{s.x, s.y - 1}}) {
      if (!desc.Walkable(n.x, n.y) || seen[static_cast<size_t>(n.y) * desc.width + n.x]) continue;
      seen[static_cast<size_t>(n.y) * desc.width + n.x] = 1;
      open.push_back(n);
    }
  }
  return seen;
}

// True when a reached square lies next to the exit.
bool ExitReached(const ZBX_LAYERDESC& desc, const std::vector<uint8_t>& seen, const ZBX_LAYEREXIT& exit) {
  for (ZBX_SQUARE n : {ZBX_SQUARE{exit.square.x + 1, exit.square.y}, ZBX_SQUARE{exit.square.x - 1, exit.square.y},
                       ZBX_SQUARE{exit.square.x, exit.square.y + 1}, ZBX_SQUARE{exit.square.x, exit.square.y - 1}}) {
    if (desc.Walkable(n.x, n.y) && seen[static_cast<size_t>(n.y) * desc.width + n.x]) return true;
  }
  return false;
}

int CheckStarts(const ZBX_LAYERDESC& desc) {
  int problems = 0;
  for (const ZBX_SQUARE& start : desc.starts) {
    const std::vector<uint8_t> seen = Reachable(desc, start);
    int reached = 0;
    for (uint8_t flag : seen) reached += flag;
    // A layer with no exits counts as reaching one. A walled-in start is reported instead of "no
    // exit", because reached == 1 is tested first.
    bool anyExit = desc.exits.empty();
    for (const ZBX_LAYEREXIT& exit : desc.exits) anyExit = anyExit || ExitReached(desc, seen, exit);
    if (reached == 1) {
      std::printf("start square (%d, %d) is walled in: no other square can be reached\n", start.x, start.y);
      ++problems;
    } else if (!anyExit) {
      std::printf("start square (%d, %d) reaches no exit\n", start.x, start.y);
      ++problems;
    }
  }
  return problems;
}

int CheckExits(const ZBX_LAYERDESC& desc, const std::string& folder) {
  int problems = 0;
  for (const ZBX_LAYEREXIT& exit : desc.exits) {
    // The exit is good only when the target layer's definitions file exists in the same folder.
    if (!std::filesystem::exists(LAYER_Path(folder, exit.target, "nfo"))) {
      std::printf("exit (%d, %d) leads to layer %d, which has no definitions file\n", exit.square.x, exit.square.y,
                  exit.target);
      ++problems;
    }
  }
  return problems;
}

int CheckPictures(const TileEngine& engine) {
  int problems = 0;
  const TileManager& tiles = *engine.Manager();
  for (int32_t i = 0; i < tiles.TileCount(); ++i) {
    const TILE_DEF& t = *tiles.Tile(i);
    if (t.frames.empty()) {
      std::printf("tile %d has no picture\n", i);
      ++problems;
    }
    for (uint16_t f : t.frames) {
      // Surface numbers start at 1, so 0 and any number at or past SurfaceCount show nothing.
      if (f == 0 || f >= tiles.SurfaceCount()) {
        std::printf("tile %d shows picture %u, which does not exist\n", i, f);
        ++problems;
      }
    }
  }
  for (int p = 0; p < TILEMAP_PLANES; ++p) {
    const TILE_PLANE& plane = engine.Plane(p);
    for (size_t i = 0; i < plane.cells.size(); ++i) {
      const TILE_CELL& cell = plane.cells[i];
      // A cell that names a tile the engine could not resolve is a problem.
      if (cell.tile >= 0 && cell.resolved < 0) {
        std::printf("plane %d cell (%zu, %zu) shows tile %d, which does not exist\n", p, i % plane.width,
                    i / plane.width, cell.tile);
        ++problems;
      }
    }
  }
  return problems;
}

// Opens the layer with its description; false after reporting.
bool OpenLayer(const std::string& folder, int16_t layer, bool pictures, std::unique_ptr<TileEngine>* engine,
               ZBX_LAYERDESC* desc) {
  std::string error;
  engine->reset(LAYER_Open(folder, layer, pictures, &error));
  // ToolEnv_Fail prints the message, and its status compared with 0 becomes the result.
  if (!*engine) return ToolEnv_Fail(error) == 0;
  if (!ZBX_ReadLayerDesc(LAYER_Path(folder, layer, "wld").c_str(), desc, &error)) {
    return ToolEnv_Fail(LAYER_Path(folder, layer, "wld") + ": " + error) == 0;
  }
  return true;
}

}  // namespace

int MapConvert(const std::string& tmj, const std::string& folder, int32_t layer) {
  TILED_MAP tiled;
  std::string error;
  if (!TILED_ReadMap(tmj, &tiled, &error)) return ToolEnv_Fail(error);
  // Hidden layers are reported but do not stop the conversion.
  for (const std::string& where : tiled.hidden) ToolEnv_Error((tmj + ": " + where + ": hidden in the editor, not converted").c_str());
  // A layer given on the command line (0 or above) wins over the map property.
  if (layer < 0) layer = LAYER_NumberOf(tiled);
  if (layer < 0) return ToolEnv_Fail(tmj + ": no layer number: give --layer N or the map property layer (0..32767)");
  LAYER_BUILD build;
  // Nothing is written when conversion fails. LAYER_Write may stop after some files are already on
  // disk.
  if (!LAYER_Convert(tiled, static_cast<int16_t>(layer), &build, &error) || !LAYER_Write(build, folder, &error)) {
    return ToolEnv_Fail(error);
  }
  return 0;
}

int MapDump(const std::string& folder, int16_t layer) {
  std::unique_ptr<TileEngine> engine;
  ZBX_LAYERDESC desc;
  if (!OpenLayer(folder, layer, true, &engine, &desc)) return 1;
  std::printf("layer %d in %s\n", layer, folder.c_str());
  DumpTiles(*engine->Manager());
  DumpPlanes(*engine);
  DumpDescription(desc);
  return 0;
}

int MapCheck(const std::string& folder, int16_t layer) {
  std::unique_ptr<TileEngine> engine;
  ZBX_LAYERDESC desc;
  if (!OpenLayer(folder, layer, true, &engine, &desc)) return 1;
  // All three checks run, even after problems, so one run lists them all.
  const int problems = CheckStarts(desc) + CheckExits(desc, folder) + CheckPictures(*engine);
  std::printf("layer %d: %d problem%s\n", layer, problems, problems == 1 ? "" : "s");
  // The exit status is 1 when any problem was printed.
  return problems ? 1 : 0;
}
