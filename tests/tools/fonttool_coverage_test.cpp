// fonttool and fonts that lack Windows-1252 characters: a warning names what is missing, and a font
// with none of them is refused without output.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/tools/tool_run.h"

namespace {

// A 12-pixel bitmap font (BDF) with a glyph for each of the Unicode characters given.
std::string BitmapFont(std::initializer_list<int> characters) {
  // The header declares one 8×12 glyph per character given, with ascent 10 and descent 2 for a
  // 12-pixel line.
  std::string font =
      "STARTFONT 2.1\nFONT -test-cover-medium-r-normal--12-120-72-72-c-80-iso10646-1\nSIZE 12 72 72\n"
      "FONTBOUNDINGBOX 8 12 0 -2\nSTARTPROPERTIES 4\nFONT_ASCENT 10\nFONT_DESCENT 2\n"
      "CHARSET_REGISTRY \"ISO10646\"\nCHARSET_ENCODING \"1\"\nENDPROPERTIES\nCHARS " +
      std::to_string(characters.size()) + "\n";
  for (int character : characters) {
    font += "STARTCHAR c" + std::to_string(character) + "\nENCODING " + std::to_string(character) +
            "\nSWIDTH 500 0\nDWIDTH 8 0\nBBX 8 12 0 -2\nBITMAP\n";
    // Row 5 is a full line of ink and the others are empty, so each glyph has set pixels.
    for (int row = 0; row < 12; ++row) font += row == 5 ? "FF\n" : "00\n";
    font += "ENDCHAR\n";
  }
  return font + "ENDFONT\n";
}

class FonttoolCoverage : public ToolTest {};

TEST_F(FonttoolCoverage, MissingGlyphsAreNamedInAWarning) {
  // 'A' is a Windows-1252 character and U+4E00 is not, so one glyph is taken and the warning lists
  // the first eight missing codes, 32 to 39, before "...".
  Write("few.bdf", BitmapFont({'A', 0x4E00}));
  const ToolResult result = Run(FONT_TOOL, {Path("few.bdf"), "12", Path("f.bcf"), Path("f.txt")});
  EXPECT_EQ(0, result.status) << result.err;
  EXPECT_EQ(Path("f.bcf") + ": 1 glyphs and the error glyph, line height 12\n", result.out);
  EXPECT_EQ("fonttool: warning: the font has no glyph for 217 of the 218 Windows-1252 characters (codes 32 33 34 "
            "35 36 37 38 39 ...); they show the error glyph\n",
            result.err);
}

TEST_F(FonttoolCoverage, AFontWithNoneOfTheCharactersIsRefused) {
  // With only U+4E00 no character of 32..255 has a glyph, and neither output file may be written.
  Write("none.bdf", BitmapFont({0x4E00}));
  const ToolResult result = Run(FONT_TOOL, {Path("none.bdf"), "12", Path("f.bcf"), Path("f.txt")});
  EXPECT_EQ(1, result.status);
  EXPECT_NE(std::string::npos, result.err.find("the font has none of the characters 32..255")) << result.err;
  EXPECT_FALSE(std::filesystem::exists(Path("f.bcf")));
  EXPECT_FALSE(std::filesystem::exists(Path("f.txt")));
}

TEST_F(FonttoolCoverage, ACompleteFontGivesNoWarning) {
  // The test expects this system font to cover every character, so nothing at all may reach
  // stderr.
  const ToolResult result = Run(FONT_TOOL, {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "12", Path("f.bcf"), Path("f.txt")});
  EXPECT_EQ(0, result.status) << result.err;
  EXPECT_EQ("", result.err);
}

}  // namespace
