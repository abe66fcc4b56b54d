// Main map on layer files in a scratch folder: layers, the loading screen, blocked squares and the
// smooth scroll with its steps and caps.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/extended/src/fcf_write.h"
#include "engine/gfx/src/obj/gfxobj16.h"
#include "engine/tileengine/src/tileengine.h"
#include "tests/support/grob_blocks.h"
#include "tests/tileengine/layer_files.h"
#include "zorbelix_client/client/src/map/mainmap.h"
#include "zorbelix_client/client/src/map/worldtimer.h"

namespace {

uint32_t g_ticks = 0;
uint32_t Ticks() { return g_ticks; }

// A layer 0 of width x height cells, all ground walkable except the cells listed, in the current
// folder of the test; an 800 x 600 screen.
class MainMapTest : public testing::Test {
 protected:
  MainMapTest() : timer(&Ticks) {
    previous = std::filesystem::current_path();
    std::filesystem::current_path(folder.Path(""));
    GFXOBJ16_Init(&screen);
    GFXOBJ16_Create(&screen, 0, 0, 800, 600, 0);
    g_ticks = 10000;
    timer.Start();
  }
  ~MainMapTest() override {
    GFXOBJ16_Clear(&screen);
    std::filesystem::current_path(previous);
  }
  void WriteLayer(int32_t width, int32_t height, std::initializer_list<std::pair<int, int>> blockedCells = {}) {
    TILEMAP_FILE map = EmptyMap(width, height);
    for (int32_t r = 0; r < height; ++r) {
      for (int32_t c = 0; c < width; ++c) CellOf(map, 1, c, r) = TILEMAP_CELLREC{0, 0, 0, static_cast<uint16_t>(c == 3 ? 7 : 0)};
    }
    for (auto [c, r] : blockedCells) CellOf(map, 1, c, r).tile = 1;
    TILE_DEF ground, wall;
    ground.frames = {1};
    wall.frames = {1};
    wall.blocks = 1;
    const std::string nfo = folder.WriteLayer({ground, wall}, {PlainBitmap(32, 32, RGB{255, 0, 0})}, map);
    std::filesystem::create_directories(folder.Path("layer"));
    folder.Write("layer/0.nfo", folder.Read("layer.nfo"));
  }
  // Advances the clock by `ms`, updates the timer and steps the scroll after a drawn frame.
  void Frame(MAINMAP& map, uint32_t ms) {
    g_ticks += ms;
    timer.Update();
    map.Draw(&screen);
    map.StepScroll();
  }

  LayerFolder folder;
  std::filesystem::path previous;
  WORLD_TIMER timer;
  GFXOBJ16 screen;
};

TEST_F(MainMapTest, LoadingScreenUntilALayerIsLoaded) {
  WriteLayer(40, 30);
  std::vector<std::vector<uint16_t>> rows(4, std::vector<uint16_t>(4, 0x1234));
  std::filesystem::create_directories(folder.Path("gfx"));
  ASSERT_EQ(FCF_SaveBCFBlocks(folder.Path("gfx/screen_lib.bcf").c_str(), {Block16(rows, 10, 20, 0, 0)}), 0);
  MAINMAP map("gfx\\screen_lib.bcf", &timer);
  ASSERT_TRUE(map.constructed);
  EXPECT_TRUE(map.Loading());
  EXPECT_TRUE(map.RedrawNeeded());
  EXPECT_TRUE(map.SquareBlocked(0, 0));
  map.Draw(&screen);
  EXPECT_FALSE(map.RedrawNeeded());
  GFXOBJ16_Lock(&screen);
  EXPECT_EQ(screen.pixels[20 * screen.pitch / 2 + 10], 0x1234);
  GFXOBJ16_Unlock(&screen);
  ASSERT_EQ(map.LoadLayer(0, &screen), 0);
  EXPECT_FALSE(map.Loading());
  EXPECT_TRUE(map.RedrawNeeded());
  map.Draw(&screen);
  GFXOBJ16_Lock(&screen);
  EXPECT_EQ(screen.pixels[0], 0xF800);
  GFXOBJ16_Unlock(&screen);
  EXPECT_EQ(map.CellValue(3, 0), 7);
}

TEST_F(MainMapTest, WithoutLibraryTheLoadingScreenIsBlack) {
  MAINMAP map("gfx\\none.bcf", &timer);
  ASSERT_TRUE(map.constructed);
  EXPECT_EQ(map.ShowLoadingScreen(), -1);
  GFXOBJ16_FillAll(&screen, 9);
  map.Draw(&screen);
  GFXOBJ16_Lock(&screen);
  EXPECT_EQ(screen.pixels[0], 0);
  EXPECT_EQ(screen.pixels[599 * screen.pitch / 2 + 799], 0);
  GFXOBJ16_Unlock(&screen);
}

// A layer smaller than the view (20 x 16 cells = 640 x 512 pixels on the 800 x 600 screen): every
// draw clears what lies right of and below the map, so nothing drawn there before (a menu that slid
// away) stays on the screen; the map itself is drawn as before.
TEST_F(MainMapTest, ALayerSmallerThanTheViewClearsTheScreenOutsideItEveryDraw) {
  WriteLayer(20, 16);
  MAINMAP map("gfx\\none.bcf", &timer);
  ASSERT_EQ(map.LoadLayer(0, &screen), 0);
  EXPECT_EQ(map.MaxScrollX(), 0);
  EXPECT_EQ(map.MaxScrollY(), 0);
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    GFXOBJ16_FillAll(&screen, 0x1234);  // what the menus left on the screen
    map.Draw(&screen);
    GFXOBJ16_Lock(&screen);
    auto pixel = [&](int x, int y) { return screen.pixels[y * screen.pitch / 2 + x]; };
    EXPECT_EQ(pixel(0, 0), 0xF800);
    EXPECT_EQ(pixel(639, 511), 0xF800);
    for (const auto& [x, y] : {std::pair{640, 0}, {799, 300}, {0, 512}, {639, 599}, {700, 550}, {799, 599}}) {
      EXPECT_EQ(pixel(x, y), 0) << x << "," << y;
    }
    GFXOBJ16_Unlock(&screen);
  }
}

TEST_F(MainMapTest, AMissingLayerBlocksEverySquare) {
  MAINMAP map("gfx\\none.bcf", &timer);
  ASSERT_EQ(map.LoadLayer(4, &screen), 0);
  EXPECT_TRUE(map.SquareBlocked(0, 0));
  EXPECT_EQ(map.CellValue(0, 0), 0);
  map.Draw(&screen);
}

TEST_F(MainMapTest, ASquareWithOneBlockedCellIsBlocked) {
  WriteLayer(12, 12, {{5, 3}});
  MAINMAP map("gfx\\none.bcf", &timer);
  map.LoadLayer(0, &screen);
  EXPECT_FALSE(map.SquareBlocked(0, 0));
  for (auto [c, r] : {std::pair{4, 2}, {5, 2}, {4, 3}, {5, 3}}) EXPECT_TRUE(map.SquareBlocked(c, r)) << c << "," << r;
  EXPECT_FALSE(map.SquareBlocked(6, 2));
  EXPECT_TRUE(map.SquareBlocked(10, 11));  // its lower cells lie outside the map
  const int16_t* route = map.PathFinder()->FindRoute(1, 1, 3, 1);  // around the blocked square (2, 1)
  EXPECT_EQ(std::vector<int16_t>(route, route + 5), (std::vector<int16_t>{4, PATH_DOWN, PATH_RIGHT, PATH_RIGHT, PATH_UP}));
}

TEST_F(MainMapTest, SmoothScrollClosesAnEighthPerFrame) {
  WriteLayer(100, 80);
  MAINMAP map("gfx\\none.bcf", &timer);
  map.LoadLayer(0, &screen);
  map.ScrollTo(400 + 800, 300);  // 800 pixels to the right
  EXPECT_TRUE(map.Scrolling());
  Frame(map, 20);  // f below 1: nothing
  EXPECT_EQ(map.ScrollX(), 0);
  Frame(map, 20);  // f = 1: one eighth
  EXPECT_EQ(map.ScrollX(), 100);
  Frame(map, 40);
  EXPECT_EQ(map.ScrollX(), 187);  // 100 + 700 / 8
  Frame(map, 5000);  // a long pause: at most four eighths
  EXPECT_EQ(map.ScrollX(), 187 + 613 / 2);
  int frames = 0;
  while (map.Scrolling() && frames++ < 100) Frame(map, 40);
  EXPECT_FALSE(map.Scrolling());
  // the last 7 pixels are left: a step below one pixel ends the axis at once
  EXPECT_EQ(map.ScrollX(), 800 - 7);
  EXPECT_EQ(map.ScrollY(), 0);
  EXPECT_TRUE(map.RedrawNeeded());
}

TEST_F(MainMapTest, ScrollBeyondTheEdgeStopsThereAndEnds) {
  WriteLayer(40, 30);
  MAINMAP map("gfx\\none.bcf", &timer);
  map.LoadLayer(0, &screen);
  map.SetViewOffset(0, 200);
  map.ScrollTo(400 + 5000, 300 - 3000);
  int frames = 0;
  while (map.Scrolling() && frames++ < 200) Frame(map, 40);
  EXPECT_FALSE(map.Scrolling());
  EXPECT_EQ(map.ScrollX(), (40 - 25 - 1) * 32);
  EXPECT_EQ(map.ScrollY(), 0);
}

TEST_F(MainMapTest, NoStepWhileTheLastOneIsNotDrawn) {
  WriteLayer(100, 80);
  MAINMAP map("gfx\\none.bcf", &timer);
  map.LoadLayer(0, &screen);
  map.Draw(&screen);
  map.ScrollTo(400 + 800, 300 + 800);
  g_ticks += 40;
  timer.Update();
  map.StepScroll();
  EXPECT_EQ(map.ScrollX(), 100);
  EXPECT_EQ(map.ScrollY(), 100);
  g_ticks += 40;
  timer.Update();
  map.StepScroll();  // redraw still pending
  EXPECT_EQ(map.ScrollX(), 100);
}

}  // namespace
