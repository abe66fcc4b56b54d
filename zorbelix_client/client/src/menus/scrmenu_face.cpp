/*
 * Hit-tests the face menu's tab and its sixteen expression buttons, and composes the own figure's
 * head into the tab. Compose stores the look it drew in drawn. NeedsRedraw compares the current
 * Look with it, so a change of expression, sex or hair asks for a redraw without a call to
 * RequestRedraw. The portrait and shrunk pictures are created on the first Compose that needs them
 * and are kept.
 */
#include "zorbelix_client/client/src/menus/scrmenu_face.h"

#include "engine/gfx/src/obj/gfxobj16_shrink.h"
#include "zorbelix_client/client/src/figures/zorbfigur.h"
#include "zorbelix_client/client/src/menus/figur_portrait.h"

namespace {

// At (0, 600), 798 x 118, sliding up; 60 rows show folded and 118 unfolded.
constexpr SCRMENU_PLACE kPlace{0, 600, 798, 118, SCRMENU_SLIDE_UP, 60, 118};
constexpr int16_t kButtonX[SCRMENU_EXPRESSIONS] = {23,  66,  112, 162, 211, 255, 307, 357,
                                                   406, 458, 503, 549, 603, 651, 696, 742};
constexpr int16_t kButtonY = 560, kButtonWidth = 27, kButtonHeight = 31;
constexpr GFXRECT kTab{115, 482, 45, 58};
// Folded-tab bounds, tested strictly, so x 115 or 160 itself does not unfold.
constexpr int16_t kFoldedTabTop = 528, kFoldedTabLeft = 115, kFoldedTabRight = 160;
constexpr int16_t kExpressionX = 111, kExpressionY = 10;
// The own figure's head with its hair and chin, 60 x 76 around its middle, shrunk to 40 x 51 in the
// middle of the tab's well (110, 6, 55 x 51).
constexpr int16_t kHeadWidth = 60, kHeadHeight = 76, kSmallWidth = 40, kSmallHeight = 51, kSmallX = 117, kSmallY = 6;

// Half-open test: a rectangle at x 23, 27 wide, covers x 23 to 49.
bool Inside(const GFXRECT& r, int16_t x, int16_t y) {
  return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
}

}  // namespace

SCRMENU_FACE::SCRMENU_FACE(GLOB_LOADER* loader) : SCRMENU(kPlace), loader(loader) {
  GFXOBJ16_Init(&portrait);
  GFXOBJ16_Init(&small);
}

SCRMENU_FACE::~SCRMENU_FACE() {
  GFXOBJ16_Clear(&portrait);
  GFXOBJ16_Clear(&small);
}

void SCRMENU_FACE::SetOwnFigure(ZORBFIGUR* figure) {
  own = figure;
  RequestRedraw();
}

// Entries count from 1, so entry 1 reads index 0.
int16_t SCRMENU_FACE::ButtonX(int16_t entry) { return kButtonX[entry - 1]; }

SCRMENU_RESULT SCRMENU_FACE::Hit(int16_t x, int16_t y) {
  if (!Covers(x, y)) return SCRMENU_MISSED;
  // While the panel slides, every click on it is taken and nothing changes.
  if (Moving()) return SCRMENU_Taken(SCRMENU_ID_FACE);
  if (!IsOpen()) {
    if (y > kFoldedTabTop && x > kFoldedTabLeft && x < kFoldedTabRight) Open();
    return SCRMENU_Taken(SCRMENU_ID_FACE);
  }
  if (Inside(kTab, x, y)) {
    Close();
    return SCRMENU_Taken(SCRMENU_ID_FACE);
  }
  if (own == nullptr) return SCRMENU_Taken(SCRMENU_ID_FACE);
  for (int16_t entry = 1; entry <= SCRMENU_EXPRESSIONS; ++entry) {
    // Example: entry 3 covers x 112 to 138 and y 560 to 590.
    if (Inside({ButtonX(entry), kButtonY, kButtonWidth, kButtonHeight}, x, y)) {
      return SCRMENU_Entry(SCRMENU_ID_FACE, entry);
    }
  }
  return SCRMENU_Taken(SCRMENU_ID_FACE);
}

SCRMENU_FACE::SHOWN SCRMENU_FACE::Look() const {
  if (own == nullptr) return {};
  return {own->GetExpression(), own->GetSex(), own->HairNumber()};
}

bool SCRMENU_FACE::NeedsRedraw() const { return SCRMENU::NeedsRedraw() || !(Look() == drawn); }

void SCRMENU_FACE::Compose(GFXOBJ16* canvas) {
  SCRMENU::Compose(canvas);
  // Recorded before the null check, so the empty look (all -1) counts as drawn too.
  drawn = Look();
  if (own == nullptr) return;
  // Without a loader, expression 0 uses library picture 1.
  if (loader == nullptr) return Paste(LibraryPicture(drawn.expression + 1), canvas, kExpressionX, kExpressionY);
  // If a Create fails, nothing is pasted, and drawn already matches, so the next try waits for
  // another Compose.
  if ((portrait.surface == nullptr && GFXOBJ16_Create(&portrait, 0, 0, kHeadWidth, kHeadHeight, 0) != 0) ||
      (small.surface == nullptr && GFXOBJ16_Create(&small, 0, 0, kSmallWidth, kSmallHeight, 0) != 0)) {
    return;
  }
  SCRMENU_DrawPortrait(*own, loader, &portrait);
  // The 60 x 76 head is shrunk to 40 x 51 and pasted at (117, 6).
  if (GFXOBJ16_Shrink(&portrait, &small) == 0) Paste(&small, canvas, kSmallX, kSmallY);
}
