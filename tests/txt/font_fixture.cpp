// The tests' small font.
#include "tests/txt/font_fixture.h"

#include <fstream>

#include "engine/base/src/mem.h"
#include "engine/common/src/file/filehelp.h"
#include "engine/extended/src/fcf_write.h"
#include "engine/gfx/src/obj/grob.h"

namespace {

std::vector<uint8_t> GlyphBlock(const GlyphRows& rows) {
  const auto height = static_cast<int16_t>(rows.size());
  const auto width = static_cast<int16_t>(rows[0].size());
  std::vector<uint8_t> block(GROB_HEADER_SIZE + static_cast<size_t>(width) * height * 2, 0);
  GROB_HEADER header{GROB_HEADER_SIZE, GROB_FORMAT, 2, 0, 0, width, height, static_cast<int16_t>(width * 2), 0, 0,
                     0, 0};
  GROB_Write(block.data(), &header);
  for (size_t y = 0; y < rows.size(); ++y) {
    for (size_t x = 0; x < rows[y].size(); ++x) {
      if (rows[y][x] != '#') continue;
      size_t at = GROB_HEADER_SIZE + (y * width + x) * 2;
      block[at] = static_cast<uint8_t>(kStoredInk);
      block[at + 1] = static_cast<uint8_t>(kStoredInk >> 8);
    }
  }
  return block;
}

}  // namespace

bool WriteGlyphLibrary(const std::string& bcf, const std::vector<GlyphRows>& glyphs) {
  std::vector<std::vector<uint8_t>> blocks;
  std::vector<const void*> entries;
  std::vector<uint32_t> sizes;
  for (const auto& glyph : glyphs) blocks.push_back(GlyphBlock(glyph));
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

void TestFont::SetUp() {
  library = folder.File("font.bcf");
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
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

std::string TestFont::StandardDescription() {
  return "[font_header]\nchar_count=5\nfont_height=4\nerror_char=0\n"
         "[character_table]\nobj_000=127\nobj_001=65\nobj_002=66\nobj_003=32\nobj_004=66\n";
}

void TestFont::LoadInto(KORFONT_BASE* font) const {
  ASSERT_EQ(font->Load(library.c_str(), Description(StandardDescription()).c_str()), 0);
}

GlyphRows Canvas::Picture(uint16_t ink) const {
  GlyphRows rows;
  for (int32_t y = 0; y < object.height; ++y) {
    std::string row;
    for (int32_t x = 0; x < object.width; ++x) {
      uint16_t pixel = PixelOf(object.surface, x, y);
      row += pixel == 0 ? '.' : pixel == ink ? '#' : 'o';
    }
    rows.push_back(row);
  }
  return rows;
}
