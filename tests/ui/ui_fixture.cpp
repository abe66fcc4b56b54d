// The UI tests' piece libraries.
#include "tests/ui/ui_fixture.h"

#include <fstream>

#include "engine/extended/src/fcf_write.h"
#include "tests/support/grob_blocks.h"

// Each piece becomes one 16-bit block filled with its colour; holeTopLeft sets pixel (0, 0) to 0.
// Returns true only when the library is saved.
bool WritePieceLibrary(const std::string& bcf, const std::vector<PIECE>& pieces) {
  std::vector<std::vector<uint8_t>> blocks;
  for (const PIECE& piece : pieces) {
    std::vector<std::vector<uint16_t>> rows(piece.height, std::vector<uint16_t>(piece.width, piece.colour));
    if (piece.holeTopLeft) rows[0][0] = 0;
    blocks.push_back(Block16(rows, 0, 0, 0, 0));
  }
  return FCF_SaveBCFBlocks(bcf.c_str(), blocks) == 0;
}

// Three 12-row glyphs of widths 2, 6 and 3: the description maps piece 0 to code 127 as the error
// character, 'A' (65) to the 6-wide piece and 'B' (66) to the 3-wide one.
std::string WriteBlockFont(const ScratchFolder& folder) {
  std::string library = folder.File("block.bcf");
  EXPECT_TRUE(WritePieceLibrary(library, {{2, 12, kGlyphInk}, {6, 12, kGlyphInk}, {3, 12, kGlyphInk}}));
  std::ofstream(folder.File("block.txt"), std::ios::binary)
      << "[font_header]\nchar_count=3\nfont_height=12\nerror_char=0\n"
         "[character_table]\nobj_000=127\nobj_001=65\nobj_002=66\n";
  return library;
}
