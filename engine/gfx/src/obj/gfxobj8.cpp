// 8-bit palette objects and their conversion into 16-bit surfaces.
#include "engine/gfx/src/obj/gfxobj8.h"

#include <cstring>

#include "engine/base/src/mem.h"
#include "engine/gfx/src/gfx/gfxcolour.h"
#include "engine/gfx/src/obj/gfxobj16.h"

int16_t GFXOBJ8_InitFromEntry(GFXOBJ8* obj, const uint8_t* block, uint32_t size) {
  *obj = GFXOBJ8{};
  GROB_HEADER header{};
  if (GROB_Read(block, size, &header, nullptr) != 0 || header.bytesPerPixel != 1) return -1;
  obj->x = header.x;
  obj->y = header.y;
  obj->width = header.width;
  obj->height = header.height;
  // The block is referenced, not copied, and ownsBlock stays 0. The caller must keep the block
  // alive as long as the object is used.
  obj->block = block;
  obj->blockSize = size;
  obj->refX = header.refX;
  obj->refY = header.refY;
  obj->header = header;
  return 0;
}

int16_t GFXOBJ8_Copy(GFXOBJ8* copy, const GFXOBJ8* source) {
  if (!source || !source->block) return -1;
  auto* block = static_cast<uint8_t*>(BL_GETMEM(source->blockSize));
  if (!block) return -1;
  std::memcpy(block, source->block, source->blockSize);
  *copy = *source;
  copy->block = block;
  copy->ownsBlock = 1;
  return 0;
}

void GFXOBJ8_Destroy(GFXOBJ8* obj) {
  // Only owned blocks are freed. The reset afterwards makes a second Destroy harmless.
  if (obj->ownsBlock && obj->block) BL_DebugFreeMem(const_cast<uint8_t*>(obj->block));
  *obj = GFXOBJ8{};
}

int16_t GFXOBJ8_DrawTo16(const GFXOBJ8* obj, GFXOBJ16* target, const GFXRECT* clip, uint32_t flags) {
  if (!obj || !obj->block || !target) return -1;
  GFXRECT dest{obj->x, obj->y, obj->width, obj->height};
  int16_t offsetX = 0, offsetY = 0;
  if (!(flags & GFXOBJ16_NO_CLIP) && clip) {
    GFXRECT visible{};
    // offsetX and offsetY become the first visible column and row inside the object and are used
    // below to index source pixels. An object entirely outside the clip returns 0 without drawing.
    if (!GFXRECT_Intersect(&dest, clip, &visible, &offsetX, &offsetY, nullptr, nullptr)) return 0;
    dest = visible;
  }
  // The table is zero-filled, so an index at or past paletteCount maps to 0, which is also skipped
  // under GFXOBJ16_TRANSPARENT.
  uint16_t colours[256] = {};
  const uint8_t* palette = obj->block + obj->header.paletteOffset;
  for (int32_t i = 0; i < obj->header.paletteCount; ++i) {
    colours[i] = GFX_PaletteTo565(palette[i * 3], palette[i * 3 + 1], palette[i * 3 + 2]);
  }
  if (GFXOBJ16_Lock(target) != 0) return -1;
  for (int32_t row = 0; row < dest.height; ++row) {
    int32_t toY = dest.y + row;
    // Rows and columns outside the target are skipped even with GFXOBJ16_NO_CLIP.
    if (toY < 0 || toY >= target->height) continue;
    const uint8_t* from = GROB_Row(obj->block, &obj->header, offsetY + row) + offsetX;
    auto* to = reinterpret_cast<uint16_t*>(reinterpret_cast<uint8_t*>(target->pixels) + toY * target->pitch);
    for (int32_t column = 0; column < dest.width; ++column) {
      int32_t toX = dest.x + column;
      if (toX < 0 || toX >= target->width) continue;
      uint16_t value = colours[from[column]];
      // The key test runs on the converted value, so any palette entry that converts to 0 is
      // transparent, not only index 0.
      if (value == 0 && (flags & GFXOBJ16_TRANSPARENT)) continue;
      to[toX] = value;
    }
  }
  return GFXOBJ16_Unlock(target);
}
