// One frame of the chat world: the demo layer's 25 x 19 map view, then 50 walking and animating
// figures, items, signs and an effect stepped and drawn by the object control with the save-and-restore
// scheme, next to a plain copy of 800 x 600 pixels (the anchor). The objects alone (the map drawn
// once, old areas restored each frame) are a second figure. Goal: a frame in at most 2 ms.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/src/mem.h"
#include "engine/common/src/base/log.h"
#include "engine/gfx/src/obj/gfxobj16.h"
#include "engine/gfx/src/txt/korfont.h"
#include "engine/tileengine/src/tileclock.h"
#include "engine/tileengine/src/tileengine.h"
#include "zorbelix_client/client/src/figures/figurworld.h"
#include "zorbelix_client/client/src/figures/globloader.h"
#include "zorbelix_client/client/src/figures/zorbfigur.h"
#include "zorbelix_client/client/src/figures/zorbitems.h"
#include "zorbelix_client/client/src/figures/zorbobjctrl.h"
#include "zorbelix_client/client/src/map/pathfinder.h"

namespace {

constexpr int16_t kWidth = 800, kHeight = 600;
constexpr uint32_t kFrameMs = 25;

// World time advanced by the benchmark, one frame per iteration, and a fixed chance.
class FrameClock : public TILECLOCK {
 public:
  uint32_t Now() const override { return now; }
  int32_t Random() override { return static_cast<int32_t>((seed = seed * 1103515245u + 12345u) >> 1); }
  uint32_t now = 1000;
  uint32_t seed = 7;
};

// An open 13 x 10 square field.
class OpenField : public FIGUR_WORLD, public SQUARE_MAP {
 public:
  const int16_t* FindRoute(int16_t fx, int16_t fy, int16_t tx, int16_t ty) override {
    return finder.FindRoute(fx, fy, tx, ty);
  }
  bool SquareBlocked(int16_t sx, int16_t sy) const override { return sx < 0 || sy < 0 || sx >= 13 || sy >= 10; }
  bool SquareBlocked(int32_t column, int32_t row) const override {
    return SquareBlocked(static_cast<int16_t>(column / 2), static_cast<int16_t>(row / 2));
  }
  uint16_t ExitValue(int16_t, int16_t) const override { return 0; }
  PATHFINDER finder{this};
};

struct World {
  World() {
    GFXOBJ16_Init(&screen);
    GFXOBJ16_Create(&screen, 0, 0, kWidth, kHeight, 0);
    const std::string demo = DEMO_WORLD;
    ok = loader.Init() == 0 && font.Load((demo + "/font/font_12z.bcf").c_str(), (demo + "/font/font_12z.txt").c_str()) == 0;
    for (int32_t i = 0; i < 50; ++i) {
      const FIGUR_LOOK look{static_cast<int16_t>(i % 8), static_cast<int16_t>(i % 4), static_cast<int16_t>((i + 1) % 4),
                            static_cast<int16_t>(i % 6), static_cast<int16_t>(i % 3), 0, static_cast<int16_t>(i % 2), -1};
      auto* figure = new ZORBFIGUR(static_cast<int16_t>(i % 13), static_cast<int16_t>(i / 13 * 2 + 1), 100 + i, &loader,
                                   look, "Figur", &font, &clock);
      figure->SetWorld(&field);
      figures.push_back(figure);
      objects.Add(figure);
    }
    for (int32_t i = 0; i < 6; ++i) objects.Add(new ZORBITEM(100 * i + 40, 500, static_cast<int16_t>(i * 9), i, &loader));
    auto* sign = new ZORBSIGN(560, 20, 1, true, &font);
    sign->SetLine(0, "Willkommen!");
    objects.Add(sign);
    objects.Add(new ZORBANIM(300, 300, 400, 3, clock.now, true, &loader));
  }
  ~World() { GFXOBJ16_Clear(&screen); }
  // Sends standing figures to another square and steps everything by one frame.
  void Step() {
    clock.now += kFrameMs;
    for (size_t i = 0; i < figures.size(); ++i) {
      ZORBFIGUR* f = figures[i];
      if (!f->Moving()) f->MoveTo(f->X(), f->Y(), static_cast<int16_t>((f->SquareX() + 3 + i % 5) % 13), f->SquareY());
    }
    objects.StepMovements(clock.now);
    objects.StepAll(clock.now);
  }

  GFXOBJ16 screen;
  FrameClock clock;
  OpenField field;
  GLOB_LOADER loader{DEMO_WORLD};
  KORFONT_BASE font;
  ZORBOBJ_CTRL objects;
  std::vector<ZORBFIGUR*> figures;
  bool ok = false;
};

void Rate(benchmark::State& state) { state.SetBytesProcessed(state.iterations() * kWidth * kHeight * 2); }

void WorldAnchor(benchmark::State& state) {
  std::vector<uint16_t> from(kWidth * kHeight, 1), to(kWidth * kHeight);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size() * 2);
    benchmark::DoNotOptimize(to.data());
  }
  Rate(state);
}

void WorldFrame(benchmark::State& state) {
  World world;
  TileEngine map("layer\\1.nfo", 1, 1, 25, 19, 0, 0, &world.screen, &world.clock);
  if (!world.ok || map.MapWidth() == 0) {
    state.SkipWithError("the demo world did not load");
    return;
  }
  for (auto _ : state) {
    world.Step();
    map.Draw();
    world.objects.Draw(&world.screen, 0, 0, true);
    benchmark::DoNotOptimize(world.screen.surface);
  }
  Rate(state);
  state.counters["goal_ratio"] = 80;  // 2 ms against a copy of about 25 us on this machine
}

void WorldObjectsRestored(benchmark::State& state) {
  World world;
  if (!world.ok) {
    state.SkipWithError("the demo world did not load");
    return;
  }
  GFXOBJ16_FillAll(&world.screen, 0x4DE9);
  world.objects.Draw(&world.screen, 0, 0, true);
  for (auto _ : state) {
    world.Step();
    world.objects.Draw(&world.screen, 0, 0, false);
    benchmark::DoNotOptimize(world.screen.surface);
  }
  Rate(state);
}

}  // namespace

int main(int argc, char** argv) {
  BL_SetMemMode(BL_MEMMODE_PLAIN);
  if (BL_Start(0) != 0) {
    std::fprintf(stderr, "bench_frame: cannot start the memory manager\n");
    return 1;
  }
  LOG_Off();
  std::filesystem::current_path(DEMO_WORLD);  // the layer names its files relative to the installation
  benchmark::RegisterBenchmark("World/Anchor", WorldAnchor)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("World/Frame", WorldFrame)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("World/ObjectsRestored", WorldObjectsRestored)->Unit(benchmark::kMicrosecond);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  BL_End();
  return 0;
}
