// Text objects: buffers, numbers, measuring, centring, rendering, drawing and word wrapping.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "engine/gfx/src/obj/gfxobj16.h"
#include "engine/gfx/src/txt/korfont.h"
#include "engine/gfx/src/txt/kortxt.h"
#include "engine/gfx/src/txt/strfmt.h"
#include "tests/txt/font_fixture.h"

namespace {

TEST(KortxtBuffer, AllocAttachAndFreeSetTheFlags) {
  KORTXT text;
  EXPECT_EQ(text.IsEmpty(), 1);
  // Alloc leaves an empty owned string; IsEmpty then gives 0, because it depends on holding a
  // buffer, not on the text being non-empty.
  ASSERT_EQ(text.Alloc(8), 0);
  EXPECT_EQ(text.flags, KORTXT_HOLDS_TEXT | KORTXT_OWNS_BUFFER);
  EXPECT_STREQ(text.Text(), "");
  EXPECT_EQ(text.IsEmpty(), 0);
  char caller[] = "caller";
  text.Attach(caller);  // the owned buffer is released first
  EXPECT_EQ(text.flags, KORTXT_HOLDS_TEXT);
  // Attach keeps the caller's own pointer, and without KORTXT_OWNS_BUFFER the caller stays the
  // owner.
  EXPECT_EQ(text.Text(), caller);
  text.Free();
  EXPECT_EQ(text.flags, 0u);
  EXPECT_EQ(text.Text(), nullptr);
  EXPECT_EQ(text.IsEmpty(), 1);
}

TEST(KortxtNumber, NumbersAreCutToTheirPlacesAndPaddedOnRequest) {
  struct Case {
    int32_t value;
    int16_t places;
    uint32_t flags;
    const char* expected;
  };
  // As the cases show, flags 4 pads with zeros and 5 with blanks. The sign is dropped (-42 gives
  // "042"), longer numbers keep their last digits (123456 in 3 gives "456"), padding to 12 places
  // gives only 10 digits, INT_MIN gives its full magnitude, and 0 places gives "0".
  for (const Case& c : {Case{7, 3, 4, "007"}, Case{7, 3, 5, "  7"}, Case{7, 3, 0, "7"}, Case{-42, 3, 4, "042"},
                        Case{123456, 3, 4, "456"}, Case{123456, 3, 0, "456"}, Case{5, 12, 4, "0000000005"},
                        Case{INT_MIN, 10, 0, "2147483648"}, Case{0, 0, 4, "0"}}) {
    KORTXT text;
    ASSERT_EQ(text.SetNumber(c.value, c.places, c.flags), 0);
    EXPECT_STREQ(text.Text(), c.expected) << c.value << " in " << c.places << " flags " << c.flags;
    EXPECT_EQ(text.flags, KORTXT_HOLDS_TEXT | KORTXT_OWNS_BUFFER);
  }
}

TEST(KortxtClean, CleanCopyDropsLineBreaksAndTabsAndEndsWithABlank) {
  char out[32];
  // Tab, CR and LF are removed, and one blank is appended; empty input gives just " ".
  KORTXT::CleanCopy("a\tb\r\nc d", out);
  EXPECT_STREQ(out, "abc d ");
  KORTXT::CleanCopy("", out);
  EXPECT_STREQ(out, " ");
}

using KortxtTest = TestFont;

TEST_F(KortxtTest, MeasureAndCentreUseTheFont) {
  KORFONT_BASE font;
  LoadInto(&font);
  KORTXT text;
  char ab[] = "AB";
  text.Attach(ab);
  // "AB" measures 5 + 3 = 8 wide and one line, 4, high, starting at x 0.
  GFXRECT size = text.Measure(&font);
  EXPECT_EQ(size.x, 0);
  EXPECT_EQ(size.width, 8);
  EXPECT_EQ(size.height, 4);
  GFXRECT box{10, 20, 31, 11};
  text.Centre(&font, &box);
  // x: 10 + 31/2 (15) - 8/2 (4) = 21; y: 20 + 11/2 (5) - 4/2 (2) = 23, using integer halves.
  EXPECT_EQ(text.x, 10 + 15 - 4);
  EXPECT_EQ(text.y, 20 + 5 - 2);
}

TEST_F(KortxtTest, RenderMakesAnObjectOfTheTextAtItsPosition) {
  KORFONT_BASE font;
  LoadInto(&font);
  STRFMT style;
  style.SetFont(&font);
  style.SetColours(kWhite, kRed);
  KORTXT text;
  char a[] = "A ";
  text.Attach(a);
  text.SetPosition(7, 9);
  // Render makes a new object sized to the text, "A " = 5 + 2 = 7 by 4, placed at the text's
  // position; the caller clears and deletes it.
  GFXOBJ16* object = text.Render(&style);
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->x, 7);
  EXPECT_EQ(object->y, 9);
  ASSERT_EQ(object->width, 7);
  ASSERT_EQ(object->height, 4);
  GlyphRows rows;
  for (int y = 0; y < 4; ++y) {
    std::string row;
    for (int x = 0; x < 7; ++x) row += PixelOf(object->surface, x, y) == kWhite ? '#' : 'o';
    rows.push_back(row);
  }
  EXPECT_EQ(rows, (GlyphRows{"oo#oooo", "o#o#ooo", "#####oo", "#ooo#oo"}));
  GFXOBJ16_Clear(object);
  delete object;

  KORTXT empty;
  // A text with no buffer, or a style with no font, renders nothing and gives null.
  EXPECT_EQ(empty.Render(&style), nullptr);
  style.SetFont(nullptr);
  EXPECT_EQ(text.Render(&style), nullptr);
}

TEST_F(KortxtTest, DrawUsesTheStylesColoursAtTheTextsPosition) {
  KORFONT_BASE font;
  LoadInto(&font);
  STRFMT style;
  style.SetFont(&font);
  style.SetColours(kWhite, 0);
  KORTXT text;
  char b[] = "B";
  text.Attach(b);
  text.SetPosition(1, 0);
  Canvas canvas(5, 4);
  // Draw returns the 3-pixel width of B, drawn in the style's white from x 1.
  EXPECT_EQ(text.Draw(&style, &canvas.object), 3);
  EXPECT_EQ(canvas.Picture(kWhite), (GlyphRows{".##..", ".#.#.", ".##..", ".###."}));
}

// Word wrapping with the test font: 'A' 5, 'B' 3, ' ' 2 pixels wide, lines 4 high.
class KortxtWrapTest : public TestFont {
 protected:
  // Draws `words` wrapped at `width` from (x, 0) on a 20 x 12 canvas and returns the ink columns
  // of each line as a string of 20 characters ('#' where the line has ink in any row).
  std::vector<std::string> Wrapped(const char* words, int16_t width, int32_t* lines = nullptr, int16_t x = 0) {
    KORFONT_BASE font;
    LoadInto(&font);
    KORTXT text;
    std::vector<char> buffer(words, words + std::strlen(words) + 1);
    text.Attach(buffer.data());
    text.SetPosition(x, 0);
    Canvas canvas(20, 12);
    // DrawWrapped returns the number of lines it started, which is stored in *lines when it is
    // requested.
    int32_t started = text.DrawWrapped(&font, &canvas.object, width, 0);
    if (lines) *lines = started;
    GlyphRows picture = canvas.Picture(kStoredInk);
    std::vector<std::string> result;
    // The 12 canvas rows form three lines of 4; a column counts as inked if any of that line's
    // rows has ink there.
    for (int line = 0; line < 3; ++line) {
      std::string columns(20, '.');
      for (int row = 0; row < 4; ++row) {
        for (int x = 0; x < 20; ++x) {
          if (picture[static_cast<size_t>(line * 4 + row)][static_cast<size_t>(x)] == '#') columns[x] = '#';
        }
      }
      result.push_back(columns);
    }
    return result;
  }
};

TEST_F(KortxtWrapTest, WordsThatDoNotFitMoveToTheNextLine) {
  int32_t lines = 0;
  // "A " is 7 wide, "B " 5: in 14 pixels "A B" fits (12), the second A (7 more) does not.
  EXPECT_EQ(Wrapped("A B A", 14, &lines), (std::vector<std::string>{"#####..###..........",
                                                                     "#####...............",
                                                                     "...................."}));
  EXPECT_EQ(lines, 2);
}

TEST_F(KortxtWrapTest, ATildeBreaksTheLineEvenWhenTheNextWordWouldFit) {
  EXPECT_EQ(Wrapped("A~B A", 20), (std::vector<std::string>{"#####...............",
                                                            "###..#####..........",
                                                            "...................."}));
}

// After cleaning, the word is "AAAB " and its ink covers 5 + 5 + 5 + 3 = 18 columns.
TEST_F(KortxtWrapTest, LineBreaksAndTabsAreLeftOutAndAWideWordKeepsTheFirstLine) {
  // One word "AAAB " of 20 pixels: wider than the 8 allowed, it stays on the empty first line.
  EXPECT_EQ(Wrapped("AA\r\nA\tB", 8), (std::vector<std::string>{"##################..",
                                                                "....................",
                                                                "...................."}));
}

TEST_F(KortxtWrapTest, WidthBelowOneWrapsAtTheTarget) {
  // With width 0 the 20-pixel canvas is the limit: "A A " takes 14, and the third "A " would need
  // 7 more, reaching 21.
  EXPECT_EQ(Wrapped("A A A", 0), (std::vector<std::string>{"#####..#####........",
                                                           "#####...............",
                                                           "...................."}));
}

TEST_F(KortxtWrapTest, AWordThatWouldPassTheTargetsEdgeMovesToTheNextLineInsteadOfBeingCut) {
  // From x 6 the second "A " would end at 25, inside 6 + 20 but past the 20-pixel target: the font
  // would stop before it and the word would be lost.
  int32_t lines = 0;
  // With width 19 the field runs to 6 + 19 = 25, so the whole 19-pixel "A B A" would fit the
  // field, yet it still wraps because it would pass the canvas.
  for (int16_t width : {int16_t{0}, int16_t{19}}) {
    SCOPED_TRACE(width);
    EXPECT_EQ(Wrapped("A B A", width, &lines, 6), (std::vector<std::string>{"......#####..###....",
                                                                            "......#####.........",
                                                                            "...................."}));
    EXPECT_EQ(lines, 2);
  }
}

}  // namespace
