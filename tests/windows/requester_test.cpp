// Requesters: texts, graphics, bars and buttons, their drawing and the pointer handling.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/frame/src/korrequester.h"
#include "engine/gfx/src/obj/fcflib_osgfxobj.h"
#include "engine/gfx/src/txt/korfont.h"
#include "tests/ui/ui_fixture.h"

namespace {

// Every piece and drawing colour differs, so a pixel read tells which element drew it.
constexpr uint16_t kFill = 0x3000, kNormal = 0x4009, kLit = 0x400A, kPressed = 0x400B, kPicture = 0x500C;
constexpr uint16_t kInk = 0x7BEF, kBar = 0x001F, kNumber = 0xF800;

// A 200 x 200 requester at (0, 0) on a 320 x 240 canvas: 4 x 4 frame pieces, a 16 x 16 fill tile,
// 20 x 10 buttons (entries 9-11) and an 8 x 8 picture (entry 12); texts in the block font.
class RequesterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<PIECE> pieces(8, PIECE{4, 4, 0x1001});
    pieces.push_back({16, 16, kFill});
    pieces.push_back({20, 10, kNormal});
    pieces.push_back({20, 10, kLit});
    pieces.push_back({20, 10, kPressed});
    pieces.push_back({8, 8, kPicture});
    ASSERT_TRUE(WritePieceLibrary(folder.File("req.bcf"), pieces));
    std::ofstream(folder.File("req.ini"))
        << "[window_pos]\nx=0\ny=0\nw=200\nh=200\n[gfx_lib]\nlib=" << folder.File("req.bcf")
        << "\n[gfx_entry]\nlinks_oben=0\nrechts_oben=1\nlinks_unten=2\nrechts_unten=3\nrand_links=4\n"
           "rand_rechts=5\nrand_oben=6\nrand_unten=7\nfill_pattern=8\n";
    const std::string fontLibrary = WriteBlockFont(folder);
    std::string description = fontLibrary;
    // The font description sits beside the font library, named by replacing its last four
    // characters, the extension, with ".txt".
    description.replace(description.size() - 4, 4, ".txt");
    ASSERT_EQ(font.Load(fontLibrary.c_str(), description.c_str()), 0);
    // The font is set for all requesters and is cleared again in TearDown, before the fixture's
    // font is destroyed.
    WINDOW_REQUESTER_SetFont(&font);
    window = new WINDOW_REQUESTER_BASE(&canvas.object);
    ASSERT_EQ(window->InitFromFile(folder.File("req.ini").c_str()), 0);
    // The configured 200-pixel width is grown to 208 when the framed requester loads.
    ASSERT_EQ(window->Rect().width, 208);
  }
  void TearDown() override {
    delete window;
    WINDOW_REQUESTER_SetFont(nullptr);
  }
  // Draws the requester over a cleared canvas.
  void Draw() {
    // The canvas is cleared first, so a pixel the requester did not draw reads 0 rather than what
    // an earlier draw left.
    GFXOBJ16_FillAll(&canvas.object, 0);
    ASSERT_EQ(window->Draw(), 0);
  }

  CollectedLog log;
  ScratchFolder folder;
  KORFONT_BASE font;
  Canvas canvas{320, 240};
  WINDOW_REQUESTER_BASE* window = nullptr;
};

TEST_F(RequesterTest, AVerticalBarOfHalfItsMaximumFillsHalfItsHeightAboveY) {
  // The bar at y 100 grows upward. A value of 30 of 60 fills half of its 40-pixel height, rows 80
  // to 99, across its 10 columns, 50 to 59.
  ASSERT_EQ(window->AddBar(50, 100, 10, 40, REQUESTER_BAR_VERTICAL, 30, 60, kBar, kNumber), 0);
  Draw();
  for (int y = 80; y < 100; ++y) EXPECT_EQ(canvas.At(50, y), kBar) << y;
  EXPECT_EQ(canvas.At(59, 80), kBar);
  EXPECT_EQ(canvas.At(50, 79), kFill);
  EXPECT_EQ(canvas.At(50, 100), kFill);
  EXPECT_EQ(canvas.At(60, 90), kFill);
}

TEST_F(RequesterTest, HorizontalBarsFillByValueWithinTheirLength) {
  struct Case {
    int16_t value, maximum;
    int filled;
  };
  // Of the 100-pixel length, 1 of 3 fills 33 pixels, 3 of 3 fills all 100, and 5 of 3 is held at
  // 100. A zero maximum or a negative value fills nothing.
  for (const Case& c : {Case{1, 3, 33}, Case{3, 3, 100}, Case{5, 3, 100}, Case{2, 0, 0}, Case{-4, 10, 0}}) {
    // A fresh requester for each case keeps earlier bars from showing through.
    WINDOW_REQUESTER_BASE bars(&canvas.object);
    ASSERT_EQ(bars.InitFromFile(folder.File("req.ini").c_str()), 0);
    ASSERT_EQ(bars.AddBar(40, 60, 100, 20, REQUESTER_BAR_HORIZONTAL, c.value, c.maximum, kBar, kNumber), 0);
    GFXOBJ16_FillAll(&canvas.object, 0);
    ASSERT_EQ(bars.Draw(), 0);
    if (c.filled > 0) {
      EXPECT_EQ(canvas.At(40 + c.filled - 1, 61), kBar) << c.value << "/" << c.maximum;
    }
    EXPECT_NE(canvas.At(40 + c.filled, 61), kBar) << c.value << "/" << c.maximum;
  }
}

TEST_F(RequesterTest, ABarWritesItsValueCentredOnIt) {
  // "7" is one 2-pixel error glyph of the block font, 12 high: centred on a 100 x 20 bar at (40, 60).
  ASSERT_EQ(window->AddBar(40, 60, 100, 20, REQUESTER_BAR_HORIZONTAL, 7, 10, kBar, kNumber), 0);
  Draw();
  // The 2-pixel glyph is centred on the bar: x 40 + 50 - 1 = 89 to 90, and y 60 + 10 - 6 = 64 to
  // 75.
  EXPECT_EQ(canvas.At(89, 64), kNumber);
  EXPECT_EQ(canvas.At(90, 75), kNumber);
  EXPECT_EQ(canvas.At(88, 64), kBar);
  EXPECT_EQ(canvas.At(91, 64), kBar);
  EXPECT_EQ(canvas.At(89, 63), kBar);
}

TEST_F(RequesterTest, ATextIsCutTo199Characters) {
  // Each 'B' is 3 pixels wide: 199 of them end at x = 10 + 597.
  Canvas wide{800, 60};
  WINDOW_REQUESTER_BASE texts(&wide.object);
  ASSERT_EQ(texts.InitFromFile(folder.File("req.ini").c_str()), 0);
  ASSERT_EQ(texts.AddText(10, 20, kInk, std::string(250, 'B').c_str()), 0);
  ASSERT_EQ(texts.Draw(), 0);
  EXPECT_EQ(wide.At(10, 25), kInk);
  EXPECT_EQ(wide.At(10 + 3 * 199 - 1, 25), kInk);
  EXPECT_NE(wide.At(10 + 3 * 199, 25), kInk);
}

TEST_F(RequesterTest, TextsAreWrittenOverGraphicsAndBarsOverButtons) {
  ASSERT_EQ(window->AddGFX(30, 30, window->Library()->Object(12)), 0);
  ASSERT_EQ(window->AddText(30, 30, kInk, "A"), 0);
  ASSERT_EQ(window->AddButton(100, 100, 0, 9, 10, 11, nullptr, kInk), 0);
  ASSERT_EQ(window->AddBar(100, 100, 5, 5, REQUESTER_BAR_HORIZONTAL, 1, 1, kBar, kBar), 0);
  Draw();
  // At (31, 31) the text's ink covers the picture, while at (37, 31), past the 6-pixel 'A', the
  // picture still shows.
  EXPECT_EQ(canvas.At(31, 31), kInk);
  EXPECT_EQ(canvas.At(37, 31), kPicture);
  EXPECT_EQ(canvas.At(101, 101), kBar);
  EXPECT_EQ(canvas.At(110, 108), kNormal);
  // A null graphic is refused with -1.
  EXPECT_EQ(window->AddGFX(0, 0, nullptr), -1);
}

TEST_F(RequesterTest, AButtonIsSizedByItsPictureAndShowsItsLabelCentred) {
  ASSERT_EQ(window->AddButton(100, 100, 7, 9, 10, 11, "A", kInk), 0);
  EXPECT_EQ(window->ButtonCount(), 1);
  const GFXRECT rect = window->ButtonRect(0);
  // The button takes its 20 x 10 size from its normal picture, entry 9.
  EXPECT_EQ(rect.width, 20);
  EXPECT_EQ(rect.height, 10);
  Draw();
  // The 6 x 12 'A' at (100 + 10 - 3, 100 + 5 - 6).
  EXPECT_EQ(canvas.At(107, 99), kInk);
  EXPECT_EQ(canvas.At(112, 108), kInk);
  EXPECT_EQ(canvas.At(106, 104), kNormal);
  EXPECT_EQ(canvas.At(113, 104), kNormal);
  // A button whose picture entry, 40, is not in the library is refused, and the count stays at 1.
  EXPECT_EQ(window->AddButton(10, 10, 1, 40, 10, 11, "x", kInk), -1);
  EXPECT_EQ(window->ButtonCount(), 1);
}

TEST_F(RequesterTest, AClickPressesTheButtonAndABesideReleasesIt) {
  ASSERT_EQ(window->AddButton(40, 40, 3, 9, 10, 11, nullptr, 0), 0);
  ASSERT_EQ(window->AddButton(80, 40, 5, 9, 10, 11, nullptr, 0), 0);
  Draw();
  // Click returns the id given to the hit button, 3 here, and presses it; pressing the second
  // button then releases the first.
  EXPECT_EQ(window->Click(50, 45), 3);
  EXPECT_TRUE(window->NeedsRedraw());
  Draw();
  EXPECT_EQ(canvas.At(50, 45), kPressed);
  EXPECT_EQ(window->Click(90, 45), 5);
  Draw();
  EXPECT_EQ(canvas.At(50, 45), kNormal);
  EXPECT_EQ(canvas.At(90, 45), kPressed);
  // On the left edge and beside every button: nothing is hit and the pressed one comes up.
  for (const auto& point : {std::pair<int16_t, int16_t>{80, 45}, {150, 150}}) {
    EXPECT_EQ(window->Click(point.first, point.second), -1);
  }
  EXPECT_TRUE(window->NeedsRedraw());
  Draw();
  EXPECT_EQ(canvas.At(90, 45), kNormal);
}

TEST_F(RequesterTest, HoverHighlightsTheButtonUnderThePointer) {
  ASSERT_EQ(window->AddButton(40, 40, 3, 9, 10, 11, nullptr, 0), 0);
  Draw();
  // Hovering asks for a redraw only when the highlighted button changes. Starting outside every
  // button, or moving within the same button, needs nothing; entering and leaving a button do.
  window->Hover(150, 150);
  EXPECT_FALSE(window->NeedsRedraw());
  window->Hover(50, 45);
  EXPECT_TRUE(window->NeedsRedraw());
  Draw();
  EXPECT_EQ(canvas.At(50, 45), kLit);
  window->Hover(51, 45);
  EXPECT_FALSE(window->NeedsRedraw());
  window->Hover(150, 150);
  EXPECT_TRUE(window->NeedsRedraw());
  Draw();
  EXPECT_EQ(canvas.At(50, 45), kNormal);
}

TEST_F(RequesterTest, ARequesterWithoutATargetOrWindowDrawsNothing) {
  WINDOW_REQUESTER_BASE loose(nullptr);
  // With no target and no configuration, texts can still be added. Drawing fails, though, and a
  // button cannot be made, because no library has been loaded to give its pictures.
  EXPECT_EQ(loose.AddText(0, 0, kInk, "A"), 0);
  EXPECT_EQ(loose.Draw(), -1);
  EXPECT_EQ(loose.AddButton(0, 0, 0, 9, 10, 11, "A", kInk), -1);
}

}  // namespace
