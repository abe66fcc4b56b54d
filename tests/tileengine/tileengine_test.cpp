// The tile engine on layer files: loading, parallax, drawing with the colour key, scrolling and its
// edges, blocked cells, animation and the map written back unchanged.
#include <gtest/gtest.h>

#include "engine/extended/src/fcf_write.h"
#include "engine/gfx/src/obj/gfxobj16.h"
#include "engine/platform/plat_surface.h"
#include "engine/tileengine/src/tileengine.h"
#include "engine/tileengine/src/tilemanager.h"
#include "tests/support/grob_blocks.h"
#include "tests/tileengine/layer_files.h"

namespace {

// kMagenta is the colour the front-tile test expects to be skipped on keyed tiles, and the
// back-plane test relies on it too; kBlack checks that a black pixel is not mistaken for that key.
constexpr RGB kRed{255, 0, 0}, kBlue{0, 0, 255}, kMagenta{255, 0, 255}, kBlack{0, 0, 0}, kGreen{0, 255, 0};
// The same pure colours as 16-bit RGB565 screen pixels (5 bits red, 6 green, 5 blue), which is
// what At reads back after a draw.
constexpr uint16_t kRed565 = 0xF800, kBlue565 = 0x001F, kGreen565 = 0x07E0;

// The 800 x 600 target and an engine with a 25 x 19 view at (0, 0) on it.
class EngineTest : public testing::Test {
 protected:
  // The 800 x 600 target is created before any engine, because Open hands its address to every
  // TileEngine it builds.
  EngineTest() {
    GFXOBJ16_Init(&screen);
    GFXOBJ16_Create(&screen, 0, 0, 800, 600, 0);
  }
  // The engine is deleted before the screen is cleared, so it never outlives the surface it draws
  // on.
  ~EngineTest() override {
    delete engine;
    GFXOBJ16_Clear(&screen);
  }
  // Any earlier engine is deleted first, so a test can call Open several times; the engine draws
  // on `screen` and reads its time and random values from `clock`.
  TileEngine* Open(const std::string& nfo, int32_t viewWidth = 25, int32_t viewHeight = 19) {
    delete engine;
    engine = new TileEngine(nfo.c_str(), 1, 1, viewWidth, viewHeight, 0, 0, &screen, &clock);
    return engine;
  }
  // Reads one 16-bit pixel: the row starts at y times the pitch in bytes, which may be wider than
  // 2 x 800, and x then counts 16-bit pixels; for example At(48, 5) reads 2 bytes at 5 * pitch +
  // 96.
  uint16_t At(int32_t x, int32_t y) const {
    return reinterpret_cast<const uint16_t*>(reinterpret_cast<const uint8_t*>(screen.surface->pixels) +
                                             y * screen.surface->pitch)[x];
  }

  // The scratch folder that WriteLayer fills and that Open's definitions file points into.
  LayerFolder folder;
  // Tests move clock.now and set clock.random between Animate calls; it starts at 1000 when the
  // engine is opened.
  TestClock clock;
  GFXOBJ16 screen;
  // Null until the first Open; Open and the destructor delete it.
  TileEngine* engine = nullptr;
};

// A one-frame tile showing `surface`; surface 0 is the Joker, so bitmap i of WriteLayer is surface
// i + 1 and Tile(1) shows the first bitmap.
TILE_DEF Tile(uint16_t surface, uint8_t blocks = 0, uint8_t transparent = 0) {
  TILE_DEF tile;
  tile.frames = {surface};
  tile.blocks = blocks;
  tile.transparent = transparent;
  return tile;
}

// The fourth cell field comes back from CellValue. Outside the map CellValue gives 0, and
// TileNumber gives -1 for an empty cell or for plane 3, which does not exist.
TEST_F(EngineTest, LoadsTheLayerTheDefinitionsName) {
  TILEMAP_FILE map = EmptyMap(8, 4);
  CellOf(map, 1, 0, 0) = TILEMAP_CELLREC{0, 0, 0, 5};
  Open(folder.WriteLayer({Tile(1)}, {PlainBitmap(32, 32, kRed)}, map));
  EXPECT_EQ(engine->MapWidth(), 8);
  EXPECT_EQ(engine->MapHeight(), 4);
  EXPECT_EQ(engine->Manager()->TileCount(), 1);
  ASSERT_EQ(engine->Manager()->SurfaceCount(), 2);
  EXPECT_STREQ(engine->Manager()->SurfaceName(0), "Joker");
  EXPECT_STREQ(engine->Manager()->SurfaceName(1), "p1.bmp");
  EXPECT_EQ(engine->CellValue(1, 0, 0), 5);
  EXPECT_EQ(engine->CellValue(1, 8, 0), 0);
  EXPECT_EQ(engine->TileNumber(1, 0, 0), 0);
  EXPECT_EQ(engine->TileNumber(1, 1, 0), -1);
  EXPECT_EQ(engine->TileNumber(3, 0, 0), -1);
}

// Hiding planes 1 and 2 leaves only plane 0 on screen.
TEST_F(EngineTest, BackPlaneStartsInProportionToTheMap) {
  // plane 0 of a 100-cell map is 50 cells; cell c shows column block c of a striped picture
  TILEMAP_FILE map = EmptyMap(100, 20);
  for (int32_t c = 0; c < 50; ++c) CellOf(map, 0, c, 0) = TILEMAP_CELLREC{0, static_cast<uint16_t>(32 * c), 0, 0};
  // Block k is red 8 * (k + 1); in RGB565 the top 5 red bits keep 8 * (k + 1) >> 3 = k + 1, which
  // is the `red` lambda below.
  auto stripes = BitmapFile(50 * 32, 32, [](int32_t x, int32_t) { return RGB{static_cast<uint8_t>(8 * (x / 32 + 1)), 0, 0}; });
  Open(folder.WriteLayer({Tile(1)}, {stripes}, map));
  engine->ShowPlane(1, false);
  engine->ShowPlane(2, false);
  // 1184 is exactly 37 cells of plane 1, so plane 1 starts at column 37 with no remainder. Plane 0
  // starts at column 11 plus 26 pixels, which is 378 pixels.
  EXPECT_TRUE(engine->ScrollByX(1184));
  EXPECT_EQ(engine->ScrollX(), 1184);
  int32_t column = 0, restX = 0, row = 0, restY = 0;
  engine->PlaneStart(0, &column, &restX, &row, &restY);
  EXPECT_EQ(column, 11);
  EXPECT_EQ(restX, 26);
  engine->PlaneStart(1, &column, &restX, &row, &restY);
  EXPECT_EQ(column, 37);
  EXPECT_EQ(restX, 0);
  engine->Draw();
  auto red = [](int block) { return static_cast<uint16_t>((block + 1) << 11); };
  EXPECT_EQ(At(0, 0), red(11));
  // Screen x 5 is pixel 26 + 5 = 31 of cell 11, its last column; screen x 6 reaches pixel 32, the
  // first column of block 12.
  EXPECT_EQ(At(5, 0), red(11));
  EXPECT_EQ(At(6, 0), red(12));
  EXPECT_EQ(At(0, 32), 0);  // row 1 of plane 0 is empty
}

// Tile 0 shows red, tile 1 blue and tile 2 the keyed half bitmap. The y = 40 checks look 8 pixels
// into map row 1.
TEST_F(EngineTest, BackPlaneShowsWhereTheGroundLetsItThrough) {
  // back: blue everywhere; ground: red, except an empty cell (2, 1) and a half-keyed tile on (4, 1)
  TILEMAP_FILE map = EmptyMap(28, 20);
  for (auto& cell : map.planes[0].cells) cell = TILEMAP_CELLREC{1, 0, 0, 0};
  for (auto& cell : map.planes[1].cells) cell = TILEMAP_CELLREC{0, 0, 0, 0};
  CellOf(map, 1, 2, 1).tile = TILEMAP_EMPTY;
  CellOf(map, 1, 4, 1).tile = 2;
  auto half = BitmapFile(32, 32, [](int32_t x, int32_t) { return x < 16 ? kMagenta : kGreen; });
  Open(folder.WriteLayer({Tile(1), Tile(2), Tile(3, 0, 1)}, {PlainBitmap(32, 32, kRed), PlainBitmap(32, 32, kBlue), half}, map));
  // Each pass fills the screen with 7 first, so a pixel left undrawn fails the checks. Scroll 45
  // shifts every screen x left by 45 while the back plane stays blue everywhere.
  for (int32_t scroll : {0, 45}) {
    GFXOBJ16_FillAll(&screen, 7);
    engine->SetScrollX(scroll);
    engine->Draw();
    EXPECT_EQ(At(2 * 32 + 5 - scroll, 40), kBlue565) << scroll;
    EXPECT_EQ(At(4 * 32 + 5 - scroll, 40), kBlue565) << scroll;
    EXPECT_EQ(At(4 * 32 + 20 - scroll, 40), kGreen565) << scroll;
    EXPECT_EQ(At(3 * 32 + 5 - scroll, 40), kRed565) << scroll;
    EXPECT_EQ(At(799, 599), kRed565) << scroll;
  }
}

// With a 40 x 24 map and a 25 x 19 view, the scroll runs from 0 to 14 * 32 = 448 in x and from 0
// to 128 in y. ScrollBy returns false whenever the move hits or reaches an edge.
TEST_F(EngineTest, ScrollStopsAtEachEdge) {
  Open(folder.WriteLayer({Tile(1)}, {PlainBitmap(32, 32, kRed)}, EmptyMap(40, 24)));
  // left and top edge
  EXPECT_FALSE(engine->ScrollByX(-1));
  EXPECT_EQ(engine->ScrollX(), 0);
  EXPECT_FALSE(engine->ScrollByY(-40));
  EXPECT_EQ(engine->ScrollY(), 0);
  EXPECT_TRUE(engine->ScrollByX(0));
  EXPECT_TRUE(engine->ScrollByX(45));
  EXPECT_EQ(engine->ScrollX(), 45);
  // 45 - 13 = 32; the following -33 would reach -1, so it stops at 0 and reports the edge.
  EXPECT_TRUE(engine->ScrollByX(-13));
  EXPECT_EQ(engine->ScrollX(), 32);
  EXPECT_FALSE(engine->ScrollByX(-33));
  EXPECT_EQ(engine->ScrollX(), 0);
  // right edge: 40 - 25 - 1 = 14 cells; reaching it is an edge hit with the remainder cleared
  EXPECT_TRUE(engine->ScrollByX(13 * 32 + 31));
  EXPECT_FALSE(engine->ScrollByX(1));
  EXPECT_EQ(engine->ScrollX(), 14 * 32);
  EXPECT_FALSE(engine->ScrollByX(1000));
  EXPECT_EQ(engine->ScrollX(), 14 * 32);
  // bottom edge: 24 - 19 - 1 = 4 cells
  EXPECT_FALSE(engine->ScrollByY(5 * 32));
  EXPECT_EQ(engine->ScrollY(), 4 * 32);
}

// SetScrollX clamps into [0, 448] and gives no result; values inside the range, such as 77, are
// kept as set.
TEST_F(EngineTest, SetScrollPositionIsHeldInsideTheMap) {
  Open(folder.WriteLayer({Tile(1)}, {PlainBitmap(32, 32, kRed)}, EmptyMap(40, 24)));
  struct Case {
    int32_t set, expected;
  };
  for (Case c : {Case{-5, 0}, Case{0, 0}, Case{77, 77}, Case{14 * 32, 14 * 32}, Case{14 * 32 + 1, 14 * 32},
                 Case{100000, 14 * 32}}) {
    engine->SetScrollX(c.set);
    EXPECT_EQ(engine->ScrollX(), c.expected) << c.set;
  }
  engine->SetScrollY(3 * 32 + 7);
  EXPECT_EQ(engine->ScrollY(), 3 * 32 + 7);
  int32_t left, top, right, bottom;
  // The view rectangle is 25 x 32 = 800 by 19 x 32 = 608, so it reaches past the 600-pixel screen.
  engine->ViewRect(&left, &top, &right, &bottom);
  EXPECT_EQ(right, 800);
  EXPECT_EQ(bottom, 608);
}

TEST_F(EngineTest, FrontTilesUseTheColourKeyAndBlackStaysOpaque) {
  // ground: red everywhere; front cell (1, 0): left half magenta (transparent), right half black
  TILEMAP_FILE map = EmptyMap(28, 20);
  for (int32_t r = 0; r < 20; ++r) {
    for (int32_t c = 0; c < 28; ++c) CellOf(map, 1, c, r) = TILEMAP_CELLREC{0, 0, 0, 0};
  }
  CellOf(map, 2, 1, 0) = TILEMAP_CELLREC{1, 0, 0, 0};
  CellOf(map, 2, 2, 0) = TILEMAP_CELLREC{2, 0, 0, 0};
  auto half = BitmapFile(32, 32, [](int32_t x, int32_t) { return x < 16 ? kMagenta : kBlack; });
  // Tiles 1 and 2 show the same half bitmap; only tile 1 is keyed. Front cell (1, 0) covers x 32
  // to 63 and cell (2, 0) covers x 64 to 95.
  Open(folder.WriteLayer({Tile(1), Tile(2, 0, 1), Tile(2, 0, 0)}, {PlainBitmap(32, 32, kRed), half}, map));
  engine->Draw();
  EXPECT_EQ(At(0, 0), kRed565);
  EXPECT_EQ(At(32, 5), kRed565);   // keyed: magenta became 0 and was skipped
  EXPECT_EQ(At(48, 5), 1);         // black became 1 and is drawn
  EXPECT_EQ(At(64, 5), 0);         // not keyed: the 0 pixels are copied
  EXPECT_EQ(At(80, 5), 1);
  EXPECT_EQ(At(799, 599), kRed565);
  // hiding the ground leaves only the front tiles
  GFXOBJ16_FillAll(&screen, 7);
  engine->ShowPlane(1, false);
  // Plane 9 does not exist; the checks below expect the front plane to be drawn as before.
  engine->ShowPlane(9, false);
  engine->Draw();
  // Front cell (0, 0) is empty and the ground is hidden, so the fill value stays.
  EXPECT_EQ(At(0, 0), 7);
  EXPECT_EQ(At(48, 5), 1);
}

// A 4 x 3 view, and cells with three different bad references, each of which must draw nothing.
TEST_F(EngineTest, DrawingStaysInsideTheViewAndSkipsBadNumbers) {
  TILEMAP_FILE map = EmptyMap(12, 12);
  for (int32_t r = 0; r < 12; ++r) {
    for (int32_t c = 0; c < 12; ++c) CellOf(map, 1, c, r) = TILEMAP_CELLREC{0, 0, 0, 0};
  }
  CellOf(map, 1, 0, 0) = TILEMAP_CELLREC{9, 0, 0, 0};      // no such tile
  CellOf(map, 1, 1, 0) = TILEMAP_CELLREC{1, 0, 0, 0};      // tile whose surface does not exist
  CellOf(map, 1, 2, 0) = TILEMAP_CELLREC{0, 40000, 0, 0};  // source far outside the picture
  Open(folder.WriteLayer({Tile(1), Tile(5)}, {PlainBitmap(32, 32, kBlue)}, map), 4, 3);
  GFXOBJ16_FillAll(&screen, 7);
  // After scrolling by 10, cell 0 covers screen x -10 to 21, cell 1 covers 22 to 53, cell 2 covers
  // 54 to 85 and cell 3 starts at 86. So x 0, 30 and 60 fall on the three bad cells and x 90 falls
  // on the first good one.
  EXPECT_TRUE(engine->ScrollByX(10));
  EXPECT_TRUE(engine->ScrollByY(3));
  engine->Draw();
  EXPECT_EQ(At(0, 0), 7);
  EXPECT_EQ(At(30, 0), 7);
  EXPECT_EQ(At(60, 0), 7);
  EXPECT_EQ(At(90, 0), kBlue565);
  // Scrolling does not move the view: drawing still ends at 4 x 32 = 128 and 3 x 32 = 96 pixels.
  EXPECT_EQ(At(127, 95), kBlue565);
  EXPECT_EQ(At(128, 50), 7);  // right of the 4-cell view
  EXPECT_EQ(At(50, 96), 7);   // below the 3-cell view
}

TEST_F(EngineTest, AMapWithoutBackPlaneDrawsTheOtherTwo) {
  TILEMAP_FILE map = EmptyMap(28, 20);
  // An empty plane record, so the map has no back plane.
  map.planes[0] = TILEMAP_PLANEREC{};
  CellOf(map, 1, 0, 0) = TILEMAP_CELLREC{0, 0, 0, 0};
  CellOf(map, 2, 1, 0) = TILEMAP_CELLREC{1, 0, 0, 0};
  Open(folder.WriteLayer({Tile(1), Tile(2)}, {PlainBitmap(32, 32, kRed), PlainBitmap(32, 32, kGreen)}, map));
  EXPECT_FALSE(engine->Plane(0).present);
  EXPECT_TRUE(engine->Plane(1).present && engine->Plane(2).present);
  engine->Draw();
  EXPECT_EQ(At(0, 0), kRed565);
  EXPECT_EQ(At(32, 0), kGreen565);
  // written back, the plane stays without cells
  ASSERT_TRUE(engine->SaveMap(folder.Path("again.map").c_str()));
  // The file is compared byte for byte, so the plane without cells must be written in the same
  // form it was read.
  EXPECT_EQ(folder.Read("again.map"), folder.Read("map.map"));
}

TEST_F(EngineTest, EditorViewShowsEmptyCellsAsTheJoker) {
  TILEMAP_FILE map = EmptyMap(28, 20);
  Open(folder.WriteLayer({Tile(1)}, {PlainBitmap(32, 32, kRed)}, map));
  GFXOBJ16_FillAll(&screen, 7);
  engine->Draw();
  EXPECT_EQ(At(10, 10), 7);
  // With editor view on for plane 2, the empty cell at (10, 10) is drawn from the Joker and shows
  // 0 instead of the fill value 7.
  engine->EditorView(2, true);
  engine->Draw();
  EXPECT_EQ(At(10, 10), 0);
}

// Tile 1 blocks and tile 2 does not. A cell is blocked by a blocking ground or front tile, by
// occupancy, by a missing ground tile or by lying outside the 8 x 4 map.
TEST_F(EngineTest, BlockedCells) {
  TILEMAP_FILE map = EmptyMap(8, 4);
  CellOf(map, 1, 0, 0) = TILEMAP_CELLREC{0, 0, 0, 0};
  CellOf(map, 1, 1, 0) = TILEMAP_CELLREC{1, 0, 0, 0};
  CellOf(map, 1, 2, 0) = TILEMAP_CELLREC{0, 0, 0, 0};
  CellOf(map, 2, 2, 0) = TILEMAP_CELLREC{1, 0, 0, 0};
  CellOf(map, 1, 3, 0) = TILEMAP_CELLREC{0, 0, 0, 0};
  CellOf(map, 2, 3, 0) = TILEMAP_CELLREC{2, 0, 0, 0};
  CellOf(map, 1, 4, 0) = TILEMAP_CELLREC{0, 0, 0, 0};
  Open(folder.WriteLayer({Tile(1), Tile(1, 1), Tile(1, 0)}, {PlainBitmap(32, 32, kRed)}, map));
  // Sets occupancy directly on ground cell (4, 0), whose tile does not block.
  engine->Cell(1, 4, 0)->occupancy = 1;
  struct Case {
    int32_t column, row;
    bool blocked;
  };
  for (Case c : {Case{0, 0, false}, Case{1, 0, true}, Case{2, 0, true}, Case{3, 0, false}, Case{4, 0, true},
                 Case{5, 0, true} /* no ground tile */, Case{-1, 0, true}, Case{8, 0, true}, Case{0, 4, true}}) {
    EXPECT_EQ(engine->Blocked(c.column, c.row), c.blocked) << c.column << "," << c.row;
  }
}

TEST_F(EngineTest, MissingOrBrokenFilesLeaveAnEmptyEngine) {
  // A missing definitions file gives a 0-wide map in which every cell is blocked, and Draw still
  // has to run.
  Open(folder.Path("missing.nfo"));
  EXPECT_EQ(engine->MapWidth(), 0);
  EXPECT_TRUE(engine->Blocked(0, 0));
  engine->Draw();
  delete engine;
  // With these arguments and the same missing file, the engine has an 8 x 8 map and cell (1, 1) is
  // blocked.
  engine = new TileEngine(folder.Path("missing.nfo").c_str(), 11, 9, 25, 19, 0, 0, &screen, &clock);
  EXPECT_EQ(engine->MapWidth(), 8);
  EXPECT_EQ(engine->MapHeight(), 8);
  EXPECT_TRUE(engine->Blocked(1, 1));
  // a damaged map leaves the planes as they were
  Open(folder.WriteLayer({Tile(1)}, {PlainBitmap(32, 32, kRed)}, EmptyMap(8, 4)));
  std::string bytes = folder.Read("map.map");
  // One byte short of a valid map. Both failed loads must keep the 8 x 4 map loaded by Open.
  folder.Write("cut.map", bytes.substr(0, bytes.size() - 1));
  EXPECT_FALSE(engine->LoadMap(folder.Path("cut.map").c_str()));
  EXPECT_FALSE(engine->LoadMap(folder.Path("none.map").c_str()));
  EXPECT_EQ(engine->MapWidth(), 8);
}

TEST_F(EngineTest, DamagedOrOversizedBitmapsAreRefused) {
  std::vector<uint8_t> good = PlainBitmap(32, 32, kRed);
  // The 54-byte header plus 6 pixel bytes, far short of 32 rows.
  std::vector<uint8_t> cut(good.begin(), good.begin() + 60);
  std::vector<uint8_t> huge = PlainBitmap(2, 2, kRed);
  huge[19] = 0x40;  // width 16386
  std::vector<uint8_t> notBmp(good.size(), 'x');
  // A bad second bitmap leaves one surface, the Joker, so the good first bitmap is not kept
  // either. Two good bitmaps give the Joker plus 2.
  for (const auto& bad : {cut, huge, notBmp}) {
    Open(folder.WriteLayer({Tile(1)}, {good, bad}, EmptyMap(8, 4)));
    EXPECT_EQ(engine->Manager()->SurfaceCount(), 1);
  }
  Open(folder.WriteLayer({Tile(1)}, {good, good}, EmptyMap(8, 4)));
  EXPECT_EQ(engine->Manager()->SurfaceCount(), 3);
}

TEST_F(EngineTest, PicturesFromAGraphicsLibrary) {
  TILEMAP_FILE map = EmptyMap(28, 20);
  CellOf(map, 1, 0, 0) = TILEMAP_CELLREC{0, 0, 0, 0};
  // The layer files are written only for the tile set and the map. Its pictures come from the
  // library named in lib.nfo, and tile 0 shows surface 2, the second library block.
  folder.WriteLayer({Tile(2)}, {}, map);
  std::vector<std::vector<uint8_t>> rows32(32, std::vector<uint8_t>(32, 1));
  ASSERT_EQ(FCF_SaveBCFBlocks(folder.Path("pics.bcf").c_str(),
                              {Block8(rows32, {0, 0, 0, 255, 0, 0}), Block8(rows32, {0, 0, 0, 0, 0, 255})}),
            0);
  const std::string nfo = folder.Write("lib.nfo", "#TileSet \"" + folder.Path("tiles.til") + "\"\n#SurfaceBCF \"" +
                                                      folder.Path("pics.bcf") + "\"\n#MapFile \"" +
                                                      folder.Path("map.map") + "\"\n");
  Open(nfo);
  // The Joker plus the library's two blocks, which have no names of their own.
  ASSERT_EQ(engine->Manager()->SurfaceCount(), 3);
  EXPECT_STREQ(engine->Manager()->SurfaceName(2), "noname");
  engine->Draw();
  EXPECT_EQ(At(3, 3), kBlue565);
  folder.Write("empty.bcf", std::string());
  // A failed library load leaves only the Joker, so the two library surfaces are gone.
  EXPECT_FALSE(engine->Manager()->LoadSurfacesFromLibrary(folder.Path("empty.bcf").c_str()));
  EXPECT_EQ(engine->Manager()->SurfaceCount(), 1);
}

// Two frames of 100 time units each, and a pause of 50 before each cycle, all counted from the
// time the engine was opened.
TEST_F(EngineTest, AnimationRunsOnTheClock) {
  TILE_DEF water;
  water.frames = {1, 2};
  water.frameTime = 100;
  water.pause = 50;
  TILEMAP_FILE map = EmptyMap(28, 20);
  CellOf(map, 1, 0, 0) = TILEMAP_CELLREC{0, 0, 0, 0};
  CellOf(map, 1, 3, 3) = TILEMAP_CELLREC{0, 0, 0, 0};
  Open(folder.WriteLayer({water}, {PlainBitmap(32, 32, kRed), PlainBitmap(32, 32, kBlue)}, map));
  TileManager* tiles = engine->Manager();
  clock.now += 49;
  EXPECT_FALSE(engine->Animate());  // the pause before the cycle has not passed
  clock.now += 1;
  EXPECT_TRUE(engine->Animate());
  // Frame 1 is surface 2, the blue bitmap.
  EXPECT_EQ(tiles->CurrentFrame(0), 1);
  engine->Draw();
  EXPECT_EQ(At(0, 0), kBlue565);
  EXPECT_EQ(At(100, 100), kBlue565);  // every cell of the tile shows the same frame
  // Frame 1 lasts 100 units; when it ends the cycle wraps to frame 0, and the next 50-unit pause
  // starts.
  clock.now += 99;
  EXPECT_FALSE(engine->Animate());
  clock.now += 1;
  EXPECT_TRUE(engine->Animate());  // the cycle ends: back to frame 0 and a new pause
  EXPECT_EQ(tiles->CurrentFrame(0), 0);
  clock.now += 49;
  EXPECT_FALSE(engine->Animate());
  clock.now += 1;
  EXPECT_TRUE(engine->Animate());
  EXPECT_EQ(tiles->CurrentFrame(0), 1);
}

TEST_F(EngineTest, RandomPauseComesFromTheClock) {
  TILE_DEF tile;
  tile.frames = {1, 1};
  tile.pause = 100;
  tile.randomPause = 1;
  clock.random = 1234;  // 1234 % 100 = 34
  // With randomPause set, the pause is 34 instead of 100, so the first change is due 34 units
  // after opening.
  Open(folder.WriteLayer({tile}, {PlainBitmap(32, 32, kRed)}, EmptyMap(8, 4)));
  clock.now += 33;
  EXPECT_FALSE(engine->Animate());
  clock.now += 1;
  EXPECT_TRUE(engine->Animate());
}

TEST_F(EngineTest, MapWrittenAndReadBackUnchanged) {
  TILEMAP_FILE map = EmptyMap(12, 8);
  // Every third cell keeps its empty value. The others get tile 0 or 1, source x i, source y 32 *
  // p and value i % 7, so each field holds something different.
  for (int p = 0; p < 3; ++p) {
    for (size_t i = 0; i < map.planes[p].cells.size(); ++i) {
      if (i % 3 != 0) map.planes[p].cells[i] = TILEMAP_CELLREC{static_cast<uint16_t>(i % 2), static_cast<uint16_t>(i),
                                                                static_cast<uint16_t>(32 * p), static_cast<uint16_t>(i % 7)};
    }
  }
  Open(folder.WriteLayer({Tile(1), Tile(1, 1)}, {PlainBitmap(64, 64, kRed)}, map));
  ASSERT_TRUE(engine->SaveMap(folder.Path("saved.map").c_str()));
  // Byte equality with the file WriteLayer produced and equality of the records check both the
  // writer and the loaded record; reloading the saved file must give the same record again.
  EXPECT_EQ(folder.Read("saved.map"), folder.Read("map.map"));
  EXPECT_EQ(engine->MapRecord(), map);
  ASSERT_TRUE(engine->LoadMap(folder.Path("saved.map").c_str()));
  EXPECT_EQ(engine->MapRecord(), map);
}

}  // namespace
