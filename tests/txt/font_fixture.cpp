// The tests' small font.
#include "tests/txt/font_fixture.h"

#include <fstream>

#include "engine/extended/src/fcf_write.h"
#include "tests/support/grob_blocks.h"

namespace {

// The 16-bit block of a glyph picture: '#' the stored ink, anything else black.
std::vector<uint8_t> GlyphBlock(const GlyphRows& rows) {
  // Each character becomes one 16-bit pixel and each row one line of the picture, so a glyph is as
  // wide as its rows are long and as tall as it has rows.
  std::vector<std::vector<uint16_t>> pixels;
  for (const std::string& row : rows) {
    std::vector<uint16_t> line;
    for (char c : row) line.push_back(c == '#' ? kStoredInk : 0);
    pixels.push_back(line);
  }
  return Block16(pixels, 0, 0, 0, 0);
}

}  // namespace

// Entry i of the written library is glyphs[i]; only a return of 0 from FCF_SaveBCFBlocks counts as
// success.
bool WriteGlyphLibrary(const std::string& bcf, const std::vector<GlyphRows>& glyphs) {
  std::vector<std::vector<uint8_t>> blocks;
  for (const auto& glyph : glyphs) blocks.push_back(GlyphBlock(glyph));
  return FCF_SaveBCFBlocks(bcf.c_str(), blocks) == 0;
}

void TestFont::SetUp() {
  library = folder.File("font.bcf");
  // Five 4-row pictures, 3, 5, 2, 2 and 3 wide; the fourth is all '.', so the blank has no ink.
  // ASSERT_TRUE inside SetUp ends the test before its body runs if the write fails.
  ASSERT_TRUE(WriteGlyphLibrary(library, {
                                             {"###", "###", "###", "###"},
                                             {"..#..", ".#.#.", "#####", "#...#"},
                                             {"#.", "##", "#.", "##"},
                                             {"..", "..", "..", ".."},
                                             {"##.", "#.#", "##.", "###"},
                                         }));
}

std::string TestFont::Description(const std::string& text) const {
  std::string path = folder.File("font.txt");
  // The temporary stream closes at the end of this statement, so the file is complete before its
  // path is returned; every call overwrites the same font.txt.
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

std::string TestFont::StandardDescription() {
  // char_count matches the five entries written in SetUp. obj_002 and obj_004 both name 66 ('B'),
  // and the description has no entry for codes such as 'C'.
  return "[font_header]\nchar_count=5\nfont_height=4\nerror_char=0\n"
         "[character_table]\nobj_000=127\nobj_001=65\nobj_002=66\nobj_003=32\nobj_004=66\n";
}

void TestFont::LoadInto(KORFONT_BASE* font) const {
  // Load takes the library path first and the description path second and returns 0 on success.
  ASSERT_EQ(font->Load(library.c_str(), Description(StandardDescription()).c_str()), 0);
}
