/*
 * Shrinks a 565 picture into a smaller one, treating pixel value 0 as a colour key. Each target
 * pixel covers a box of source pixels and averages the red, green and blue fields of only the
 * non-zero ones. A box that is less than half inked stays 0. Both pictures stay locked for the
 * whole pass, and the source is released if the target cannot be locked.
 */
#include "engine/gfx/src/obj/gfxobj16_shrink.h"

#include "engine/gfx/src/obj/gfxobj16.h"

namespace {

// Rows are found by stepping pitch bytes, because a row can hold more bytes than width x 2.
uint16_t* Row(const GFXOBJ16* picture, int32_t y) {
  return reinterpret_cast<uint16_t*>(reinterpret_cast<uint8_t*>(picture->pixels) + y * picture->pitch);
}

}  // namespace

int16_t GFXOBJ16_Shrink(GFXOBJ16* source, GFXOBJ16* target) {
  if (!source || !target || !source->surface || !target->surface || target->width > source->width ||
      target->height > source->height || target->width <= 0 || target->height <= 0) {
    return -1;
  }
  if (GFXOBJ16_Lock(source) != 0) return -1;
  if (GFXOBJ16_Lock(target) != 0) {
    GFXOBJ16_Unlock(source);
    return -1;
  }
  for (int32_t ty = 0; ty < target->height; ++ty) {
    // Box edges come from integer division. With source height 10 and target 4, the rows are 0..2,
    // 2..5, 5..7 and 7..10, so the boxes tile the source with no gap. Because the target is no
    // larger than the source, every box gets at least one row.
    const int32_t y0 = ty * source->height / target->height, y1 = (ty + 1) * source->height / target->height;
    uint16_t* out = Row(target, ty);
    for (int32_t tx = 0; tx < target->width; ++tx) {
      const int32_t x0 = tx * source->width / target->width, x1 = (tx + 1) * source->width / target->width;
      uint32_t red = 0, green = 0, blue = 0, inked = 0, box = 0;
      for (int32_t y = y0; y < y1; ++y) {
        const uint16_t* in = Row(source, y);
        // The box counter includes key pixels, so it ends as the box area.
        for (int32_t x = x0; x < x1; ++x, ++box) {
          const uint16_t p = in[x];
          if (p == 0) continue;
          red += p >> 11;
          green += (p >> 5) & 0x3F;
          blue += p & 0x1F;
          ++inked;
        }
      }
      // With a box of 6, 2 inked pixels give key and 3 give an average. The inked == 0 test keeps
      // the division below from dividing by zero.
      if (inked * 2 < box || inked == 0) {
        out[tx] = 0;
        continue;
      }
      const auto pixel = static_cast<uint16_t>((red / inked) << 11 | (green / inked) << 5 | (blue / inked));
      out[tx] = pixel != 0 ? pixel : 0x0001;  // a dark average must not turn into the key
    }
  }
  GFXOBJ16_Unlock(target);
  GFXOBJ16_Unlock(source);
  return 0;
}
