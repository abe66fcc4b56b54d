// Drawing a full message box of 30 lines with the update client's demo font, next to the anchor: a
// plain copy of the same pixels (the box's rows) between two pictures of the same size.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/base/src/mem.h"
#include "engine/common/src/base/log.h"
#include "engine/frame/src/textbox.h"
#include "engine/gfx/src/obj/gfxobj16.h"
#include "engine/gfx/src/txt/korfont.h"
#include "engine/gfx/src/txt/strfmt.h"
#include "engine/platform/plat_surface.h"

namespace {

constexpr int16_t kLines = 30;
constexpr int16_t kSpacing = 4;
constexpr int16_t kWidth = 600;

// Set once in main before any benchmark is registered. BoxHeight and DrawnRows dereference it, so
// they may only run after the font has loaded.
KORFONT_BASE* g_font = nullptr;

// The box's height for 30 lines of the font: 29 steps between the first and the last top edge.
int16_t BoxHeight() { return static_cast<int16_t>((kLines - 1) * (g_font->Height() + kSpacing)); }
// The rows the box draws into.
int16_t DrawnRows() { return static_cast<int16_t>(BoxHeight() + g_font->Height()); }

// Copies every row of a picture the size of the box's drawn area into another, as a baseline for
// TextBoxDraw. Each row is found by its surface's pitch, while only kWidth * 2 bytes (600 16-bit
// pixels) are copied per row.
void TextBoxAnchor(benchmark::State& state) {
  GFXOBJ16 source, target;
  GFXOBJ16_Init(&source);
  GFXOBJ16_Init(&target);
  GFXOBJ16_Create(&source, 0, 0, kWidth, DrawnRows(), 0);
  GFXOBJ16_Create(&target, 0, 0, kWidth, DrawnRows(), 0);
  GFXOBJ16_FillAll(&source, 0x1234);
  for (auto _ : state) {
    // Both pictures are locked and unlocked inside the timed loop, so that cost is part of every
    // iteration.
    GFXOBJ16_Lock(&source);
    GFXOBJ16_Lock(&target);
    for (int32_t y = 0; y < source.height; ++y) {
      std::memcpy(reinterpret_cast<uint8_t*>(target.pixels) + static_cast<intptr_t>(y) * target.pitch,
                  reinterpret_cast<const uint8_t*>(source.pixels) + static_cast<intptr_t>(y) * source.pitch,
                  static_cast<size_t>(kWidth) * 2);
    }
    GFXOBJ16_Unlock(&target);
    GFXOBJ16_Unlock(&source);
    benchmark::DoNotOptimize(target.surface->pixels);
  }
  // Both text benchmarks count the same kWidth * DrawnRows() * 2 bytes per iteration. For example,
  // if Height() were 12, BoxHeight is 29 * 16 = 464 and DrawnRows is 476, giving 571200 bytes.
  state.SetBytesProcessed(state.iterations() * kWidth * DrawnRows() * 2);
  GFXOBJ16_Clear(&target);
  GFXOBJ16_Clear(&source);
}

void TextBoxDraw(benchmark::State& state) {
  GFXOBJ16 target;
  GFXOBJ16_Init(&target);
  GFXOBJ16_Create(&target, 0, 0, kWidth, DrawnRows(), 0);
  STRFMT style;
  style.SetFont(g_font);
  style.SetColours(0xFFFF, 0);
  // The box gets BoxHeight(), which spans only the top edges of the lines. The last line's glyphs
  // fill the extra Height() rows that the target has beyond it.
  SIMPLE_TEXTBOX box(&target, 0, 0, kWidth, BoxHeight(), &style, kLines + 1, kSpacing);
  char line[96];
  for (int i = 0; i < kLines; ++i) {
    std::snprintf(line, sizeof line, "Zeile %02d: Paket empfangen, Gr\xF6\xDF" "e %d Bytes \x96 \xFC" "berpr\xFC" "ft.", i,
                  1000 * i + 17);
    // All 30 lines are appended before timing starts, so the loop measures only Draw.
    box.AppendMessage(line, 1);
  }
  for (auto _ : state) {
    box.Draw();
    benchmark::DoNotOptimize(target.surface->pixels);
  }
  state.SetBytesProcessed(state.iterations() * kWidth * DrawnRows() * 2);
  GFXOBJ16_Clear(&target);
}

}  // namespace

int main(int argc, char** argv) {
  BL_SetMemMode(BL_MEMMODE_PLAIN);
  if (BL_Start(0) != 0) {
    std::fprintf(stderr, "bench_text: cannot start the memory manager\n");
    return 1;
  }
  LOG_Off();
  // The font needs two files with the same base name: the .bcf and the .txt.
  const std::string font = std::string(DEMO_FOLDER) + "/parcelo/font/font_12";
  g_font = BL_NEW KORFONT_BASE();
  if (!g_font || g_font->Load((font + ".bcf").c_str(), (font + ".txt").c_str()) != 0 ||
      g_font->SetColours(0xFFFF, 0) != 0) {
    std::fprintf(stderr, "bench_text: cannot load the demo font %s\n", font.c_str());
    return 1;
  }
  benchmark::RegisterBenchmark("TextBox30/Anchor", TextBoxAnchor)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("TextBox30/Draw", TextBoxDraw)->Unit(benchmark::kMicrosecond);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // The font came from BL_NEW, so it is deleted before BL_End stops the memory manager.
  delete g_font;
  BL_End();
  return 0;
}
