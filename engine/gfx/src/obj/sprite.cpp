/*
 * Positions sprites and copies rectangular regions between graphic objects that are placed in one
 * coordinate space. A GFXOBJ16 may be shared, so SetPosition writes the sprite's position into it,
 * and Draw stamps that position again right before copying. Erase and DrawRepair use
 * SPRITE_CopyRegion to restore the background under an old position before drawing again.
 */
#include "engine/gfx/src/obj/sprite.h"

#include "engine/gfx/src/obj/gfxobj16.h"

void SPRITE::SetGraphic(GFXOBJ16* object) { graphic = object; }

GFXOBJ16* SPRITE::GetGraphic() const { return graphic; }

void SPRITE::SetPosition(int16_t newX, int16_t newY) {
  x = newX;
  y = newY;
  if (graphic != nullptr) {
    graphic->x = newX;
    graphic->y = newY;
  }
}

// The sums are cut to 16 bits, so positions past 32767 wrap.
void SPRITE::MoveBy(int16_t dx, int16_t dy) { SetPosition(static_cast<int16_t>(x + dx), static_cast<int16_t>(y + dy)); }

int16_t SPRITE_CopyRegion(const GFXOBJ16* source, int16_t x, int16_t y, int16_t width, int16_t height,
                          GFXOBJ16* target, uint32_t flags) {
  GFXRECT region{x, y, width, height};
  GFXRECT sourceRect{source->x, source->y, source->width, source->height};
  GFXRECT targetRect{target->x, target->y, target->width, target->height};
  GFXRECT fromSource{}, visible{};
  // The region is first cut to the source, then that part is cut to the target. An empty overlap
  // at either stage is not an error and gives 0.
  if (GFXRECT_Intersect(&region, &sourceRect, &fromSource, nullptr, nullptr, nullptr, nullptr) == 0) return 0;
  int16_t sx = 0, sy = 0, tx = 0, ty = 0;
  if (GFXRECT_Intersect(&fromSource, &targetRect, &visible, nullptr, nullptr, &tx, &ty) == 0) return 0;
  // Example: a source at (100, 50) and an overlap starting at (104, 50) read the source from (4,
  // 0).
  sx = static_cast<int16_t>(visible.x - source->x);
  sy = static_cast<int16_t>(visible.y - source->y);
  return GFXOBJ16_DrawPart(source, sx, sy, visible.width, visible.height, tx, ty, nullptr, target,
                           flags | GFXOBJ16_NO_CLIP);
}

int16_t SPRITE::Draw(GFXOBJ16* clip) {
  if (graphic == nullptr) return 0;
  // Stamps the position again, because another sprite sharing this graphic may have moved it.
  SetPosition(x, y);
  return SPRITE_CopyRegion(graphic, x, y, graphic->width, graphic->height, clip, GFXOBJ16_TRANSPARENT);
}

int16_t SPRITE::Erase(GFXOBJ16* clip, const GFXOBJ16* background, int16_t atX, int16_t atY) {
  if (graphic == nullptr || background == nullptr) return 0;
  return SPRITE_CopyRegion(background, atX, atY, graphic->width, graphic->height, clip, 0);
}

int16_t SPRITE::DrawRepair(GFXOBJ16* clip, const GFXOBJ16* background, int16_t oldX, int16_t oldY) {
  // A failed erase returns -1 and skips the drawing.
  if (Erase(clip, background, oldX, oldY) != 0) return -1;
  return Draw(clip);
}
