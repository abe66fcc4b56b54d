#include "zorbelix_client/client/src/menus/figur_portrait.h"

#include "engine/gfx/src/obj/fcflib_osgfxobj.h"
#include "engine/gfx/src/obj/gfxobj16.h"
#include "zorbelix_client/client/src/figures/figurpics.h"
#include "zorbelix_client/client/src/figures/globloader.h"
#include "zorbelix_client/client/src/figures/zorbfigur.h"

namespace {

// The head of a figure picture sits at (115, 64); component pictures sit 14 pixels lower than
// their stored place.
constexpr int16_t kHeadX = 115, kHeadY = 64, kPlaceShift = 14;
constexpr int16_t kFront = 2;

// Draws a figure component picture into the portrait at its stored place in the figure picture.
void DrawPart(const GFXOBJ16* part, GFXOBJ16* portrait) {
  if (part == nullptr) return;
  const GFXRECT area{0, 0, portrait->width, portrait->height};
  const auto dx = static_cast<int16_t>(part->x + portrait->width / 2 - kHeadX);
  const auto dy = static_cast<int16_t>(part->y + kPlaceShift + portrait->height / 2 - kHeadY);
  GFXOBJ16_DrawPart(part, 0, 0, part->width, part->height, dx, dy, &area, portrait, GFXOBJ16_TRANSPARENT);
}

}  // namespace

void SCRMENU_DrawPortrait(const ZORBFIGUR& figure, GLOB_LOADER* loader, GFXOBJ16* portrait) {
  GFXOBJ16_FillAll(portrait, 0);
  if (!figure.NoFace()) {
    FCFLIB_OSGFXOBJ* faces = figure.GetSex() == 1 ? loader->FaceMen() : loader->FaceWomen();
    if (faces != nullptr) DrawPart(faces->Object(FIGUR_FacePicture(kFront, figure.GetExpression(), 0)), portrait);
  }
  const int16_t hair = figure.HairNumber();
  FCFLIB_OSGFXOBJ* hairLibrary = loader->GetPartLibrary(GLOB_PART_HAIR, hair);
  if (hairLibrary != nullptr) {
    DrawPart(hairLibrary->Object(kFront), portrait);
    loader->ReleasePartLibrary(GLOB_PART_HAIR, hair);
  }
}
