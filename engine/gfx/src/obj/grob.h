// GROB: the raw graphic block of ".gro" files and graphic-library entries: a 36-byte little-endian
// header, pixel rows (16-bit 565 or 8-bit palette indexes) and, for 8-bit blocks, an RGB palette.
#pragma once
#include <cstdint>

constexpr uint32_t GROB_HEADER_SIZE = 36;
constexpr uint8_t GROB_FORMAT = 2;

// The header values of a block (read from or written to its first 36 bytes).
struct GROB_HEADER {
  uint32_t pixelOffset;  // from the start of the block
  uint8_t format;        // 2
  uint8_t bytesPerPixel; // 2 (565) or 1 (palette index)
  int16_t x, y;
  int16_t width, height;
  int16_t pitch;         // bytes per row
  uint32_t paletteOffset;
  int16_t paletteCount;
  int16_t refX, refY;
};

// Reads the header of a block of `size` bytes and checks that it is usable: format 2, 1 or 2 bytes
// per pixel, width and height above 0, pitch at least width x bytes per pixel, all rows inside the
// block and, for 8-bit blocks, 1..256 palette entries inside the block. 0, or -1 (with a short
// reason in `reason` when given) for a damaged block.
int16_t GROB_Read(const uint8_t* block, uint32_t size, GROB_HEADER* header, const char** reason);
// Writes the header values into the first 36 bytes of `block`.
void GROB_Write(uint8_t* block, const GROB_HEADER* header);
// Allocates (through the memory manager) a zeroed block for width x height pixels of 1 or 2 bytes:
// 36 + pitch x height bytes, pixel and palette offset 36, palette count 0, reference point
// (2 x width, 2 x height); for 1 byte per pixel an odd width is rounded up first. Null on failure.
uint8_t* GROB_Alloc(int16_t width, int16_t height, uint8_t bytesPerPixel, uint32_t* size);
// The start of pixel row `y` of a checked block.
inline const uint8_t* GROB_Row(const uint8_t* block, const GROB_HEADER* header, int32_t y) {
  return block + header->pixelOffset + static_cast<uint32_t>(y) * static_cast<uint32_t>(header->pitch);
}
