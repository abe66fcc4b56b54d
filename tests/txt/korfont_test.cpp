// Loading a font, glyph mapping with the error glyph, drawing, measuring and recolouring.
#include <gtest/gtest.h>

#include <string>

#include "engine/gfx/src/gfx/gfxcolour.h"
#include "engine/gfx/src/obj/gfxobj16.h"
#include "engine/gfx/src/txt/korfont.h"
#include "tests/txt/font_fixture.h"

namespace {

using KorfontTest = TestFont;

TEST_F(KorfontTest, CharactersShowTheirEntriesAndUnlistedOnesTheErrorGlyph) {
  KORFONT_BASE font;
  LoadInto(&font);
  // The widths come from the row lengths of the fixture's pictures, and the height comes from
  // font_height in the description.
  EXPECT_EQ(font.Height(), 4);
  EXPECT_EQ(font.CharWidth('A'), 5);
  EXPECT_EQ(font.CharWidth(' '), 2);
  EXPECT_EQ(font.CharWidth('B'), 3);  // obj_004 names 'B' after obj_002: the later entry wins
  // None of these codes is listed in the character table, including 0, so each of them maps to the
  // error glyph.
  for (int code : {0, int{'C'}, int{'a'}, 0xE4, 0xFF}) EXPECT_EQ(font.Glyph(static_cast<uint8_t>(code)), font.ErrorGlyph()) << code;
  EXPECT_NE(font.Glyph('A'), font.ErrorGlyph());
  // Ink reports the colour stored in the glyphs, and Background reports 0 because every other
  // glyph pixel is written as black.
  EXPECT_EQ(font.Ink(), kStoredInk);
  EXPECT_EQ(font.Background(), 0);
}

TEST_F(KorfontTest, MissingOrDamagedFilesFailWithTheirMessage) {
  struct Case {
    std::string library, description, message;
  };
  const std::string noHeader = "[character_table]\nobj_000=65\n";  // error_char reads 0: entry 0
  const std::string badError = "[font_header]\nchar_count=2\nfont_height=4\nerror_char=9\n";
  // A missing library, a missing description, and an error_char of 9, which names no entry of the
  // five-entry library: each must return -1 and log its message.
  for (const Case& c : {Case{"missing.bcf", "", "KORFONT_BASE: Cannot load font_lib."},
                        Case{"", "missing.txt", "KORFONT_BASE: Cannot load font_res."},
                        Case{"", badError, "KORFONT_BASE: No error glyph in font_lib."}}) {
    // An empty library name selects the fixture's valid library. "missing.txt" names a file that
    // is never written; any other description text is written to font.txt.
    std::string libraryPath = c.library.empty() ? library : folder.File(c.library);
    std::string descriptionPath =
        c.description == "missing.txt" ? folder.File("missing.txt") : Description(c.description);
    KORFONT_BASE font;
    EXPECT_EQ(font.Load(libraryPath.c_str(), descriptionPath.c_str()), -1) << c.message;
    EXPECT_TRUE(CollectedLog::Has(c.message)) << c.message;
    // After a failed load the font holds no glyphs: Glyph gives null, and Measure gives 0 even
    // with a spacing of 1.
    EXPECT_EQ(font.Glyph('A'), nullptr);
    EXPECT_EQ(font.Measure("AB", 1), 0);
  }
  KORFONT_BASE font;
  // Without a [font_header] section the load still succeeds.
  EXPECT_EQ(font.Load(library.c_str(), Description(noHeader).c_str()), 0);
  EXPECT_EQ(font.Glyph('A'), font.ErrorGlyph());  // no entries listed: everything shows entry 0
}

TEST_F(KorfontTest, ALineHeightOutsideTheDrawingCoordinatesIsRefused) {
  // Line positions are 16-bit: -4 and 65532 (-4 once cut to 16 bits) made the update client's line
  // step 0 and stopped it with a division by zero.
  for (const char* height : {"-4", "-1", "65532", "32768"}) {
    // SCOPED_TRACE labels any failure inside the loop with the height being tried.
    SCOPED_TRACE(height);
    KORFONT_BASE font;
    const std::string text = std::string("[font_header]\nchar_count=5\nfont_height=") + height + "\nerror_char=0\n";
    EXPECT_EQ(font.Load(library.c_str(), Description(text).c_str()), -1);
    EXPECT_TRUE(CollectedLog::Has("KORFONT_BASE: Cannot load font_res."));
    EXPECT_EQ(font.Glyph('A'), nullptr);
  }
  // The two loops bound the accepted range: -1 and 32768 are refused, while 0, 1 and 32767 load
  // and are reported unchanged.
  for (int height : {0, 1, 32767}) {
    KORFONT_BASE font;
    const std::string text = "[font_header]\nchar_count=5\nfont_height=" + std::to_string(height) + "\nerror_char=0\n";
    EXPECT_EQ(font.Load(library.c_str(), Description(text).c_str()), 0) << height;
    EXPECT_EQ(font.Height(), height);
  }
}

// obj_001 names code 300, above the code range; obj_002 names -1, below it; obj_007 lies past the
// library's five entries. All three are dropped without failing the load.
TEST_F(KorfontTest, EntriesOutsideTheLibraryOrTheCodeRangeAreLeftOut) {
  KORFONT_BASE font;
  ASSERT_EQ(font.Load(library.c_str(), Description("[font_header]\nchar_count=9\nfont_height=4\n"
                                                   "[character_table]\nobj_001=300\nobj_002=-1\nobj_007=65\n")
                                           .c_str()),
            0);
  // Even with every listed entry dropped, each slot still holds a glyph (the error glyph), never
  // null.
  for (int code = 0; code < KORFONT_SLOTS; ++code) ASSERT_NE(font.Glyph(static_cast<uint8_t>(code)), nullptr);
  EXPECT_EQ(font.Glyph('A'), font.ErrorGlyph());
}

TEST_F(KorfontTest, MeasureAddsTheSpacingToEveryGlyph) {
  KORFONT_BASE font;
  LoadInto(&font);
  // A 5 + B 3 + blank 2 + A 5 = 15; with spacing 2, each of the four glyphs adds 2, the last one
  // included, giving 23.
  EXPECT_EQ(font.Measure("AB A", 0), 5 + 3 + 2 + 5);
  EXPECT_EQ(font.Measure("AB A", 2), 5 + 3 + 2 + 5 + 4 * 2);
  // 'C' and 'x' both fall back to the 3-wide error glyph: 3 + 3 = 6.
  EXPECT_EQ(font.Measure("Cx", 0), 6);  // two error glyphs
  EXPECT_EQ(font.Measure("", 3), 0);
}

TEST_F(KorfontTest, DrawStringIsOpaqueAndStopsBeforeTheRightEdge) {
  KORFONT_BASE font;
  LoadInto(&font);
  Canvas canvas(12, 5);
  GFXOBJ16_FillAll(&canvas.object, kRed);
  // B covers x 0 to 2 and the next glyph starts at 4; A covers 4 to 8 and the next starts at 10.
  // The second B would need x 10 to 12, past the 12-pixel canvas, so drawing stops and returns 10.
  // The red fill stays in row 0, in the spacing columns 3 and 9, and from x 10 on.
  EXPECT_EQ(font.DrawString(&canvas.object, 0, 1, "BAB", 1), 3 + 1 + 5 + 1);  // the second B would pass x 12
  EXPECT_EQ(canvas.Picture(kStoredInk), (GlyphRows{"oooooooooooo",
                                                   "##.o..#..ooo",
                                                   "#.#o.#.#.ooo",
                                                   "##.o#####ooo",
                                                   "###o#...#ooo"}));
}

TEST_F(KorfontTest, AGlyphThatWouldPassTheTargetDrawsNothing) {
  KORFONT_BASE font;
  LoadInto(&font);
  Canvas canvas(10, 4);
  // From x 7 the 5-wide A would end at x 11, past the 10-pixel canvas, so nothing is drawn and 0
  // is returned.
  EXPECT_EQ(font.DrawString(&canvas.object, 10 - 3, 0, "A", 0), 0);
  EXPECT_EQ(canvas.Picture(kStoredInk), GlyphRows(4, ".........."));
}

TEST_F(KorfontTest, ColouredDrawingUsesTheSilhouette) {
  KORFONT_BASE font;
  LoadInto(&font);
  Canvas canvas(6, 4);
  GFXOBJ16_FillAll(&canvas.object, kRed);
  // Only the glyph's silhouette is used: the A's ink is drawn white, and column 5 keeps the red
  // fill.
  EXPECT_EQ(font.DrawStringColoured(&canvas.object, 0, 0, kWhite, 0, "A", 0), 5);
  EXPECT_EQ(canvas.Picture(kWhite), (GlyphRows{"oo#ooo", "o#o#oo", "#####o", "#ooo#o"}));
  // The 2-wide blank drawn at x 1 turns columns 1 and 2 entirely into the given background colour.
  font.DrawStringColoured(&canvas.object, 1, 0, kWhite, GFX_StandardColour(GFX_BLUE, GFX_PIXELMODE_565), " ", 0);
  EXPECT_EQ(canvas.Picture(0x001F), GlyphRows(4, "o##ooo"));  // the blank glyph all background
}

TEST_F(KorfontTest, SetColoursRecoloursEveryGlyphAndNeverMergesInkAndBackground) {
  KORFONT_BASE font;
  LoadInto(&font);
  // SetColours recolours the glyphs themselves: A is drawn white on black in columns 0 to 4, and
  // the all-ink error glyph of 'C' fills columns 5 to 7 white.
  ASSERT_EQ(font.SetColours(kWhite, 0), 0);
  EXPECT_EQ(font.Ink(), kWhite);
  Canvas canvas(8, 4);
  font.DrawString(&canvas.object, 0, 0, "AC", 0);
  EXPECT_EQ(canvas.Picture(kWhite), (GlyphRows{"..#..###", ".#.#.###", "########", "#...####"}));

  // Ink equal to the background is refused; the background change still happens.
  ASSERT_EQ(font.SetColours(0, kRed), 0);
  EXPECT_EQ(font.Ink(), kWhite);
  EXPECT_EQ(font.Background(), kRed);
  font.DrawString(&canvas.object, 0, 0, "A", 0);
  // The A's cells now show the red background while its ink stays white; columns 5 to 7 keep the
  // white left from the earlier "AC".
  EXPECT_EQ(canvas.Picture(kWhite)[0], "oo#oo###");

  // A background equal to the ink is refused as well.
  ASSERT_EQ(font.SetColours(kWhite, kWhite), 0);
  EXPECT_EQ(font.Background(), kRed);
}

TEST_F(KorfontTest, RecolouringOneGlyphLeavesTheOthers) {
  KORFONT_BASE font;
  LoadInto(&font);
  // Recolouring one glyph is checked against that glyph's other colour, and only 'A' changes.
  EXPECT_EQ(font.RecolourGlyph('A', KORFONT_INK, kRed), 0);
  EXPECT_EQ(font.RecolourGlyph('A', KORFONT_BACKGROUND, kStoredInk), -1);  // would merge with the ink
  EXPECT_EQ(font.RecolourGlyph('A', KORFONT_INK, 0), -1);                  // would merge with the background
  Canvas canvas(8, 1);
  font.DrawString(&canvas.object, 0, 0, "AB", 0);
  // The red A ink appears at column 2; B, drawn at columns 5 to 7, keeps the stored ink, so it
  // does not match red.
  EXPECT_EQ(canvas.Picture(kRed)[0], "..#..oo.");
  // Recolouring a single glyph does not change the ink the font reports.
  EXPECT_EQ(font.Ink(), kStoredInk);
}

TEST_F(KorfontTest, OnA555DisplayTheInkIsWhatTheLibraryMadeOfTheGlyphs) {
  // The pixel layout is global state; it is set back to 565 below so later tests see the usual
  // layout, and the font and canvas live in the inner block so they are gone before that.
  GFX_SetPixelLayout(0x7C00, 0x03E0, 0x001F);
  {
    KORFONT_BASE font;
    LoadInto(&font);
    // The library converts the stored 565 ink when it loads under a 555 layout, so Ink reports the
    // converted value.
    EXPECT_EQ(font.Ink(), GFX_Pixel565To555(kStoredInk));
    ASSERT_EQ(font.SetColours(0x7FFF, 0), 0);
    Canvas canvas(5, 1);
    font.DrawString(&canvas.object, 0, 0, "A", 0);
    EXPECT_EQ(canvas.Picture(0x7FFF)[0], "..#..");
  }
  GFX_SetPixelLayout(0xF800, 0x07E0, 0x001F);
}

TEST_F(KorfontTest, TheTableShowsEverySlotAndWrapsAtTheTargetWidth) {
  KORFONT_BASE font;
  LoadInto(&font);
  Canvas canvas(100, 60);
  ASSERT_EQ(font.DrawTable(&canvas.object, 1, 2), 0);
  // 256 slots: 'A' 5, 'B' 3, ' ' 2 and 253 error glyphs of 3, each plus 1; rows of at most 100.
  GlyphRows picture = canvas.Picture(kStoredInk);
  // The table starts at the top-left corner with slots 0 and 1, both error glyphs, each followed
  // by one spacing column.
  EXPECT_EQ(picture[0].substr(0, 8), "###.###.");
  EXPECT_EQ(picture[4], std::string(100, '.'));
  // Rows 4 and 5 stay empty, and the second row of glyphs starts at y 6.
  EXPECT_EQ(picture[6].substr(0, 4), "###.");  // the second row, 4 + 2 lower
  EXPECT_EQ(picture[59], std::string(100, '.'));
}

}  // namespace
