// The converted map in use: drawn and scrolled headless and compared with the committed picture,
// walked on by the path finder through the main map.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/gfx/src/obj/gfxobj16.h"
#include "engine/platform/plat_png.h"
#include "engine/platform/plat_surface.h"
#include "engine/tileengine/src/tileclock.h"
#include "engine/tileengine/src/tileengine.h"
#include "tests/tools/tool_run.h"
#include "zorbelix_client/client/src/map/mainmap.h"
#include "zorbelix_client/client/src/map/worldtimer.h"

namespace {

// Read for comparison, or rewritten from the drawn view when ENGINE_WRITE_REFERENCE is set.
const std::string kReference = std::string(MAP_DATA) + "/small_view.png";
// A view of 8 x 6 cells of 32 pixels, which is 256 x 192 pixels.
constexpr int32_t kViewCells = 8, kViewRows = 6;

// A fixed time and a zero random value keep the animated tiles on one frame, so each run draws the
// same picture.
class StillClock : public TILECLOCK {
 public:
  uint32_t Now() const override { return 5000; }
  int32_t Random() override { return 0; }
};

// The layer converted into the scratch folder, which is the current folder while the test runs.
class ConvertedLayer : public ToolTest {
 protected:
  // Converts the committed map, then makes the scratch folder current, since the engine and
  // MAINMAP open relative paths such as layer\\0.nfo.
  void SetUp() override {
    const ToolResult result = Run(MAP_TOOL, {"convert", std::string(MAP_DATA) + "/small.tmj", Path("")});
    ASSERT_EQ(result.status, 0) << result.err;
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(Path(""));
    GFXOBJ16_Init(&screen);
    GFXOBJ16_Create(&screen, 0, 0, 800, 600, 0);
  }
  void TearDown() override {
    GFXOBJ16_Clear(&screen);
    // If SetUp stopped before saving the folder, previous_ is empty and the current folder was
    // never changed.
    if (!previous_.empty()) std::filesystem::current_path(previous_);
  }
  // Pitch is counted in bytes, so the row is found on a byte pointer before it is read as 16-bit
  // pixels.
  uint16_t At(int32_t x, int32_t y) const {
    return reinterpret_cast<const uint16_t*>(reinterpret_cast<const uint8_t*>(screen.surface->pixels) +
                                             y * screen.surface->pitch)[x];
  }

  GFXOBJ16 screen;

 private:
  std::filesystem::path previous_;
};

// Packs into RGB565 with 5 bits of red, 6 of green and 5 of blue. For example, (230, 40, 60)
// becomes 28, 10 and 7.
uint16_t Pixel565(uint8_t r, uint8_t g, uint8_t b) { return static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3)); }

TEST_F(ConvertedLayer, DrawsAndScrollsAsTheReferencePicture) {
  StillClock clock;
  TileEngine engine("layer\\0.nfo", 1, 1, kViewCells, kViewRows, 0, 0, &screen, &clock);
  ASSERT_EQ(engine.MapWidth(), 12);
  // After scrolling 40 and 20 pixels, the centre of front cell (3, 6) is drawn at (72, 188).
  EXPECT_TRUE(engine.ScrollByX(40));
  EXPECT_TRUE(engine.ScrollByY(20));
  engine.Draw();
  // the flower's centre (front cell (3, 6)) and its transparent corner over the grass
  EXPECT_EQ(At(3 * 32 + 16 - 40, 6 * 32 + 16 - 20), Pixel565(230, 40, 60));
  // Only red is compared: the top 5 bits must be the grass's 40 >> 3 = 5, not the flower's.
  EXPECT_EQ(At(3 * 32 + 1 - 40, 6 * 32 + 1 - 20) >> 11, 40 >> 3);
  // x = 256 is the first column right of the 256-pixel view, which the draw leaves black.
  EXPECT_EQ(At(kViewCells * 32, 10), 0);  // right of the view

  PLAT_PngImage picture{};
  const int32_t width = kViewCells * 32, height = kViewRows * 32;
  if (std::getenv("ENGINE_WRITE_REFERENCE")) {
    ASSERT_EQ(PLAT_PngAlloc(&picture, width, height, PLAT_PNG_RGB), 0);
    for (int32_t y = 0; y < height; ++y) {
      for (int32_t x = 0; x < width; ++x) {
        const uint16_t p = At(x, y);
        uint8_t* to = &picture.pixels[(static_cast<size_t>(y) * width + x) * 3];
        // Each channel is widened back to 8 bits by repeating its top bits: red 28 becomes 224 | 7
        // = 231, and 231 >> 3 gives 28 again. This way Pixel565 returns exactly the stored pixel.
        to[0] = static_cast<uint8_t>((p >> 11) << 3 | (p >> 13));
        to[1] = static_cast<uint8_t>(((p >> 5) & 63) << 2 | ((p >> 9) & 3));
        to[2] = static_cast<uint8_t>((p & 31) << 3 | ((p >> 2) & 7));
      }
    }
    char error[256] = "";
    ASSERT_EQ(PLAT_PngWrite(kReference.c_str(), &picture, error, sizeof error), 0) << error;
  } else {
    char error[256] = "";
    ASSERT_EQ(PLAT_PngRead(kReference.c_str(), &picture, error, sizeof error), 0) << error;
  }
  ASSERT_EQ(picture.width, width);
  ASSERT_EQ(picture.height, height);
  int32_t differing = 0;
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      const uint8_t* rgb = &picture.pixels[(static_cast<size_t>(y) * width + x) * 3];
      differing += At(x, y) != Pixel565(rgb[0], rgb[1], rgb[2]) ? 1 : 0;
    }
  }
  EXPECT_EQ(differing, 0);
  PLAT_PngFree(&picture);
}

// The ticks never move, so the timer sees no time passing while the test runs.
uint32_t g_ticks = 0;
uint32_t Ticks() { return g_ticks; }

TEST_F(ConvertedLayer, ThePathFinderWalksOnIt) {
  WORLD_TIMER timer(&Ticks);
  timer.Start();
  MAINMAP map("gfx\\screen_lib.bcf", &timer);
  ASSERT_EQ(map.LoadLayer(0, &screen), 0);
  EXPECT_TRUE(map.SquareBlocked(6, 6));   // the tree
  EXPECT_FALSE(map.SquareBlocked(2, 2));
  EXPECT_EQ(map.CellValue(10, 4), 1);     // the door's target layer
  // route[0] holds the number of steps, and the directions follow it. From (1, 1) to (4, 2) that
  // is three steps right and one down.
  const int16_t* route = map.PathFinder()->FindRoute(1, 1, 4, 2);
  EXPECT_EQ(std::vector<int16_t>(route, route + route[0] + 1),
            (std::vector<int16_t>{4, PATH_RIGHT, PATH_RIGHT, PATH_RIGHT, PATH_DOWN}));
  // Going right along row 2 first keeps the route off the blocked square (3, 3).
  route = map.PathFinder()->FindRoute(2, 2, 4, 3);  // around the tree on (3, 3)
  EXPECT_EQ(std::vector<int16_t>(route, route + route[0] + 1),
            (std::vector<int16_t>{3, PATH_RIGHT, PATH_RIGHT, PATH_DOWN}));
}

}  // namespace
