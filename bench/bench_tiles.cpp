// Tile engine: the full 25 x 19 view of all three planes (back, ground, and front tiles drawn with
// the colour key) into an 800 x 600 surface, next to a plain copy of 800 x 600 pixels (the anchor).
// Goal: within 3x of the copy.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/base/src/mem.h"
#include "engine/common/src/base/log.h"
#include "engine/gfx/src/obj/gfxobj16.h"
#include "engine/platform/plat_surface.h"
#include "engine/tileengine/src/surfaceset_file.h"
#include "engine/tileengine/src/tileclock.h"
#include "engine/tileengine/src/tileengine.h"
#include "engine/tileengine/src/tilemanager.h"
#include "engine/tileengine/src/tilemap_file.h"
#include "engine/tileengine/src/tileset_file.h"
#include "tools/maptool/tile_pictures.h"

namespace {

constexpr int16_t kWidth = 800, kHeight = 600;
constexpr int32_t kMapWidth = 100, kMapHeight = 80;
constexpr double kScreenMpixels = kWidth * kHeight / 1e6;

std::filesystem::path g_folder;

// Both Now and Random return a fixed 0, so every Draw sees the same time and random value and the
// iterations stay comparable.
class StillClock : public TILECLOCK {
 public:
  uint32_t Now() const override { return 0; }
  int32_t Random() override { return 0; }
};

// The temporary stream writes the file under g_folder and closes it at the end of the statement.
// Write errors are not checked.
void Save(const std::string& name, const std::vector<uint8_t>& bytes) {
  std::ofstream((g_folder / name).string(), std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                                     static_cast<std::streamsize>(bytes.size()));
}

// A 32 x 32 picture: a colour pattern, with a magenta (transparent) diagonal half when `holes`.
TILE_PICTURE Picture(uint8_t shade, bool holes) {
  TILE_PICTURE picture;
  picture.width = picture.height = 32;
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      // The hole is the upper-left triangle where x + y < 32. That is 32 + 31 + ... + 1 = 528 of
      // the 1024 pixels.
      const bool hole = holes && x + y < 32;
      // The largest shade is 140 + 31 = 171, so no opaque pixel can reach the magenta key (255, 0,
      // 255).
      picture.rgb.push_back(hole ? 255 : static_cast<uint8_t>(shade + x));
      picture.rgb.push_back(hole ? 0 : static_cast<uint8_t>(shade + y));
      picture.rgb.push_back(hole ? 255 : shade);
    }
  }
  return picture;
}

// A layer of kMapWidth x kMapHeight cells with every cell of every plane showing a tile; the front
// tiles are half transparent.
std::string WriteLayer() {
  // This also sets g_folder, which Save writes under and main removes after the benchmarks have
  // run.
  g_folder = std::filesystem::temp_directory_path() / ("bench_tiles_" + std::to_string(std::rand()));
  std::filesystem::create_directories(g_folder / "pics");
  std::vector<std::string> names;
  const TILE_PICTURE pictures[] = {Picture(40, false), Picture(90, false), Picture(140, true)};
  for (int i = 0; i < 3; ++i) {
    names.push_back("p" + std::to_string(i + 1) + ".bmp");
    Save("pics/" + names.back(), TILE_PictureBmp(pictures[i]));
  }
  Save("pics.set", SURFACESET_Format(names));
  std::vector<TILE_DEF> tiles(3);
  // Tile i shows picture i + 1, i.e. p1 to p3. ViewThreePlanes expects SurfaceCount() to be 4 once
  // these three pictures are loaded.
  for (uint16_t i = 0; i < 3; ++i) tiles[i].frames = {static_cast<uint16_t>(i + 1)};
  // Only the third tile, the one with the diagonal hole, is drawn with the colour key.
  tiles[2].transparent = 1;
  Save("tiles.til", TILESET_Format(tiles));
  TILEMAP_FILE map;
  map.width = kMapWidth;
  map.height = kMapHeight;
  for (int p = 0; p < TILEMAP_PLANES; ++p) {
    map.planes[p].hasCells = true;
    // Each plane's size comes from TILEMAP_PlaneSide, so planes may differ in cell count. Every
    // cell of plane p holds tile p, so the front plane is the transparent tile.
    map.planes[p].cells.assign(static_cast<size_t>(TILEMAP_PlaneSide(p, kMapWidth)) * TILEMAP_PlaneSide(p, kMapHeight),
                               TILEMAP_CELLREC{static_cast<uint16_t>(p), 0, 0, 0});
  }
  Save("map.map", TILEMAP_Format(map));
  const std::string nfo = (g_folder / "layer.nfo").string();
  // The info file names the tile set, picture folder, surface set and map by absolute, quoted
  // paths.
  std::ofstream(nfo) << "#TileSet \"" << (g_folder / "tiles.til").string() << "\"\n#SurfacePath \""
                     << (g_folder / "pics").string() << "\"\n#SurfaceSet \"" << (g_folder / "pics.set").string()
                     << "\"\n#MapFile \"" << (g_folder / "map.map").string() << "\"\n";
  return nfo;
}

void Rate(benchmark::State& state) {
  // An iteration-invariant rate multiplies 0.48 Mpixel by the iterations and divides by the
  // elapsed time.
  state.counters["Mpixel/s"] = benchmark::Counter(kScreenMpixels, benchmark::Counter::kIsIterationInvariantRate);
  state.SetBytesProcessed(state.iterations() * kWidth * kHeight * 2);
}

void ViewAnchor(benchmark::State& state) {
  // Holds 480000 16-bit pixels, so the copy moves 960000 bytes, the same count Rate reports.
  std::vector<uint16_t> from(kWidth * kHeight, 1), to(kWidth * kHeight);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size() * 2);
    benchmark::DoNotOptimize(to.data());
  }
  Rate(state);
}

void ViewThreePlanes(benchmark::State& state, const std::string& nfo) {
  GFXOBJ16 screen;
  GFXOBJ16_Init(&screen);
  GFXOBJ16_Create(&screen, 0, 0, kWidth, kHeight, 0);
  StillClock clock;
  TileEngine engine(nfo.c_str(), 1, 1, 25, 19, 0, 0, &screen, &clock);
  // A wrong surface count or map width means the layer files were not read as written, so the run
  // is skipped.
  if (engine.Manager()->SurfaceCount() != 4 || engine.MapWidth() != kMapWidth) {
    state.SkipWithError("the benchmark layer did not load");
    return;
  }
  // With 32-pixel tiles, 1197 % 32 = 13 and 707 % 32 = 3, so the view starts and ends inside cells
  // on both axes.
  engine.SetScrollX(1184 + 13);  // a remainder on both axes: partial cells at every edge
  engine.SetScrollY(700 + 7);
  for (auto _ : state) {
    engine.Draw();
    benchmark::DoNotOptimize(screen.surface->pixels);
  }
  Rate(state);
  // Reported next to the rate: ThreePlanes should take at most three times the anchor's time.
  state.counters["goal_ratio"] = 3;
  GFXOBJ16_Clear(&screen);
}

}  // namespace

int main(int argc, char** argv) {
  BL_SetMemMode(BL_MEMMODE_PLAIN);
  if (BL_Start(0) != 0) {
    std::fprintf(stderr, "bench_tiles: cannot start the memory manager\n");
    return 1;
  }
  LOG_Off();
  const std::string nfo = WriteLayer();
  benchmark::RegisterBenchmark("TileView/Anchor", ViewAnchor)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("TileView/ThreePlanes", ViewThreePlanes, nfo)->Unit(benchmark::kMicrosecond);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // Deletes the temporary layer folder only after all benchmarks have finished.
  std::filesystem::remove_all(g_folder);
  BL_End();
  return 0;
}
