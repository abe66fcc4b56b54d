// Reading, writing and allocating GROB blocks.
#include "engine/gfx/src/obj/grob.h"

#include <cstring>

#include "engine/base/src/mem.h"

namespace {

// The readers are little-endian. The top byte is cast before shifting so bit 31 is not set through
// a signed int.
uint32_t U32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }
// The two bytes are reinterpreted as signed, so 0xFF 0xFF reads as -1. PutS16 below writes the
// same bytes back.
int16_t S16(const uint8_t* p) { return static_cast<int16_t>(p[0] | p[1] << 8); }
void PutU32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
void PutS16(uint8_t* p, int16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8);
}

// The text is stored only when the caller asked for a reason. The function always returns -1, so
// callers can return its result directly.
int16_t Refuse(const char** reason, const char* text) {
  if (reason) *reason = text;
  return -1;
}

}  // namespace

int16_t GROB_Read(const uint8_t* block, uint32_t size, GROB_HEADER* header, const char** reason) {
  if (!block || size < GROB_HEADER_SIZE) return Refuse(reason, "shorter than the 36-byte header");
  GROB_HEADER h{};
  // Bytes 6..11, 22..23 and 34..35 are not read. GROB_Write leaves them zero.
  h.pixelOffset = U32(block);
  h.format = block[4];
  h.bytesPerPixel = block[5];
  h.x = S16(block + 12);
  h.y = S16(block + 14);
  h.width = S16(block + 16);
  h.height = S16(block + 18);
  h.pitch = S16(block + 20);
  h.paletteOffset = U32(block + 24);
  h.paletteCount = S16(block + 28);
  h.refX = S16(block + 30);
  h.refY = S16(block + 32);
  if (h.format != GROB_FORMAT) return Refuse(reason, "format byte is not 2");
  if (h.bytesPerPixel != 1 && h.bytesPerPixel != 2) return Refuse(reason, "bytes per pixel is not 1 or 2");
  if (h.width <= 0 || h.height <= 0) return Refuse(reason, "width or height is not positive");
  if (h.pitch < h.width * h.bytesPerPixel) return Refuse(reason, "pitch is smaller than a row");
  // The end is computed in 64 bits so large offsets cannot wrap. The last row counts only width x
  // bytes per pixel, so the block may end right after the last pixel. For example, offset 36,
  // pitch 20, height 3 and width 10 at 2 bytes give 36 + 40 + 20 = 96, so size must be at least
  // 96.
  uint64_t pixelEnd = static_cast<uint64_t>(h.pixelOffset) + static_cast<uint64_t>(h.pitch) * (h.height - 1) +
                      static_cast<uint64_t>(h.width) * h.bytesPerPixel;
  if (h.pixelOffset < GROB_HEADER_SIZE || pixelEnd > size) return Refuse(reason, "pixel rows reach past the end");
  if (h.bytesPerPixel == 1) {
    // The palette is checked only for 8-bit blocks, 3 bytes per entry. The palette fields of
    // 16-bit blocks are ignored.
    if (h.paletteCount < 1 || h.paletteCount > 256) return Refuse(reason, "palette count is not 1..256");
    if (h.paletteOffset < GROB_HEADER_SIZE ||
        static_cast<uint64_t>(h.paletteOffset) + 3u * static_cast<uint64_t>(h.paletteCount) > size) {
      return Refuse(reason, "palette reaches past the end");
    }
  }
  *header = h;
  return 0;
}

void GROB_Write(uint8_t* block, const GROB_HEADER* header) {
  // The header area is zeroed first, so the bytes no field covers are always 0.
  std::memset(block, 0, GROB_HEADER_SIZE);
  PutU32(block, header->pixelOffset);
  block[4] = header->format;
  block[5] = header->bytesPerPixel;
  PutS16(block + 12, header->x);
  PutS16(block + 14, header->y);
  PutS16(block + 16, header->width);
  PutS16(block + 18, header->height);
  PutS16(block + 20, header->pitch);
  PutU32(block + 24, header->paletteOffset);
  PutS16(block + 28, header->paletteCount);
  PutS16(block + 30, header->refX);
  PutS16(block + 32, header->refY);
}

uint8_t* GROB_Alloc(int16_t width, int16_t height, uint8_t bytesPerPixel, uint32_t* size) {
  if (width <= 0 || height <= 0 || (bytesPerPixel != 1 && bytesPerPixel != 2)) return nullptr;
  // 8-bit rows are padded to an even width, so width 7 is stored as 8 with pitch 8. The header
  // records the padded width, so the extra column belongs to the picture.
  int32_t storedWidth = bytesPerPixel == 1 && (width & 1) ? width + 1 : width;
  // These checks keep width and pitch within the int16 header fields. Width 20000 at 2 bytes per
  // pixel gives pitch 40000 and returns null.
  if (storedWidth > INT16_MAX) return nullptr;
  int32_t pitch = storedWidth * bytesPerPixel;
  if (pitch > INT16_MAX) return nullptr;
  // This cannot overflow: pitch and height are both at most 32767, so the total stays near 1.07e9.
  uint32_t bytes = GROB_HEADER_SIZE + static_cast<uint32_t>(pitch) * static_cast<uint32_t>(height);
  auto* block = static_cast<uint8_t*>(BL_GETMEM(bytes));
  if (!block) return nullptr;
  std::memset(block, 0, bytes);
  GROB_HEADER header{};
  header.pixelOffset = GROB_HEADER_SIZE;
  header.format = GROB_FORMAT;
  header.bytesPerPixel = bytesPerPixel;
  header.width = static_cast<int16_t>(storedWidth);
  header.height = height;
  header.pitch = static_cast<int16_t>(pitch);
  // With palette count 0, an 8-bit block made here fails GROB_Read until a count of 1..256, with
  // room for it, is written.
  header.paletteOffset = GROB_HEADER_SIZE;
  // The reference point is twice the stored size, e.g. (16, 10) for an 8 x 5 block.
  header.refX = static_cast<int16_t>(2 * storedWidth);
  header.refY = static_cast<int16_t>(2 * height);
  GROB_Write(block, &header);
  if (size) *size = bytes;
  return block;
}
