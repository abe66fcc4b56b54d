// Framed windows: size corrections, drawing from pieces and the buttons.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/frame/src/winsys.h"
#include "engine/gfx/src/obj/clickit.h"
#include "engine/gfx/src/obj/fcflib_osgfxobj.h"
#include "tests/ui/ui_fixture.h"

namespace {

// Colours of the pieces: corners, edges, fill, buttons.
constexpr uint16_t kTopLeft = 0x1001, kTopRight = 0x1002, kBottomLeft = 0x1003, kBottomRight = 0x1004;
constexpr uint16_t kTop = 0x2001, kBottom = 0x2002, kRight = 0x2003, kLeft = 0x2004, kFill = 0x3000;
constexpr uint16_t kBackground = 0x0F0F;

// A library with 4 x 4 corners and edges (the top-left corner with a transparent top-left pixel), a
// 16 x 16 fill tile at entry 17 and 50 x 20 buttons at 0-5 and 9-11 (colour 0x4000 + entry).
class WinsysTest : public ::testing::Test {
 protected:
  // Starts with 18 button-sized entries coloured 0x4000 + entry, then overwrites entries 6-8 and
  // 12-17 with the frame pieces, so the entry numbers match the [gfx_entry] keys that Config
  // writes.
  void SetUp() override {
    std::vector<PIECE> pieces;
    for (int16_t entry = 0; entry < 18; ++entry) pieces.push_back({50, 20, static_cast<uint16_t>(0x4000 + entry)});
    // Only this piece gets a transparent top-left pixel; FillAndFrameAreDrawnFromThePieces reads
    // that pixel at the window's origin.
    pieces[6] = {4, 4, kTopLeft, true};
    pieces[7] = {4, 4, kTopRight};
    pieces[8] = {4, 4, kBottomLeft};
    pieces[12] = {4, 4, kBottomRight};
    pieces[13] = {4, 4, kLeft};
    pieces[14] = {4, 4, kRight};
    pieces[15] = {4, 4, kTop};
    pieces[16] = {4, 4, kBottom};
    pieces[17] = {16, 16, kFill};
    std::string path = folder.File("window.bcf");
    ASSERT_TRUE(WritePieceLibrary(path, pieces));
    // A failed load stops the test here, since every test in this fixture draws from this library.
    ASSERT_EQ(library.Load(path.c_str(), 9), 0);
  }
  // Writes the position and requested size under [window_pos] and the library entry of each frame
  // piece under [gfx_entry]. Each call rewrites the same window.ini, so a window is initialised
  // from it before the next call. fill picks the fill_pattern entry: 30 lies beyond the 18 entries
  // and makes Init fail.
  std::string Config(int x, int y, int w, int h, int fill = 17) const {
    std::string path = folder.File("window.ini");
    std::ofstream(path) << "[window_pos]\nx=" << x << "\ny=" << y << "\nw=" << w << "\nh=" << h
                        << "\n[gfx_entry]\nlinks_oben=6\nrechts_oben=7\nlinks_unten=8\nrechts_unten=12\n"
                           "rand_links=13\nrand_rechts=14\nrand_oben=15\nrand_unten=16\nfill_pattern="
                        << fill << "\n";
    return path;
  }

  // Held for the length of each test; the checks read the gathered messages through the static
  // CollectedLog::Has.
  CollectedLog log;
  ScratchFolder folder;
  FCFLIB_OSGFXOBJ library;
  // Large enough for the widest window here, 304 x 64 at the origin, and for the frame test's
  // window, which reaches x 73 and y 67.
  Canvas canvas{320, 120};
};

// The expected sizes follow (requested / 16 + 1) * 16 for the 16-pixel fill tile. 100 and 96 both
// give 112, so a size that is already a multiple still gains a whole tile; 0 gives 16, 15 gives 16
// and 17 gives 32. The position is kept as given.
TEST_F(WinsysTest, TheSizeGrowsToWholeFillTiles) {
  struct Case {
    int w, h;
    int16_t width, height;
  };
  for (const Case& c : {Case{100, 100, 112, 112}, Case{96, 96, 112, 112}, Case{0, 0, 16, 16}, Case{15, 17, 16, 32}}) {
    WINSYS_BASE window;
    // The last argument is the button count, as ButtonsTakeTheirPlacesIdsAndGraphicsByCount shows.
    ASSERT_EQ(window.Init(Config(5, 6, c.w, c.h).c_str(), &library, &canvas.object, 1), 0);
    EXPECT_EQ(window.Rect().width, c.width) << c.w;
    EXPECT_EQ(window.Rect().height, c.height) << c.h;
    EXPECT_EQ(window.Rect().x, 5);
    EXPECT_EQ(window.Rect().y, 6);
  }
  // Checked once after the loop, so it only shows that the success message was logged at least
  // once.
  EXPECT_TRUE(CollectedLog::Has("WINSYS_BASE::Init: OK."));
}

TEST_F(WinsysTest, WidthZeroFirstGrowsToTheTopEdgeAndCorners) {
  // With a 1 x 1 fill tile the fill rule adds one pixel to a size that is already whole.
  std::vector<PIECE> pieces(18, PIECE{50, 20, 0x4000});
  // Each pair has a size different from the edges, so the expected minimum size shows which pieces
  // Init adds up.
  pieces[6] = pieces[7] = {5, 3, kTopLeft};
  pieces[8] = pieces[12] = {6, 2, kBottomLeft};
  pieces[13] = pieces[14] = {2, 7, kLeft};
  pieces[15] = {9, 3, kTop};
  pieces[16] = {4, 2, kBottom};
  pieces[17] = {1, 1, kFill};
  std::string path = folder.File("odd.bcf");
  ASSERT_TRUE(WritePieceLibrary(path, pieces));
  FCFLIB_OSGFXOBJ odd;
  ASSERT_EQ(odd.Load(path.c_str(), 9), 0);
  WINSYS_BASE window;
  // With a requested size of 0 x 0 the frame pieces set the lower bound. The 1 x 1 tile's rule (0
  // / 1 + 1) * 1 then adds one pixel to it.
  ASSERT_EQ(window.Init(Config(0, 0, 0, 0).c_str(), &odd, &canvas.object, 1), 0);
  EXPECT_EQ(window.Rect().width, 9 + 5 + 5 + 1);   // top edge and corners: 19 > 4 + 6 + 6
  EXPECT_EQ(window.Rect().height, 7 + 3 + 2 + 1);  // left edge and corners
}

// Each failure returns -1 and logs its own message; the same window object is reused for all three
// failed Init calls.
TEST_F(WinsysTest, InitFailuresAreLogged) {
  WINSYS_BASE window;
  EXPECT_EQ(window.Init(folder.File("none.ini").c_str(), &library, &canvas.object, 1), -1);
  EXPECT_TRUE(CollectedLog::Has("WINSYS_BASE::Init: Cannot open config."));
  EXPECT_EQ(window.Init(Config(0, 0, 50, 50).c_str(), nullptr, &canvas.object, 1), -1);
  EXPECT_TRUE(CollectedLog::Has("WINSYS_BASE :: Init: no library specified"));
  EXPECT_EQ(window.Init(Config(0, 0, 50, 50, 30).c_str(), &library, &canvas.object, 1), -1);
  EXPECT_TRUE(CollectedLog::Has("WINSYS_BASE::Init: Frame piece missing in library."));
  // A window that was never initialised has no library, so Draw refuses it.
  WINSYS_BASE unset;
  EXPECT_EQ(unset.Draw(), -1);
  EXPECT_TRUE(CollectedLog::Has("WINSYS_BASE::Draw: No GFXLib."));
}

TEST_F(WinsysTest, FillAndFrameAreDrawnFromThePieces) {
  WINSYS_BASE window;
  ASSERT_EQ(window.Init(Config(10, 20, 60, 40).c_str(), &library, &canvas.object, 1), 0);  // 64 x 48
  GFXOBJ16_FillAll(&canvas.object, kBackground);
  ASSERT_EQ(window.Draw(), 0);
  struct Case {
    int x, y;
    uint16_t colour;
  };
  // The frame covers x 10-73 and y 20-67, with 4 x 4 corners at its ends and edges between them.
  // Fill tiles begin one tile (16 pixels) right of and below the window's corner, at (26, 36), so
  // the band between the frame and that point keeps the background.
  for (const Case& c : {Case{10, 20, kBackground},  // the transparent pixel of the corner
                        Case{11, 20, kTopLeft}, Case{14, 20, kTop}, Case{69, 20, kTop}, Case{70, 23, kTopRight},
                        Case{73, 23, kTopRight}, Case{10, 24, kLeft}, Case{10, 63, kLeft}, Case{73, 24, kRight},
                        Case{10, 64, kBottomLeft}, Case{14, 67, kBottom}, Case{73, 67, kBottomRight},
                        Case{26, 36, kFill}, Case{57, 51, kFill},
                        Case{20, 30, kBackground},  // inside the frame but before the first fill tile
                        Case{74, 30, kBackground}}) {
    EXPECT_EQ(canvas.At(c.x, c.y), c.colour) << c.x << "," << c.y;
  }
}

// Button items come back in creation order, but the ids are not left to right: with three buttons
// the middle one has id 1 and the right one id 2. Each button's graphics start at entry 0, 3 or 9,
// the colour of its normal picture.
TEST_F(WinsysTest, ButtonsTakeTheirPlacesIdsAndGraphicsByCount) {
  struct Button {
    int16_t x, id;
    uint16_t colour;
  };
  struct Case {
    int16_t count;
    std::vector<Button> buttons;
  };
  // Window 0, 0, 304 x 64 (config 300 x 60): buttons at y = 64 - 30.
  for (const Case& c : {Case{1, {{152 - 46, 0, 0x4000}}},
                        Case{2, {{76 - 25, 0, 0x4000}, {228 - 46, 1, 0x4003}}},
                        Case{3, {{76 - 25, 0, 0x4000}, {228 - 46, 2, 0x4003}, {152 - 25, 1, 0x4009}}}}) {
    WINSYS_BASE window;
    ASSERT_EQ(window.Init(Config(0, 0, 300, 60).c_str(), &library, &canvas.object, c.count), 0);
    ASSERT_EQ(window.Rect().width, 304);
    for (size_t i = 0; i < c.buttons.size(); ++i) {
      CLICKITEM* button = window.Buttons()->GetItem(static_cast<int32_t>(i));
      ASSERT_NE(button, nullptr);
      EXPECT_EQ(button->Id(), c.buttons[i].id) << c.count << " buttons, #" << i;
      // Probes one pixel inside each expected left edge, at y 35, which lies in the 34-53 band of
      // the 20-pixel-high buttons.
      EXPECT_EQ(window.Buttons()->FindAt(c.buttons[i].x + 1, 35), button) << c.count << " buttons, #" << i;
    }
    // GetItem past the last expected button returns null, so there are no extra items.
    EXPECT_EQ(window.Buttons()->GetItem(static_cast<int32_t>(c.buttons.size())), nullptr);
    // The canvas is cleared to black first, so each probed pixel must have come from DrawAll.
    GFXOBJ16_FillAll(&canvas.object, 0);
    window.DrawAll();
    // (x, 34) is each button's top-left pixel, which shows its normal graphic.
    for (const Button& b : c.buttons) EXPECT_EQ(canvas.At(b.x, 34), b.colour) << c.count;
  }
}

TEST_F(WinsysTest, ClicksToggleTheButtonAndAskForItsRedraw) {
  WINSYS_BASE window;
  ASSERT_EQ(window.Init(Config(0, 0, 300, 60).c_str(), &library, &canvas.object, 2), 0);
  window.DrawAll();
  // (1, 1) lies on the frame, away from both buttons, so nothing is hit.
  EXPECT_EQ(window.Click(1, 1), nullptr);
  // (55, 40) lies inside the first button, which spans x 51-100 and y 34-53.
  CLICKITEM* first = window.Click(55, 40);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->State(), CLICKITEM_PRESSED);
  window.Update();
  EXPECT_EQ(canvas.At(55, 40), 0x4002);  // the pressed graphic
  // A second click on the same button returns the same item and toggles it back to normal.
  EXPECT_EQ(window.Click(55, 40), first);
  EXPECT_EQ(first->State(), CLICKITEM_NORMAL);

  // (190, 40) lies inside the second button (x 182-231). Its highlighted picture is one entry
  // after its normal one at 0x4003.
  EXPECT_EQ(window.Hover(190, 40), 1);
  window.Update();
  EXPECT_EQ(canvas.At(190, 40), 0x4004);  // the second button highlighted
  // A move that stays on the button that is already highlighted returns 0.
  EXPECT_EQ(window.Hover(191, 40), 0);
}

}  // namespace
