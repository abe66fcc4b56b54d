// The UI tests' piece libraries.
#include "tests/ui/ui_fixture.h"

#include <fstream>

#include "engine/base/src/mem.h"
#include "engine/common/src/file/filehelp.h"
#include "engine/extended/src/fcf_write.h"
#include "engine/gfx/src/obj/grob.h"

bool WritePieceLibrary(const std::string& bcf, const std::vector<PIECE>& pieces) {
  std::vector<std::vector<uint8_t>> blocks;
  for (const PIECE& piece : pieces) {
    std::vector<std::vector<uint16_t>> rows(piece.height, std::vector<uint16_t>(piece.width, piece.colour));
    if (piece.holeTopLeft) rows[0][0] = 0;
    std::vector<uint8_t> block(GROB_HEADER_SIZE + static_cast<size_t>(piece.width) * piece.height * 2);
    GROB_HEADER header{GROB_HEADER_SIZE, GROB_FORMAT, 2, 0, 0, piece.width, piece.height,
                       static_cast<int16_t>(piece.width * 2), 0, 0, 0, 0};
    GROB_Write(block.data(), &header);
    for (size_t y = 0; y < rows.size(); ++y) {
      for (size_t x = 0; x < rows[y].size(); ++x) {
        size_t at = GROB_HEADER_SIZE + (y * piece.width + x) * 2;
        block[at] = static_cast<uint8_t>(rows[y][x]);
        block[at + 1] = static_cast<uint8_t>(rows[y][x] >> 8);
      }
    }
    blocks.push_back(std::move(block));
  }
  std::vector<const void*> entries;
  std::vector<uint32_t> sizes;
  for (const auto& block : blocks) {
    entries.push_back(block.data());
    sizes.push_back(static_cast<uint32_t>(block.size()));
  }
  uint32_t length = 0;
  void* image = FCF_BuildBCF(entries.data(), sizes.data(), static_cast<int32_t>(blocks.size()), &length);
  if (!image) return false;
  bool saved = FILE_Save(bcf.c_str(), image, static_cast<int32_t>(length)) >= 0;
  BL_DebugFreeMem(image);
  return saved;
}

std::string WriteBlockFont(const ScratchFolder& folder) {
  std::string library = folder.File("block.bcf");
  EXPECT_TRUE(WritePieceLibrary(library, {{2, 12, kGlyphInk}, {6, 12, kGlyphInk}, {3, 12, kGlyphInk}}));
  std::ofstream(folder.File("block.txt"), std::ios::binary)
      << "[font_header]\nchar_count=3\nfont_height=12\nerror_char=0\n"
         "[character_table]\nobj_000=127\nobj_001=65\nobj_002=66\n";
  return library;
}
