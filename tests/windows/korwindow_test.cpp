// Plain and framed windows: configuration, size correction, the plain fallback and drawing.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/frame/src/korwindow.h"
#include "engine/gfx/src/obj/fcflib_osgfxobj.h"
#include "tests/ui/ui_fixture.h"

namespace {

// Corner pieces, edge pieces, the fill tile and the canvas background each have a distinct colour,
// so a pixel read tells which part drew it.
constexpr uint16_t kCorner = 0x1001, kEdge = 0x2001, kFill = 0x3000, kBackground = 0x0F0F;

// A library of 4 x 4 corners and edges (entries 0-7) and a 16 x 16 fill tile (entry 8), and
// configurations naming it.
class KorWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<PIECE> pieces(8, PIECE{4, 4, kEdge});
    // The first four of the eight 4 x 4 pieces are the corners that Framed maps to entries 0 to 3;
    // the rest are edges.
    for (int i = 0; i < 4; ++i) pieces[i].colour = kCorner;
    pieces.push_back({16, 16, kFill});
    ASSERT_TRUE(WritePieceLibrary(folder.File("win.bcf"), pieces));
    GFXOBJ16_FillAll(&canvas.object, kBackground);
  }
  // A configuration with the rectangle and the given extra sections.
  std::string Config(const std::string& extra, int w = 100, int h = 100) const {
    std::string path = folder.File("win.ini");
    // Every configuration puts the window at (10, 20); only its size and the extra sections vary.
    std::ofstream(path) << "[window_pos]\nx=10\ny=20\nw=" << w << "\nh=" << h << "\n" << extra;
    return path;
  }
  // A fillEntry the library lacks, such as 40 in this nine-entry library, leaves the frame
  // incomplete.
  std::string Framed(int fillEntry = 8) const {
    return "[gfx_lib]\nlib=" + folder.File("win.bcf") +
           "\n[gfx_entry]\nlinks_oben=0\nrechts_oben=1\nlinks_unten=2\nrechts_unten=3\nrand_links=4\n"
           "rand_rechts=5\nrand_oben=6\nrand_unten=7\nfill_pattern=" +
           std::to_string(fillEntry) + "\n";
  }

  CollectedLog log;
  ScratchFolder folder;
  Canvas canvas{200, 160};
};

TEST_F(KorWindowTest, APlainWindowFillsItsRectangleAndOutlinesIt) {
  WINDOW_PLAIN window;
  ASSERT_EQ(window.InitFromFile(Config("[window_col]\nfill=1234\nframe=4321\n", 30, 20).c_str()), 0);
  window.SetTarget(&canvas.object);
  EXPECT_TRUE(window.NeedsRedraw());
  ASSERT_EQ(window.Draw(), 0);
  EXPECT_FALSE(window.NeedsRedraw());
  // The 30 x 20 window at (10, 20) spans x 10 to 39 and y 20 to 39. Its border pixels get the
  // frame colour 4321 and its inside gets the fill 1234, while (40, 39) and (9, 20) lie outside.
  EXPECT_EQ(canvas.At(10, 20), 4321);
  EXPECT_EQ(canvas.At(39, 39), 4321);
  EXPECT_EQ(canvas.At(39, 25), 4321);
  EXPECT_EQ(canvas.At(11, 21), 1234);
  EXPECT_EQ(canvas.At(38, 38), 1234);
  EXPECT_EQ(canvas.At(40, 39), kBackground);
  EXPECT_EQ(canvas.At(9, 20), kBackground);
}

TEST_F(KorWindowTest, AWindowHangingOffTheTargetIsCutToIt) {
  WINDOW_PLAIN window(180, 150, 50, 50, &canvas.object, 77, 88);
  EXPECT_EQ(window.Draw(), 0);
  // The window spans x 180 to 229, but the canvas ends at 199. Its left edge at 180 gets the frame
  // colour 88, while the cut column at 199 shows the fill 77, so no outline is drawn where the
  // target cut it.
  EXPECT_EQ(canvas.At(199, 159), 77);
  EXPECT_EQ(canvas.At(180, 159), 88);
}

TEST_F(KorWindowTest, WithoutATargetNothingIsDrawn) {
  WINDOW_PLAIN plain(0, 0, 10, 10, nullptr, 1, 2);
  EXPECT_EQ(plain.Draw(), -1);
  EXPECT_TRUE(CollectedLog::Has("WINDOW_PLAIN_Draw: no destination specified"));
  WINDOW_GFX framed;
  ASSERT_EQ(framed.InitFromFile(Config(Framed()).c_str()), 0);
  EXPECT_EQ(framed.DrawFramed(), -1);
  EXPECT_TRUE(CollectedLog::Has("WINDOW_GFX_Draw: no destination specified"));
  // A failed framed draw leaves the window still needing a redraw.
  EXPECT_TRUE(framed.NeedsRedraw());
}

TEST_F(KorWindowTest, AFramedWindowGrowsToWholeFillTilesAndDrawsItsPieces) {
  WINDOW_GFX window;
  ASSERT_EQ(window.InitFromFile(Config(Framed()).c_str()), 0);
  window.SetTarget(&canvas.object);
  EXPECT_FALSE(window.PlainFallback());
  // The configured 100 x 100 grows to 112 x 112, seven whole 16-pixel fill tiles, so the far
  // corner is at (10 + 111, 20 + 111) = (121, 131).
  EXPECT_EQ(window.Rect().width, 112);
  EXPECT_EQ(window.Rect().height, 112);
  ASSERT_EQ(window.Draw(), 0);
  EXPECT_EQ(canvas.At(10, 20), kCorner);
  EXPECT_EQ(canvas.At(121, 131), kCorner);
  EXPECT_EQ(canvas.At(60, 20), kEdge);
  EXPECT_EQ(canvas.At(10, 80), kEdge);
  EXPECT_EQ(canvas.At(60, 80), kFill);
  EXPECT_EQ(canvas.At(122, 80), kBackground);
}

TEST_F(KorWindowTest, AMissingPieceFallsBackToThePlainBlackWindow) {
  WINDOW_GFX window;
  ASSERT_EQ(window.InitFromFile(Config(Framed(40)).c_str()), 0);
  window.SetTarget(&canvas.object);
  EXPECT_TRUE(window.PlainFallback());
  EXPECT_TRUE(CollectedLog::Has("WINDOW_GFX: using standard window colours"));
  EXPECT_EQ(window.DrawFramed(), -1);
  ASSERT_EQ(window.Draw(), 0);
  // The fallback draws at the configured 100 x 100 size, not the grown one: black from (10, 20) to
  // (109, 119), and background from (110, 120).
  EXPECT_EQ(canvas.At(10, 20), 0);
  EXPECT_EQ(canvas.At(60, 80), 0);
  EXPECT_EQ(canvas.At(109, 119), 0);
  EXPECT_EQ(canvas.At(110, 120), kBackground);
}

TEST_F(KorWindowTest, ConfigurationAndLibraryFailuresAreLogged) {
  struct Case {
    std::string config;  // empty: no file
    int16_t result;
    const char* line;
  };
  const std::string missing = folder.File("none.ini");
  for (const Case& c : {Case{"", -1, "WINDOW_GFX_InitFromFile: Cannot open config."},
                        Case{"[gfx_entry]\nfill_pattern=8\n", 0, "WINDOW_GFX_InitFromFile: no lib specified"},
                        Case{"[gfx_lib]\nlib=" + folder.File("none.bcf") + "\n", 0,
                             "WINDOW_GFX_InitFromFile: could not load lib"}}) {
    // The log is emptied before each case, so Has finds only that case's line.
    CollectedLog::Lines().clear();
    WINDOW_GFX window;
    // A missing file fails with -1. A configuration without a library, or with one that cannot be
    // loaded, still returns 0 and only falls back to the plain window with no library.
    EXPECT_EQ(window.InitFromFile(c.config.empty() ? missing.c_str() : Config(c.config).c_str()), c.result);
    EXPECT_TRUE(CollectedLog::Has(c.line)) << c.line;
    EXPECT_TRUE(window.PlainFallback());
    EXPECT_EQ(window.Library(), nullptr);
  }
  WINDOW_PLAIN plain;
  EXPECT_EQ(plain.InitFromFile(missing.c_str()), -1);
  EXPECT_TRUE(CollectedLog::Has("WINDOW_PLAIN_InitFromFile: Cannot open config."));
}

TEST_F(KorWindowTest, AWindowMadeWithPiecesChecksThem) {
  FCFLIB_OSGFXOBJ library;
  ASSERT_EQ(library.Load(folder.File("win.bcf").c_str(), 9), 0);
  const int16_t entries[WINSYS_PIECES] = {0, 1, 2, 3, 6, 7, 5, 4, 8};
  // Built directly from a library that holds every entry, the window does not fall back. Its
  // requested 96 x 0 grows to 112 x 16, again whole 16-pixel tiles.
  WINDOW_GFX window(GFXRECT{0, 0, 96, 0}, &canvas.object, WINFRAME_FromLibrary(&library, entries), &library);
  EXPECT_FALSE(window.PlainFallback());
  EXPECT_EQ(window.Rect().width, 112);
  EXPECT_EQ(window.Rect().height, 16);
}

}  // namespace
