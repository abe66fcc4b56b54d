// 16-bit memory surfaces behind plat_surface.h.
#include "engine/platform/plat_surface.h"

#include <cstdlib>
#include <cstring>

#include "engine/platform/plat_pixels.h"

namespace {

// Creation rejects a width or height outside 1..kMaxSide.
constexpr int32_t kMaxSide = 32767;
constexpr int32_t kRowAlign = 16;  // bytes; rows start on this boundary

// Cuts the rectangle (x, y, w, h) to 0..limitW x 0..limitH; returns how far its left and top moved.
void CutTo(int32_t limitW, int32_t limitH, PLAT_SurfRect* r, int32_t* movedX, int32_t* movedY) {
  *movedX = r->x < 0 ? -r->x : 0;
  *movedY = r->y < 0 ? -r->y : 0;
  // Moving the left or top edge up to 0 shortens the size by the same amount: x -5 with width 20
  // becomes x 0 with width 15, and movedX becomes 5.
  r->x += *movedX;
  r->y += *movedY;
  r->width -= *movedX;
  r->height -= *movedY;
  // After cutting, the width or height can be zero or negative when the rectangle lies wholly
  // outside; callers check for this.
  if (r->x + r->width > limitW) r->width = limitW - r->x;
  if (r->y + r->height > limitH) r->height = limitH - r->y;
}

// The pitch is in bytes; multiplying in intptr_t keeps y * pitch from overflowing int32_t on large
// surfaces.
uint16_t* RowOf(const PLAT_Surface* surface, int32_t x, int32_t y) {
  return reinterpret_cast<uint16_t*>(reinterpret_cast<uint8_t*>(surface->pixels) +
                                     static_cast<intptr_t>(y) * surface->pitch) + x;
}

// The checks run in order, so a surface that is both lost and locked reports PLAT_SURF_ERR_LOST;
// callers return any nonzero result at once.
uint32_t Usable(const PLAT_Surface* surface) {
  if (!surface) return PLAT_SURF_ERR_PARAMS;
  if (surface->lost) return PLAT_SURF_ERR_LOST;
  if (surface->locked) return PLAT_SURF_ERR_BUSY;
  return PLAT_SURF_OK;
}

// Copies one row of `count` pixels, skipping `key` when `keyed`.
void CopyRow(uint16_t* to, const uint16_t* from, int32_t count, bool keyed, uint16_t key) {
  if (!keyed) {
    // memmove, because a sideways blit within one row has overlapping source and target.
    std::memmove(to, from, static_cast<size_t>(count) * 2);
    return;
  }
  // A select rather than a branch, so the compiler can copy several pixels at once.
  for (int32_t i = 0; i < count; ++i) {
    uint16_t pixel = from[i];
    to[i] = pixel == key ? to[i] : pixel;
  }
}

}  // namespace

PLAT_Surface* PLAT_SurfaceCreate(int32_t width, int32_t height) {
  if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) return nullptr;
  // calloc starts every flag at zero: not locked, not lost and without a colour key.
  auto* surface = static_cast<PLAT_Surface*>(std::calloc(1, sizeof(PLAT_Surface)));
  if (!surface) return nullptr;
  // Width 10 gives 20 bytes, rounded up to a pitch of 32, so every row starts on a 16-byte
  // boundary.
  surface->pitch = (width * 2 + kRowAlign - 1) / kRowAlign * kRowAlign;
  surface->pixels = static_cast<uint16_t*>(std::calloc(static_cast<size_t>(surface->pitch) * height, 1));
  if (!surface->pixels) {
    std::free(surface);
    return nullptr;
  }
  surface->width = width;
  surface->height = height;
  return surface;
}

void PLAT_SurfaceDestroy(PLAT_Surface* surface) {
  if (!surface) return;
  std::free(surface->pixels);
  std::free(surface);
}

uint32_t PLAT_SurfaceLock(PLAT_Surface* surface, uint16_t** pixels, int32_t* pitch) {
  if (!surface || !pixels || !pitch) return PLAT_SURF_ERR_PARAMS;
  // Locks do not nest; a second lock fails until PLAT_SurfaceUnlock.
  if (surface->locked) return PLAT_SURF_ERR_BUSY;
  // While locked, the surface is refused by blit and fill with PLAT_SURF_ERR_BUSY.
  surface->locked = 1;
  *pixels = surface->pixels;
  *pitch = surface->pitch;
  return PLAT_SURF_OK;
}

uint32_t PLAT_SurfaceUnlock(PLAT_Surface* surface) {
  if (!surface) return PLAT_SURF_ERR_PARAMS;
  if (!surface->locked) return PLAT_SURF_ERR_NOTLOCKED;
  surface->locked = 0;
  return PLAT_SURF_OK;
}

uint32_t PLAT_SurfaceSetColourKey(PLAT_Surface* surface, uint16_t key) {
  if (!surface) return PLAT_SURF_ERR_PARAMS;
  // A blit applies the key only when PLAT_BLIT_SRCKEY is also set in its flags.
  surface->colourKey = key;
  surface->hasKey = 1;
  return PLAT_SURF_OK;
}

uint32_t PLAT_SurfaceBlit(PLAT_Surface* dst, int32_t x, int32_t y, PLAT_Surface* src,
                          const PLAT_SurfRect* source, uint32_t flags) {
  if (uint32_t result = Usable(dst)) return result;
  if (uint32_t result = Usable(src)) return result;
  // A null source rectangle means the whole source surface.
  PLAT_SurfRect part = source ? *source : PLAT_SurfRect{0, 0, src->width, src->height};
  if (part.width < 0 || part.height < 0) return PLAT_SURF_ERR_RECT;
  int32_t movedX = 0, movedY = 0;
  // The source is cut first, and whatever moves its left or top edge moves the destination point
  // by the same amount.
  CutTo(src->width, src->height, &part, &movedX, &movedY);
  // A source x of -3 gives movedX 3, so part starts at 0 and the target at x + 3.
  PLAT_SurfRect target{x + movedX, y + movedY, part.width, part.height};
  // The target is then cut to dst, and its moves are carried back into part so the two rectangles
  // stay matched pixel for pixel.
  CutTo(dst->width, dst->height, &target, &movedX, &movedY);
  part.x += movedX;
  part.y += movedY;
  // When nothing is left to copy, the blit succeeds without copying.
  if (target.width <= 0 || target.height <= 0) return PLAT_SURF_OK;

  bool keyed = (flags & PLAT_BLIT_SRCKEY) && src->hasKey;
  // Keyed blits between two different surfaces use the selected pixel routines; a keyed blit
  // within one surface takes the row loop below, which handles overlap.
  if (keyed && dst != src) {
    PLAT_Pixels().copyKeyed(RowOf(dst, target.x, target.y), dst->pitch, RowOf(src, part.x, part.y), src->pitch,
                            target.width, target.height, src->colourKey);
    return PLAT_SURF_OK;
  }
  // Walk bottom-up when copying down within one surface, so no row is overwritten before it is read.
  bool upward = dst == src && target.y > part.y;
  for (int32_t i = 0; i < target.height; ++i) {
    // With a height of 3 and upward set, the rows run 2, 1, 0.
    int32_t row = upward ? target.height - 1 - i : i;
    uint16_t* to = RowOf(dst, target.x, target.y + row);
    const uint16_t* from = RowOf(src, part.x, part.y + row);
    // Only when the target starts inside the source span further right would a forward pass read
    // pixels it has already written.
    if (keyed && dst == src && to > from && to < from + target.width) {
      // Same row, moving right: copy from the end so pixels are read before they are written.
      for (int32_t k = target.width - 1; k >= 0; --k) {
        if (from[k] != src->colourKey) to[k] = from[k];
      }
    } else {
      // Unkeyed rows rely on the memmove in CopyRow for any overlap.
      CopyRow(to, from, target.width, keyed, src->colourKey);
    }
  }
  return PLAT_SURF_OK;
}

uint32_t PLAT_SurfaceFill(PLAT_Surface* surface, const PLAT_SurfRect* area, uint16_t value) {
  if (uint32_t result = Usable(surface)) return result;
  PLAT_SurfRect part = area ? *area : PLAT_SurfRect{0, 0, surface->width, surface->height};
  if (part.width < 0 || part.height < 0) return PLAT_SURF_ERR_RECT;
  int32_t movedX = 0, movedY = 0;
  CutTo(surface->width, surface->height, &part, &movedX, &movedY);
  if (part.width <= 0 || part.height <= 0) return PLAT_SURF_OK;
  // The first row is filled pixel by pixel, the others are copies of it.
  uint16_t* first = RowOf(surface, part.x, part.y);
  for (int32_t i = 0; i < part.width; ++i) first[i] = value;
  for (int32_t row = 1; row < part.height; ++row) {
    // Each further row is a copy of the first row of the rectangle.
    std::memcpy(RowOf(surface, part.x, part.y + row), first, static_cast<size_t>(part.width) * 2);
  }
  return PLAT_SURF_OK;
}

// A null surface counts as not lost.
int PLAT_SurfaceIsLost(const PLAT_Surface* surface) { return surface && surface->lost ? 1 : 0; }

void PLAT_SurfaceMarkLost(PLAT_Surface* surface) {
  if (surface) surface->lost = 1;
}

uint32_t PLAT_SurfaceRestore(PLAT_Surface* surface) {
  if (!surface) return PLAT_SURF_ERR_PARAMS;
  // Only the flag is cleared; the pixels stay as they were.
  surface->lost = 0;
  return PLAT_SURF_OK;
}
