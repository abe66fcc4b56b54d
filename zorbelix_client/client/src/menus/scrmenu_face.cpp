#include "zorbelix_client/client/src/menus/scrmenu_face.h"

#include "zorbelix_client/client/src/figures/zorbfigur.h"

namespace {

constexpr SCRMENU_PLACE kPlace{0, 600, 798, 118, SCRMENU_SLIDE_UP, 60, 118};
constexpr int16_t kButtonX[SCRMENU_EXPRESSIONS] = {23,  66,  112, 162, 211, 255, 307, 357,
                                                   406, 458, 503, 549, 603, 651, 696, 742};
constexpr int16_t kButtonY = 560, kButtonWidth = 27, kButtonHeight = 31;
constexpr GFXRECT kTab{115, 482, 45, 58};
constexpr int16_t kFoldedTabTop = 528, kFoldedTabLeft = 115, kFoldedTabRight = 160;
constexpr int16_t kExpressionX = 111, kExpressionY = 10;

bool Inside(const GFXRECT& r, int16_t x, int16_t y) {
  return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
}

}  // namespace

SCRMENU_FACE::SCRMENU_FACE() : SCRMENU(kPlace) {}

void SCRMENU_FACE::SetOwnFigure(ZORBFIGUR* figure) {
  own = figure;
  RequestRedraw();
}

int16_t SCRMENU_FACE::ButtonX(int16_t entry) { return kButtonX[entry - 1]; }

SCRMENU_RESULT SCRMENU_FACE::Hit(int16_t x, int16_t y) {
  if (!Covers(x, y)) return SCRMENU_MISSED;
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
    if (Inside({ButtonX(entry), kButtonY, kButtonWidth, kButtonHeight}, x, y)) {
      return SCRMENU_Entry(SCRMENU_ID_FACE, entry);
    }
  }
  return SCRMENU_Taken(SCRMENU_ID_FACE);
}

bool SCRMENU_FACE::NeedsRedraw() const {
  return SCRMENU::NeedsRedraw() || (own != nullptr ? own->GetExpression() : -1) != drawnExpression;
}

void SCRMENU_FACE::Compose(GFXOBJ16* canvas) {
  SCRMENU::Compose(canvas);
  drawnExpression = own != nullptr ? own->GetExpression() : -1;
  if (own != nullptr) Paste(LibraryPicture(drawnExpression + 1), canvas, kExpressionX, kExpressionY);
}
