/*
 * Implements the drawing of view elements and binds VIEW_SPRITE and VIEW_ANIM to the SPRITE inside
 * them. Draw cuts the element's graphic to the world rectangle that a view shows, places the
 * visible part at the matching screen offset, and picks the copy routine from the draw mode bits.
 * The two element kinds only forward graphic and position calls to their sprite.
 */
#include "engine/gfx/src/obj/viewelem.h"

#include <algorithm>

#include "engine/gfx/src/obj/gfxobj16.h"

// Layers are cut into 0..7, so 9 becomes 7 and -1 becomes 0.
VIEW_ELEMENT::VIEW_ELEMENT(int32_t layer) : layer(std::clamp<int32_t>(layer, 0, VIEW_LAYERS - 1)) {}

// Elements must be created with new, because Destroy deletes this.
void VIEW_ELEMENT::Destroy() { delete this; }

int32_t VIEW_ELEMENT::GetLayer() const { return layer; }

void VIEW_ELEMENT::SetDrawMode(int16_t mode) { drawMode = mode; }

int16_t VIEW_ELEMENT::Draw(GFXOBJ16* target, const GFXRECT* source, int16_t screenX, int16_t screenY) {
  // This must come before the graphic's x and y are read below, since those values place the
  // element.
  MoveBy(0, 0);
  const GFXOBJ16* graphic = GetGraphic();
  if (graphic == nullptr) return 0;
  const GFXRECT place{graphic->x, graphic->y, graphic->width, graphic->height};
  GFXRECT visible{};
  int16_t inGraphicX = 0, inGraphicY = 0, inSourceX = 0, inSourceY = 0;
  // Example: source (100, 100, 320, 200) and a 32 by 32 graphic at (90, 120) overlap in (100, 120,
  // 22, 32). The overlap starts 10 pixels into the graphic and 20 rows into the source, so at
  // screen (0, 0) it is drawn at (0, 20).
  if (GFXRECT_Intersect(&place, source, &visible, &inGraphicX, &inGraphicY, &inSourceX, &inSourceY) == 0) return 0;
  const GFXRECT targetArea{0, 0, target->width, target->height};
  const auto dx = static_cast<int16_t>(screenX + inSourceX);
  const auto dy = static_cast<int16_t>(screenY + inSourceY);
  const uint32_t flags = (drawMode & VIEW_DRAW_TRANSPARENT) != 0 ? uint32_t{GFXOBJ16_TRANSPARENT} : 0u;
  // When several bits are set, grey wins over tint and tint wins over bright; the transparent bit
  // combines with any of them.
  auto copy = GFXOBJ16_DrawPart;
  if ((drawMode & VIEW_DRAW_GREY) != 0) {
    copy = GFXOBJ16_DrawGrey;
  } else if ((drawMode & VIEW_DRAW_TINT) != 0) {
    copy = GFXOBJ16_DrawTint;
  } else if ((drawMode & VIEW_DRAW_BRIGHT) != 0) {
    copy = GFXOBJ16_DrawBright;
  }
  return copy(graphic, inGraphicX, inGraphicY, visible.width, visible.height, dx, dy, &targetArea, target, flags);
}

VIEW_SPRITE::VIEW_SPRITE(GFXOBJ16* graphic, int16_t x, int16_t y, int32_t layer)
    : VIEW_ELEMENT(layer), sprite(graphic, x, y) {}

void VIEW_SPRITE::SetGraphic(GFXOBJ16* graphic) { sprite.SetGraphic(graphic); }

GFXOBJ16* VIEW_SPRITE::GetGraphic() { return sprite.GetGraphic(); }

void VIEW_SPRITE::MoveTo(int16_t x, int16_t y) { sprite.SetPosition(x, y); }

void VIEW_SPRITE::MoveBy(int16_t dx, int16_t dy) { sprite.MoveBy(dx, dy); }

VIEW_ANIM::VIEW_ANIM(int16_t x, int16_t y, int32_t layer, ANIM_SYSTEM* system, FCFLIB_OSGFXOBJ* library,
                     int16_t first, int16_t last, uint32_t animFlags, int32_t frameTime)
    : VIEW_ELEMENT(layer), anim(x, y, system, library, first, last, frameTime, animFlags) {}

void VIEW_ANIM::SetGraphic(GFXOBJ16* graphic) { anim.Sprite().SetGraphic(graphic); }

GFXOBJ16* VIEW_ANIM::GetGraphic() { return anim.Sprite().GetGraphic(); }

void VIEW_ANIM::MoveTo(int16_t x, int16_t y) { anim.Sprite().SetPosition(x, y); }

void VIEW_ANIM::MoveBy(int16_t dx, int16_t dy) { anim.Sprite().MoveBy(dx, dy); }
