// Graphics: a full 800 x 600 screen copy, 1000 colour-keyed 64 x 64 sprite copies and a full-screen
// fill through the graphic objects, each in Mpixel/s next to memcpy of the same bytes (the anchor).
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "engine/gfx/src/obj/gfxobj16.h"
#include "engine/platform/plat_surface.h"

namespace {

// The sprite figures count 1000 × 64 × 64 = 4.096 Mpixel per iteration, and the screen figures 800
// × 600 = 0.48 Mpixel.
constexpr int16_t kWidth = 800, kHeight = 600, kSprite = 64;
constexpr int kSprites = 1000;
constexpr double kScreenMpixels = kWidth * kHeight / 1e6;
constexpr double kSpriteMpixels = kSprites * kSprite * kSprite / 1e6;

void Rate(benchmark::State& state, double mpixels) {
  // kIsIterationInvariantRate multiplies the per-iteration Mpixel by the iteration count and
  // divides by the elapsed time. For example, 0.48 Mpixel over 1000 iterations in 1 s reports 480
  // Mpixel/s.
  state.counters["Mpixel/s"] = benchmark::Counter(mpixels, benchmark::Counter::kIsIterationInvariantRate);
}

// Two objects of the given size; `keyed` gives the source a checkered half of black pixels.
struct Pair {
  // The target is always a full 800 x 600 screen, whatever the source size.
  Pair(int16_t width, int16_t height, bool keyed) {
    GFXOBJ16_Create(&source, 0, 0, width, height, 0);
    GFXOBJ16_Create(&target, 0, 0, kWidth, kHeight, 0);
    // The pixels are written only between Lock and Unlock. Rows are stepped by the pitch in bytes,
    // not by the width.
    GFXOBJ16_Lock(&source);
    for (int y = 0; y < height; ++y) {
      auto* row = reinterpret_cast<uint16_t*>(reinterpret_cast<uint8_t*>(source.pixels) + y * source.pitch);
      // The checker uses 4 x 4 cells; a cell whose (x/4 + y/4) is odd becomes 0. At x = 5, y = 1
      // that sum is 1, so the pixel is 0 when keyed and 5 × 31 + 1 = 156 otherwise.
      for (int x = 0; x < width; ++x) row[x] = keyed && ((x / 4 + y / 4) & 1) ? 0 : static_cast<uint16_t>(x * 31 + y);
    }
    GFXOBJ16_Unlock(&source);
  }
  ~Pair() {
    GFXOBJ16_Clear(&source);
    GFXOBJ16_Clear(&target);
  }
  GFXOBJ16 source{}, target{};
};

void ScreenCopyAnchor(benchmark::State& state) {
  std::vector<uint16_t> from(kWidth * kHeight, 1), to(kWidth * kHeight);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size() * 2);
    benchmark::DoNotOptimize(to.data());
  }
  Rate(state, kScreenMpixels);
}

void ScreenCopy(benchmark::State& state) {
  Pair pair(kWidth, kHeight, false);
  for (auto _ : state) GFXOBJ16_Draw(&pair.source, &pair.target, 0);
  Rate(state, kScreenMpixels);
}

// Sprite positions spread over the screen, some cut at its edges.
int16_t SpriteX(int i) { return static_cast<int16_t>((i * 97) % (kWidth + kSprite) - kSprite / 2); }
// The range is -32 .. 631 rows, and SpriteX gives -32 .. 831 columns. For example, i = 9 gives 873
// % 864 − 32 = −23, so that sprite is cut at the left edge.
int16_t SpriteY(int i) { return static_cast<int16_t>((i * 61) % (kHeight + kSprite) - kSprite / 2); }

void SpritesAnchor(benchmark::State& state) {
  std::vector<uint16_t> sprite(kSprite * kSprite, 1), screen(kWidth * kHeight);
  for (auto _ : state) {
    for (int i = 0; i < kSprites; ++i) {
      // Positions modulo 536 rows and 736 columns keep every 64 x 64 block inside the screen, so
      // each row is one 128-byte memcpy with no clipping.
      uint16_t* at = screen.data() + (i * 61) % (kHeight - kSprite) * kWidth + (i * 97) % (kWidth - kSprite);
      for (int y = 0; y < kSprite; ++y) std::memcpy(at + y * kWidth, sprite.data() + y * kSprite, kSprite * 2);
    }
    benchmark::DoNotOptimize(screen.data());
  }
  Rate(state, kSpriteMpixels);
}

void SpritesKeyed(benchmark::State& state) {
  Pair pair(kSprite, kSprite, true);
  GFXRECT clip{0, 0, kWidth, kHeight};
  for (auto _ : state) {
    for (int i = 0; i < kSprites; ++i) {
      GFXOBJ16_DrawPart(&pair.source, 0, 0, 0, 0, SpriteX(i), SpriteY(i), &clip, &pair.target, GFXOBJ16_TRANSPARENT);
    }
  }
  Rate(state, kSpriteMpixels);
}

void FillAnchor(benchmark::State& state) {
  std::vector<uint16_t> from(kWidth * kHeight, 7), to(kWidth * kHeight);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size() * 2);
    benchmark::DoNotOptimize(to.data());
  }
  Rate(state, kScreenMpixels);
}

void Fill(benchmark::State& state) {
  // Only the 800 x 600 target is filled; the 1 x 1 source is left untouched.
  Pair pair(1, 1, false);
  for (auto _ : state) GFXOBJ16_FillAll(&pair.target, 0x1234);
  Rate(state, kScreenMpixels);
}

}  // namespace

// Each figure is named beside its anchor under one group, so their Mpixel/s can be read side by
// side.
BENCHMARK(ScreenCopyAnchor)->Name("GfxScreenCopy/Anchor");
BENCHMARK(ScreenCopy)->Name("GfxScreenCopy/Draw");
BENCHMARK(SpritesAnchor)->Name("GfxSprites1000/Anchor");
BENCHMARK(SpritesKeyed)->Name("GfxSprites1000/Keyed");
BENCHMARK(FillAnchor)->Name("GfxFill/Anchor");
BENCHMARK(Fill)->Name("GfxFill/Fill");

BENCHMARK_MAIN();
