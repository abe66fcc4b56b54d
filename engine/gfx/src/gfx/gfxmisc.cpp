// The screen picture.
#include "engine/gfx/src/gfx/gfxmisc.h"

#include "engine/gfx/src/gfx/gfxcolour.h"
#include "engine/gfx/src/gfx/gfxsys.h"

// `flags` is reset without freeing, so call this only on a GFXMISC that holds no owned picture.
void GFXMISC_Init(GFXMISC* misc, GFXOBJ16* target) {
  GFXOBJ16_Init(&misc->picture);
  misc->target = target;
  misc->flags = 0;
}

int16_t GFXMISC_Load(GFXMISC* misc, const char* fileName) {
  // Any earlier picture is freed first. When loading fails, `flags` stays 0, so the draw functions
  // do nothing.
  GFXMISC_Free(misc);
  if (GFXOBJ16_Load(&misc->picture, fileName, 0) != 0) return -1;
  // The conversion happens once, at load, so every later draw copies pixels already in the
  // display's format.
  if (GFX_PixelMode == GFX_PIXELMODE_555) GFXOBJ16_To555(&misc->picture);
  misc->flags |= GFXMISC_LOADED;
  return 0;
}

void GFXMISC_SetTarget(GFXMISC* misc, GFXOBJ16* target) { misc->target = target; }

int16_t GFXMISC_Draw(GFXMISC* misc) {
  // Without a picture or a target the answer is 0, the same as a successful draw.
  if (!(misc->flags & GFXMISC_LOADED) || !misc->target) return 0;
  return GFXOBJ16_Draw(&misc->picture, misc->target, 0);
}

int16_t GFXMISC_DrawTransparent(GFXMISC* misc) {
  if (!(misc->flags & GFXMISC_LOADED) || !misc->target) return 0;
  return GFXOBJ16_DrawPart(&misc->picture, 0, 0, 0, 0, misc->picture.x, misc->picture.y, nullptr, misc->target,
                           GFXOBJ16_TRANSPARENT | GFXOBJ16_NO_CLIP);
}

void GFXMISC_Move(GFXMISC* misc, int16_t x, int16_t y) {
  misc->picture.x = x;
  misc->picture.y = y;
}

void GFXMISC_Free(GFXMISC* misc) {
  // `flags` is cleared even when nothing was loaded, so calling Free twice is harmless here.
  if (misc->flags & GFXMISC_LOADED) GFXOBJ16_Clear(&misc->picture);
  misc->flags = 0;
}

int16_t GFXMISC_ShowPicture(GFXSYS* sys, const char* fileName) {
  if (!sys) return -1;
  // The picture is local and freed before returning. After a load failure, Load has left nothing
  // owned to free.
  GFXMISC picture{};
  GFXMISC_Init(&picture, sys->drawTarget);
  if (GFXMISC_Load(&picture, fileName) != 0) return -1;
  GFXMISC_Draw(&picture);
  GFXSYS_Flip(sys, GFXSYS_FLIP_WAIT);
  GFXMISC_Draw(&picture);
  GFXMISC_Free(&picture);
  return 0;
}
