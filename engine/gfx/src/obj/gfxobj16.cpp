// 16-bit graphic objects on surfaces: creation, loading, copies, fills and pixel conversions.
#include "engine/gfx/src/obj/gfxobj16.h"

#include <algorithm>
#include <cstring>

#include "engine/base/src/bfile.h"
#include "engine/base/src/mem.h"
#include "engine/common/src/base/log.h"
#include "engine/common/src/file/filehelp.h"
#include "engine/gfx/src/gfx/gfxcolour.h"
#include "engine/gfx/src/gfx/gfxerror.h"
#include "engine/gfx/src/gfx/gfxsys.h"
#include "engine/gfx/src/obj/grob.h"
#include "engine/platform/plat_pixels.h"
#include "engine/platform/plat_surface.h"

namespace {

// Reports a failed surface call and answers -1; 0 for success.
int16_t Check(uint32_t result) {
  // Gives every surface call the same 0 / -1 answer; any result other than PLAT_SURF_OK is logged
  // through GFXSYS_DXError before -1 is returned.
  if (result == PLAT_SURF_OK) return 0;
  GFXSYS_DXError(result, nullptr, LOG_ALL_CATEGORIES, GFXSYS_DXERR_LOG);
  return -1;
}

// Makes the surface for a checked 16-bit block and copies its rows in.
int16_t FromBlock(GFXOBJ16* obj, const uint8_t* block, const GROB_HEADER* header, uint32_t surfaceFlags) {
  // Only 2-byte pixels can be copied row for row into a 16-bit surface; 8-bit blocks take the
  // library's 8-bit path.
  if (header->bytesPerPixel != 2) return -1;
  if (GFXOBJ16_Create(obj, header->x, header->y, header->width, header->height, surfaceFlags) != 0) return -1;
  if (GFXOBJ16_Lock(obj) != 0) {
    // The flags 27 set by GFXOBJ16_Init include the GFXOBJ16_OWNS_SURFACE bit 8, so Clear destroys
    // the new surface.
    GFXOBJ16_Clear(obj);
    return -1;
  }
  // Rows are copied one by one because the surface pitch can exceed the pixel bytes of a row: a
  // 10-pixel row copies 20 bytes into each row of pitch bytes.
  for (int32_t row = 0; row < header->height; ++row) {
    std::memcpy(reinterpret_cast<uint8_t*>(obj->pixels) + row * obj->pitch, GROB_Row(block, header, row),
                static_cast<size_t>(header->width) * 2);
  }
  GFXOBJ16_Unlock(obj);
  return 0;
}

uint16_t* PixelAt(const GFXOBJ16* obj, int32_t x, int32_t y) {
  // The pitch counts bytes, so the row offset is added to a byte pointer before the column is
  // added in pixels: with pitch 640, (3, 2) lies 1286 bytes in.
  return reinterpret_cast<uint16_t*>(reinterpret_cast<uint8_t*>(obj->pixels) + y * obj->pitch) + x;
}

// The source and destination rectangles of a part copy after the clip rule; false when empty.
bool PartRects(const GFXOBJ16* obj, int16_t sx, int16_t sy, int16_t width, int16_t height, int16_t dx, int16_t dy,
               const GFXRECT* clip, uint32_t flags, GFXRECT* source, GFXRECT* dest) {
  *source = {sx, sy, width ? width : obj->width, height ? height : obj->height};
  *dest = {dx, dy, source->width, source->height};
  // Without clipping the rectangles stand as given and only need a positive size; a width or
  // height of 0 has already become the object's own.
  if ((flags & GFXOBJ16_NO_CLIP) || !clip) return source->width > 0 && source->height > 0;
  GFXRECT visible{};
  int16_t offsetX = 0, offsetY = 0;
  // The source is moved by the same offsets as the destination, so the pixels stay aligned: a
  // destination at x -5 cut by a clip starting at 0 reads from sx + 5.
  if (!GFXRECT_Intersect(dest, clip, &visible, &offsetX, &offsetY, nullptr, nullptr)) return false;
  *source = {static_cast<int16_t>(sx + offsetX), static_cast<int16_t>(sy + offsetY), visible.width, visible.height};
  *dest = visible;
  return true;
}

// Runs `effect(source pixel) -> target pixel` over a part copy, skipping black source pixels and
// pixels outside either surface.
template <typename Effect>
int16_t EffectCopy(const GFXOBJ16* obj, int16_t sx, int16_t sy, int16_t width, int16_t height, int16_t dx, int16_t dy,
                   const GFXRECT* clip, GFXOBJ16* target, uint32_t flags, Effect effect) {
  if (!obj || !obj->surface || !target || !target->surface) return -1;
  GFXRECT source{}, dest{};
  if (!PartRects(obj, sx, sy, width, height, dx, dy, clip, flags, &source, &dest)) return 0;
  // A copy of the object is locked, so the const caller's object keeps its pixels and pitch fields
  // unchanged.
  GFXOBJ16 from = *obj;
  if (GFXOBJ16_Lock(&from) != 0) return -1;
  if (GFXOBJ16_Lock(target) != 0) {
    GFXOBJ16_Unlock(&from);
    return -1;
  }
  for (int32_t row = 0; row < dest.height; ++row) {
    int32_t fromY = source.y + row, toY = dest.y + row;
    // Each row and column is checked against both surfaces, because without clipping the
    // rectangles can reach outside them; such pixels are skipped, not written.
    if (fromY < 0 || fromY >= from.height || toY < 0 || toY >= target->height) continue;
    for (int32_t column = 0; column < dest.width; ++column) {
      int32_t fromX = source.x + column, toX = dest.x + column;
      if (fromX < 0 || fromX >= from.width || toX < 0 || toX >= target->width) continue;
      uint16_t pixel = *PixelAt(&from, fromX, fromY);
      // Black source pixels are skipped whatever the flags; the effect only ever sees non-black
      // pixels.
      if (pixel != 0) *PixelAt(target, toX, toY) = effect(pixel);
    }
  }
  GFXOBJ16_Unlock(target);
  GFXOBJ16_Unlock(&from);
  return 0;
}

uint16_t Channel(uint16_t pixel, const GFX_CHANNEL& channel) {
  // Masking then shifting gives the channel's value on its own scale: with mask 0x07E0 and shift
  // 5, pixel 0xFFFF yields 63.
  return static_cast<uint16_t>((pixel & channel.mask) >> channel.shift);
}

uint16_t Join(uint32_t red, uint32_t green, uint32_t blue) {
  const GFX_PIXELFORMAT& f = GFX_PixelFormat;
  // Each channel is shifted before it is masked, so a value beyond the channel's range loses its
  // high bits instead of spilling into its neighbour.
  return static_cast<uint16_t>((red << f.red.shift & f.red.mask) | (green << f.green.shift & f.green.mask) |
                               (blue << f.blue.shift & f.blue.mask));
}

}  // namespace

void GFXOBJ16_Init(GFXOBJ16* obj) {
  *obj = GFXOBJ16{};
  obj->flags = GFXOBJ16_EMPTY;
}

int16_t GFXOBJ16_Create(GFXOBJ16* obj, int16_t x, int16_t y, int16_t width, int16_t height, uint32_t surfaceFlags) {
  GFXOBJ16_Init(obj);
  PLAT_Surface* surface = GFXSYS_CreateSurface(width, height, surfaceFlags);
  if (!surface) return -1;
  if (surface->pitch > INT16_MAX) {
    // The pitch field would wrap and every row address after the first would miss the pixels.
    PLAT_SurfaceDestroy(surface);
    return Check(PLAT_SURF_ERR_PARAMS);
  }
  obj->x = x;
  obj->y = y;
  obj->width = width;
  obj->height = height;
  // Integer halves: a 7 x 5 object gets reference point (3, 2).
  obj->refX = static_cast<int16_t>(width / 2);
  obj->refY = static_cast<int16_t>(height / 2);
  obj->surface = surface;
  obj->pitch = static_cast<int16_t>(surface->pitch);
  obj->flags |= GFXOBJ16_CREATED;
  GFXOBJ16_SetBlackKey(obj);
  return 0;
}

int16_t GFXOBJ16_Load(GFXOBJ16* obj, const char* fileName, uint32_t surfaceFlags) {
  GFXOBJ16_Init(obj);
  if (!fileName || !ExistFile(fileName)) return -1;
  int32_t size = 0;
  // FILE_Load allocates the file's bytes and reports their size; the block is freed below whether
  // or not the surface was made, since the surface holds its own pixels.
  auto* block = static_cast<uint8_t*>(FILE_Load(fileName, nullptr, 0, &size));
  if (!block) return -1;
  GROB_HEADER header{};
  int16_t result = -1;
  if (GROB_Read(block, static_cast<uint32_t>(size), &header, nullptr) == 0) {
    result = FromBlock(obj, block, &header, surfaceFlags);
  }
  BL_DebugFreeMem(block);
  return result;
}

int16_t GFXOBJ16_CreateFromEntry(GFXOBJ16* obj, const uint8_t* block, uint32_t size, uint32_t surfaceFlags) {
  GFXOBJ16_Init(obj);
  GROB_HEADER header{};
  if (GROB_Read(block, size, &header, nullptr) != 0 || FromBlock(obj, block, &header, surfaceFlags) != 0) return -1;
  // The header's reference point replaces the centre chosen by GFXOBJ16_Create.
  obj->refX = header.refX;
  obj->refY = header.refY;
  return 0;
}

int16_t GFXOBJ16_Copy(GFXOBJ16* copy, const GFXOBJ16* source) {
  if (!source || !source->surface) return -1;
  if (GFXOBJ16_Create(copy, source->x, source->y, source->width, source->height, 0) != 0) return -1;
  // The whole source surface is blitted to 0, 0 of the new one without colour key, so every pixel,
  // black included, is copied.
  if (Check(PLAT_SurfaceBlit(copy->surface, 0, 0, source->surface, nullptr, 0)) != 0) {
    GFXOBJ16_Clear(copy);
    return -1;
  }
  copy->refX = source->refX;
  copy->refY = source->refY;
  // The flags are replaced by the source's plus 0x18, which includes the GFXOBJ16_OWNS_SURFACE bit
  // 8, so clearing the copy destroys its surface.
  copy->flags = source->flags | GFXOBJ16_COPY;
  return 0;
}

void GFXOBJ16_Clear(GFXOBJ16* obj) {
  // Objects whose flags lack the GFXOBJ16_OWNS_SURFACE bit keep their surface alive; the object
  // forgets it either way.
  if (obj->surface && (obj->flags & GFXOBJ16_OWNS_SURFACE)) PLAT_SurfaceDestroy(obj->surface);
  GFXOBJ16_Init(obj);
}

int16_t GFXOBJ16_SetBlackKey(GFXOBJ16* obj) {
  if (!obj->surface) return -1;
  return Check(PLAT_SurfaceSetColourKey(obj->surface, 0));
}

int16_t GFXOBJ16_Draw(const GFXOBJ16* obj, GFXOBJ16* target, uint32_t flags) {
  if (!obj || !obj->surface || !target || !target->surface) return -1;
  bool origin = flags & GFXOBJ16_AT_ORIGIN;
  uint32_t blit = (flags & GFXOBJ16_TRANSPARENT) ? uint32_t{PLAT_BLIT_SRCKEY} : 0u;
  // A null source rectangle copies the whole surface; PLAT_BLIT_SRCKEY uses the key set by
  // GFXOBJ16_SetBlackKey.
  return Check(PLAT_SurfaceBlit(target->surface, origin ? 0 : obj->x, origin ? 0 : obj->y, obj->surface, nullptr, blit));
}

int16_t GFXOBJ16_DrawPart(const GFXOBJ16* obj, int16_t sx, int16_t sy, int16_t width, int16_t height, int16_t dx,
                          int16_t dy, const GFXRECT* clip, GFXOBJ16* target, uint32_t flags) {
  if (!obj || !obj->surface || !target || !target->surface) return -1;
  GFXRECT source{}, dest{};
  // A part with no size or no overlap with the clip answers 0 without touching the target.
  if (!PartRects(obj, sx, sy, width, height, dx, dy, clip, flags, &source, &dest)) return 0;
  PLAT_SurfRect part{source.x, source.y, source.width, source.height};
  uint32_t blit = (flags & GFXOBJ16_TRANSPARENT) ? uint32_t{PLAT_BLIT_SRCKEY} : 0u;
  return Check(PLAT_SurfaceBlit(target->surface, dest.x, dest.y, obj->surface, &part, blit));
}

int16_t GFXOBJ16_Fill(GFXOBJ16* obj, const GFXRECT* rect, uint16_t value) {
  if (!obj || !obj->surface || !rect) return -1;
  PLAT_SurfRect area{rect->x, rect->y, rect->width, rect->height};
  return Check(PLAT_SurfaceFill(obj->surface, &area, value));
}

int16_t GFXOBJ16_FillAll(GFXOBJ16* obj, uint16_t value) {
  if (!obj || !obj->surface) return -1;
  return Check(PLAT_SurfaceFill(obj->surface, nullptr, value));
}

int16_t GFXOBJ16_Lock(GFXOBJ16* obj) {
  if (!obj || !obj->surface) return -1;
  int32_t pitch = 0;
  if (Check(PLAT_SurfaceLock(obj->surface, &obj->pixels, &pitch)) != 0) return -1;
  // The pitch is read again on every lock and stored as 16 bits; pixels and pitch change only when
  // the lock succeeds.
  obj->pitch = static_cast<int16_t>(pitch);
  return 0;
}

int16_t GFXOBJ16_Unlock(GFXOBJ16* obj) {
  if (!obj || !obj->surface) return -1;
  int16_t result = Check(PLAT_SurfaceUnlock(obj->surface));
  // The pixel pointer is dropped even when unlocking fails, so no stale pointer remains in the
  // object.
  obj->pixels = nullptr;
  return result;
}

int16_t GFXOBJ16_To555(GFXOBJ16* obj) {
  if (GFXOBJ16_Lock(obj) != 0) return -1;
  for (int32_t y = 0; y < obj->height; ++y) {
    uint16_t* row = PixelAt(obj, 0, y);
    for (int32_t x = 0; x < obj->width; ++x) row[x] = GFX_Pixel565To555(row[x]);
  }
  return GFXOBJ16_Unlock(obj);
}

int16_t GFXOBJ16_ReplaceColour(GFXOBJ16* obj, uint16_t oldValue, uint16_t newValue) {
  if (GFXOBJ16_Lock(obj) != 0) return -1;
  for (int32_t y = 0; y < obj->height; ++y) {
    uint16_t* row = PixelAt(obj, 0, y);
    for (int32_t x = 0; x < obj->width; ++x) {
      if (row[x] == oldValue) row[x] = newValue;
    }
  }
  return GFXOBJ16_Unlock(obj);
}

int16_t GFXOBJ16_DrawTint(const GFXOBJ16* obj, int16_t sx, int16_t sy, int16_t width, int16_t height, int16_t dx,
                          int16_t dy, const GFXRECT* clip, GFXOBJ16* target, uint32_t flags) {
  return EffectCopy(obj, sx, sy, width, height, dx, dy, clip, target, flags, [](uint16_t pixel) {
    // Green and blue are dropped and bit 15 is set, so a source with no red, such as 0x07FF,
    // becomes 0x8000.
    return static_cast<uint16_t>((pixel & GFX_PixelFormat.red.mask) | 0x8000);
  });
}

int16_t GFXOBJ16_DrawBright(const GFXOBJ16* obj, int16_t sx, int16_t sy, int16_t width, int16_t height, int16_t dx,
                            int16_t dy, const GFXRECT* clip, GFXOBJ16* target, uint32_t flags) {
  return EffectCopy(obj, sx, sy, width, height, dx, dy, clip, target, flags, [](uint16_t pixel) {
    const GFX_PIXELFORMAT& f = GFX_PixelFormat;
    auto doubled = [](uint16_t value, uint16_t largest) -> uint32_t {
      // Doubling stops at the channel's largest value: with 31 as largest, 10 becomes 20 and 20
      // becomes 31.
      return value * 2u > largest ? largest : value * 2u;
    };
    return Join(doubled(Channel(pixel, f.red), f.red.largest), doubled(Channel(pixel, f.green), f.green.largest),
                doubled(Channel(pixel, f.blue), f.blue.largest));
  });
}

int16_t GFXOBJ16_DrawGrey(const GFXOBJ16* obj, int16_t sx, int16_t sy, int16_t width, int16_t height, int16_t dx,
                          int16_t dy, const GFXRECT* clip, GFXOBJ16* target, uint32_t flags) {
  return EffectCopy(obj, sx, sy, width, height, dx, dy, clip, target, flags, [](uint16_t pixel) {
    const GFX_PIXELFORMAT& f = GFX_PixelFormat;
    // Each channel is shifted up by its loss to a common 8-bit scale before averaging: with 565
    // losses 3, 2, 3, full red and green with no blue give (248 + 252 + 0) / 3 = 166.
    uint32_t average = ((Channel(pixel, f.red) << f.red.loss) + (Channel(pixel, f.green) << f.green.loss) +
                        (Channel(pixel, f.blue) << f.blue.loss)) / 3;
    // The average is shifted back per channel, 166 giving red 20, green 41 and blue 20; a very dim
    // pixel can come out as 0 and is written as black.
    return Join(average >> f.red.loss, average >> f.green.loss, average >> f.blue.loss);
  });
}

int16_t GFXOBJ16_DrawSilhouette(const GFXOBJ16* obj, GFXOBJ16* target, uint16_t foreground, uint16_t background) {
  if (!obj || !obj->surface || !target || !target->surface) return -1;
  // The object's surface is locked on its own: the object itself stays untouched, and is not copied
  // either (its position was usually written just before, and reading it whole would stall).
  uint16_t* fromPixels = nullptr;
  int32_t fromPitch = 0;
  if (Check(PLAT_SurfaceLock(obj->surface, &fromPixels, &fromPitch)) != 0) return -1;
  if (GFXOBJ16_Lock(target) != 0) {
    Check(PLAT_SurfaceUnlock(obj->surface));
    return -1;
  }
  // The object's columns and rows that land inside the target.
  const int32_t atX = obj->x, atY = obj->y;
  // Columns and rows outside the target are cut off: an object at x -3 and 10 wide on an 8-wide
  // target gives firstX 3 and endX 10, seven columns drawn from target column 0.
  const int32_t firstX = std::max(0, -atX);
  const int32_t endX = std::min(int32_t{obj->width}, int32_t{target->width} - atX);
  const int32_t firstY = std::max(0, -atY);
  const int32_t endY = std::min(int32_t{obj->height}, int32_t{target->height} - atY);
  // Without overlap nothing is drawn, but both surfaces are still unlocked.
  if (firstX < endX && firstY < endY) {
    const uint16_t* source =
        reinterpret_cast<const uint16_t*>(reinterpret_cast<const uint8_t*>(fromPixels) + firstY * fromPitch) + firstX;
    uint16_t* dest = PixelAt(target, atX + firstX, atY + firstY);
    const int32_t width = endX - firstX, height = endY - firstY;
    // A non-zero background selects stampOn, which also writes every other pixel; background 0
    // leaves them alone, so black cannot serve as a background.
    if (background != 0) {
      PLAT_Pixels().stampOn(dest, target->pitch, source, fromPitch, width, height, foreground, background);
    } else {
      PLAT_Pixels().stamp(dest, target->pitch, source, fromPitch, width, height, foreground);
    }
  }
  GFXOBJ16_Unlock(target);
  return Check(PLAT_SurfaceUnlock(obj->surface));
}
