// Graphic blocks built from pixel tables.
#include "tests/support/grob_blocks.h"

#include <cstring>

#include "engine/gfx/src/obj/grob.h"

// Width comes from the first row, and each row is assumed to be that long. Pixel (r, c) sits at
// header + (r * width + c) * 2, low byte first. For example, pixel (1, 0) of a 3-wide block sits
// at header + 6.
std::vector<uint8_t> Block16(const std::vector<std::vector<uint16_t>>& rows, int16_t x, int16_t y, int16_t refX,
                             int16_t refY) {
  auto height = static_cast<int16_t>(rows.size());
  auto width = static_cast<int16_t>(rows[0].size());
  // Room for the header plus 2 bytes per pixel, with no palette.
  std::vector<uint8_t> block(GROB_HEADER_SIZE + static_cast<size_t>(width) * height * 2);
  GROB_HEADER header{GROB_HEADER_SIZE, GROB_FORMAT, 2, x, y, width, height, static_cast<int16_t>(width * 2), 0, 0,
                     refX, refY};
  GROB_Write(block.data(), &header);
  for (size_t r = 0; r < rows.size(); ++r) {
    for (size_t c = 0; c < rows[r].size(); ++c) {
      size_t at = GROB_HEADER_SIZE + (r * width + c) * 2;
      block[at] = static_cast<uint8_t>(rows[r][c]);
      block[at + 1] = static_cast<uint8_t>(rows[r][c] >> 8);
    }
  }
  return block;
}

// Pixel rows are one byte per pixel with stride `width`. The palette follows directly at header +
// width * height, and its entry count is palette.size() / 3.
std::vector<uint8_t> Block8(const std::vector<std::vector<uint8_t>>& rows, const std::vector<uint8_t>& palette) {
  auto height = static_cast<int16_t>(rows.size());
  auto width = static_cast<int16_t>(rows[0].size());
  size_t pixelBytes = static_cast<size_t>(width) * height;
  std::vector<uint8_t> block(GROB_HEADER_SIZE + pixelBytes + palette.size());
  GROB_HEADER header{GROB_HEADER_SIZE, GROB_FORMAT, 1, 0, 0, width, height, width,
                     static_cast<uint32_t>(GROB_HEADER_SIZE + pixelBytes), static_cast<int16_t>(palette.size() / 3),
                     1, 2};
  GROB_Write(block.data(), &header);
  // Copies `width` bytes per row.
  for (size_t r = 0; r < rows.size(); ++r) std::memcpy(&block[GROB_HEADER_SIZE + r * width], rows[r].data(), width);
  std::memcpy(&block[GROB_HEADER_SIZE + pixelBytes], palette.data(), palette.size());
  return block;
}
