// The scrolling message box: trimming, line positions, clearing and copied or shown texts.
#include <gtest/gtest.h>

#include <string>

#include "engine/frame/src/textbox.h"
#include "engine/gfx/src/txt/korfont.h"
#include "engine/gfx/src/txt/strfmt.h"
#include "tests/ui/ui_fixture.h"

namespace {

constexpr uint16_t kWhite = 0xFFFF;

// A block font in white on a style, and a 40 x 300 target.
class TextboxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string library = WriteBlockFont(folder);
    ASSERT_EQ(font.Load(library.c_str(), folder.File("block.txt").c_str()), 0);
    ASSERT_EQ(font.SetColours(kWhite, 0), 0);
    style.SetFont(&font);
    style.SetColours(kWhite, 0);
  }
  // The first column of each row as text: '#' white, '.' black, 'o' other.
  std::string Column(int32_t x) const {
    std::string column;
    for (int32_t y = 0; y < canvas.object.height; ++y) {
      uint16_t pixel = canvas.At(x, y);
      column += pixel == kWhite ? '#' : pixel == 0 ? '.' : 'o';
    }
    return column;
  }

  CollectedLog log;
  ScratchFolder folder;
  KORFONT_BASE font;
  STRFMT style;
  Canvas canvas{40, 300};
};

TEST_F(TextboxTest, TheAppendThatReachesTheLimitDropsTheOldestMessage) {
  SIMPLE_TEXTBOX box(&canvas.object, 0, 0, 40, 200, &style, 30, 4);
  ASSERT_EQ(box.constructed, 1);
  for (int i = 0; i < 29; ++i) ASSERT_EQ(box.AppendMessage(i == 0 ? "B" : "A", 1), 0);
  EXPECT_EQ(box.Count(), 29);
  ASSERT_EQ(box.AppendMessage("A", 1), 0);
  EXPECT_EQ(box.Count(), 29);
  EXPECT_EQ(box.Changed(), 1);
}

TEST_F(TextboxTest, LinesStandFromTheBoxBottomUpToTheLastTopEdgeInsideTheBox) {
  SIMPLE_TEXTBOX box(&canvas.object, 0, 0, 40, 200, &style, 30, 4);
  for (int i = 0; i < 20; ++i) box.AppendMessage("A", 0);
  box.AppendMessage("B", 0);  // the newest, 3 pixels wide
  box.Draw();
  EXPECT_EQ(box.Changed(), 0);
  // Tops at 200, 184, ..., 8: thirteen lines of 12 rows with 4 empty rows between them.
  std::string expected(8, '.');
  for (int line = 0; line < 13; ++line) expected += std::string(12, '#') + (line < 12 ? "...." : "");
  expected += std::string(300 - 212, '.');
  EXPECT_EQ(Column(0), expected);
  EXPECT_EQ(canvas.At(4, 200), 0);      // the newest line is the narrow B
  EXPECT_EQ(canvas.At(4, 184), kWhite);
}

TEST_F(TextboxTest, AnEmptyBoxDrawsNothing) {
  GFXOBJ16_FillAll(&canvas.object, 0x1234);
  SIMPLE_TEXTBOX box(&canvas.object, 0, 0, 40, 200, &style, 30, 4);
  box.Draw();
  EXPECT_EQ(box.Changed(), 0);
  EXPECT_EQ(Column(0), std::string(300, 'o'));
}

TEST_F(TextboxTest, EachLineAreaIsClearedBeforeItIsDrawn) {
  GFXOBJ16_FillAll(&canvas.object, 0x1234);
  SIMPLE_TEXTBOX box(&canvas.object, 10, 0, 20, 50, &style, 30, 4);
  box.AppendMessage("B", 0);
  box.Draw();
  EXPECT_EQ(Column(12), std::string(50, 'o') + std::string(12, '#') + std::string(300 - 62, 'o'));
  EXPECT_EQ(Column(14), std::string(50, 'o') + std::string(12, '.') + std::string(300 - 62, 'o'));  // cleared
  EXPECT_EQ(Column(30), std::string(300, 'o'));  // right of the box
}

TEST_F(TextboxTest, ALineBelowTheTargetIsCutNotWrittenPast) {
  SIMPLE_TEXTBOX box(&canvas.object, 30, 250, 40, 45, &style, 30, 0);
  box.AppendMessage("A", 0);
  box.AppendMessage("A", 0);
  box.Draw();  // the newest line's area runs 7 rows and 30 columns past the target
  EXPECT_EQ(Column(30).substr(283), std::string(17, '#'));
}

TEST_F(TextboxTest, ShownTextsFollowTheCallersBufferAndCopiesDoNot) {
  SIMPLE_TEXTBOX box(&canvas.object, 0, 0, 40, 20, &style, 30, 0);
  char shown[] = "A";
  char copied[] = "A";
  box.AppendMessage(copied, 1);
  box.AppendMessage(shown, 0);
  shown[0] = 'B';
  copied[0] = 'B';
  box.Draw();
  EXPECT_EQ(canvas.At(4, 20), 0);       // newest: now a B
  EXPECT_EQ(canvas.At(4, 8), kWhite);   // the copy still reads A
  box.DeleteAll();
  EXPECT_EQ(box.Count(), 0);
}

TEST_F(TextboxTest, AStyledLineIsDrawnInItsOwnInkAndTheOthersInTheBoxStyle) {
  constexpr uint16_t kRed = 0xF800;
  STRFMT highlight;
  highlight.SetFont(&font);
  highlight.SetColours(kRed, 0);
  SIMPLE_TEXTBOX box(&canvas.object, 0, 0, 40, 40, &style, 30, 4);
  char text[] = "A";
  ASSERT_EQ(box.AppendStyled(text, &highlight), 0);
  text[0] = 'B';  // the styled line holds its own copy
  box.AppendMessage("A", 1);
  box.Draw();
  EXPECT_EQ(canvas.At(0, 40), kWhite);  // the newest line, in the box's style
  EXPECT_EQ(canvas.At(0, 24), kRed);    // the styled line above it
  EXPECT_EQ(canvas.At(4, 24), kRed);    // still an A
}

TEST_F(TextboxTest, TheMarkerIsDrawnInItsOwnStyleInPlaceOfTheNewestLine) {
  constexpr uint16_t kBlue = 0x001F;
  STRFMT marker;
  marker.SetFont(&font);
  marker.SetColours(kBlue, 0);
  SIMPLE_TEXTBOX box(&canvas.object, 0, 0, 40, 40, &style, 30, 4);
  for (int i = 0; i < 3; ++i) box.AppendMessage("A", 1);
  box.SetMarkerStyle(&marker);
  box.Scroll(1);
  box.Draw();
  EXPECT_EQ(canvas.At(0, 40), kBlue);   // the marker's first character (the error glyph here)
  EXPECT_EQ(canvas.At(0, 24), kWhite);  // the line above it in the box's style
  box.ScrollToNewest();
  box.Draw();
  EXPECT_EQ(canvas.At(0, 40), kWhite);  // no marker at the newest line
}

}  // namespace
