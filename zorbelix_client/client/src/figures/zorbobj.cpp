/*
 * Keeps a copy of the target's pixels under an object so the next frame can put them back.
 * SaveArea copies the object's screen rectangle, cut to the target, into `saved` and remembers
 * where it came from. RestoreArea copies that buffer back to the same place. OnScreen tests the
 * rectangle against the fixed 800 x 600 screen rather than against the target.
 */
#include "zorbelix_client/client/src/figures/zorbobj.h"

namespace {

constexpr GFXRECT kScreen{0, 0, 800, 600};

}  // namespace

ZORBOBJ::~ZORBOBJ() { GFXOBJ16_Clear(&saved); }

int16_t ZORBOBJ::SaveArea(const GFXOBJ16* target, int32_t scrollX, int32_t scrollY) {
  GFXRECT place = ScreenRect(scrollX, scrollY);
  const GFXRECT targetArea{0, 0, target->width, target->height};
  // The rectangle is cut against the whole target; a non-positive width or height after the cut
  // means nothing of the object lies on the target, so any old copy is dropped and RestoreArea
  // will then do nothing.
  GFXRECT_Cut(&place, &targetArea);
  if (place.width <= 0 || place.height <= 0) {
    GFXOBJ16_Clear(&saved);
    return 0;
  }
  // The buffer is reused while the cut size stays the same and is made anew only when it changes;
  // if creating it fails, `saved` stays cleared and -1 is returned.
  if (saved.surface == nullptr || saved.width != place.width || saved.height != place.height) {
    GFXOBJ16_Clear(&saved);
    if (GFXOBJ16_Create(&saved, 0, 0, place.width, place.height, 0) != 0) return -1;
  }
  savedPlace = place;
  return GFXOBJ16_DrawPart(target, place.x, place.y, place.width, place.height, 0, 0, nullptr, &saved, 0);
}

int16_t ZORBOBJ::RestoreArea(GFXOBJ16* target) const {
  // Nothing saved, for example after an off-target SaveArea or a failed create, counts as success.
  if (saved.surface == nullptr) return 0;
  return GFXOBJ16_DrawPart(&saved, 0, 0, savedPlace.width, savedPlace.height, savedPlace.x, savedPlace.y, nullptr,
                           target, 0);
}

int32_t ZORBOBJ::OnScreen(int32_t scrollX, int32_t scrollY) const {
  const GFXRECT place = ScreenRect(scrollX, scrollY);
  return GFXRECT_Overlap(&place, &kScreen);
}
