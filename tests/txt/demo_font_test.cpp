// The demo fonts that fonttool renders from DejaVu Sans: every Windows-1252 character has its own
// glyph, and the German letters differ from their bases where they should.
#include <gtest/gtest.h>

#include <string>

#include "engine/gfx/src/obj/gfxobj16.h"
#include "engine/gfx/src/txt/korfont.h"
#include "tests/txt/font_fixture.h"

namespace {

const std::string kParceloFont = std::string(DEMO_FOLDER) + "/parcelo/font/font_12";
const std::string kZorbelixFont = std::string(DEMO_FOLDER) + "/zorbelix/font/font_12z";

// Codes that have no character in Windows-1252, and DEL.
bool WithoutCharacter(int code) {
  return code == 0x7F || code == 0x81 || code == 0x8D || code == 0x8F || code == 0x90 || code == 0x9D;
}

// The glyph of one character as text rows ('#' = ink).
GlyphRows GlyphPicture(KORFONT_BASE* font, uint8_t code) {
  Canvas canvas(static_cast<int16_t>(font->CharWidth(code)), static_cast<int16_t>(font->Height()));
  font->DrawChar(&canvas.object, code, 0, 0);
  return canvas.Picture(font->Ink());
}

// Rows (from the top) that hold ink.
std::vector<int> InkRows(const GlyphRows& rows) {
  std::vector<int> found;
  for (size_t y = 0; y < rows.size(); ++y) {
    if (rows[y].find('#') != std::string::npos) found.push_back(static_cast<int>(y));
  }
  return found;
}

class DemoFontTest : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    ASSERT_EQ(font.Load((GetParam() + ".bcf").c_str(), (GetParam() + ".txt").c_str()), 0);
    ASSERT_EQ(font.SetColours(kWhite, 0), 0);
  }
  CollectedLog log;
  KORFONT_BASE font;
};

TEST_P(DemoFontTest, EveryPrintableCharacterHasItsOwnGlyph) {
  EXPECT_GE(font.Height(), 12);
  EXPECT_LE(font.Height(), 18);
  for (int code = 0; code < KORFONT_SLOTS; ++code) {
    bool own = font.Glyph(static_cast<uint8_t>(code)) != font.ErrorGlyph();
    EXPECT_EQ(own, code >= 32 && !WithoutCharacter(code)) << code;
  }
  EXPECT_EQ(GlyphPicture(&font, 0x7F), GlyphPicture(&font, 0x01));  // the error glyph: an outlined box
  EXPECT_NE(InkRows(GlyphPicture(&font, 0x7F)).size(), 0u);
}

TEST_P(DemoFontTest, UmlautsCarryTheirDotsAboveTheBaseLetter) {
  for (auto [plain, umlaut] : {std::pair{'a', '\xE4'}, {'o', '\xF6'}, {'u', '\xFC'}, {'A', '\xC4'}, {'O', '\xD6'},
                               {'U', '\xDC'}}) {
    GlyphRows base = GlyphPicture(&font, static_cast<uint8_t>(plain));
    GlyphRows marked = GlyphPicture(&font, static_cast<uint8_t>(umlaut));
    std::vector<int> baseRows = InkRows(base), markedRows = InkRows(marked);
    ASSERT_FALSE(baseRows.empty());
    // The dots stand above the letter, with a gap of at least one empty row.
    EXPECT_LT(markedRows.front() + 1, baseRows.front()) << plain;
    EXPECT_EQ(markedRows.back(), baseRows.back()) << plain;
    // Two dots: the top ink row has two separate runs.
    const std::string& top = marked[static_cast<size_t>(markedRows.front())];
    size_t first = top.find('#'), gap = top.find('.', first), second = top.find('#', gap);
    EXPECT_NE(second, std::string::npos) << plain << ": " << top;
  }
}

TEST_P(DemoFontTest, SharpSDescendsNoFurtherThanTheBaselineAndIsNoB) {
  GlyphRows sharp = GlyphPicture(&font, 0xDF);
  GlyphRows b = GlyphPicture(&font, 'B');
  GlyphRows h = GlyphPicture(&font, 'h');
  EXPECT_NE(sharp, b);
  // Like h it reaches from the ascender to the baseline.
  EXPECT_EQ(InkRows(sharp).back(), InkRows(h).back());
  EXPECT_LE(InkRows(sharp).front(), InkRows(h).front() + 1);
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, DemoFontTest, ::testing::Values(kParceloFont, kZorbelixFont));

}  // namespace
