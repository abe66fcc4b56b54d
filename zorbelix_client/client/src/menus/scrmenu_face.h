// SCRMENU_FACE: the face menu at the bottom edge. Folded, only its tab shows, with the own figure's
// current expression; unfolded, a bar of sixteen expression buttons rises with it.
#pragma once
#include <cstdint>

#include "zorbelix_client/client/src/menus/scrmenu.h"
#include "zorbelix_client/client/src/menus/scrmenu_result.h"

class ZORBFIGUR;

constexpr int16_t SCRMENU_EXPRESSIONS = 16;

class SCRMENU_FACE : public SCRMENU {
 public:
  // The panel at (0, 600), 798 x 118, sliding up; 60 rows shown folded, 118 unfolded.
  SCRMENU_FACE();

  // The figure whose expression the tab shows (null: none, and the buttons do nothing).
  void SetOwnFigure(ZORBFIGUR* figure);
  // Folded: a click below y 528 on the tab (115 < x < 160) unfolds. Unfolded: the tab
  // (115, 482, 45 x 58) folds; with an own figure the buttons (27 x 31 at y 560) give entries 1..16.
  // Clicks elsewhere in the shown part are taken without an entry; outside it SCRMENU_MISSED.
  SCRMENU_RESULT Hit(int16_t x, int16_t y);
  // The screen x of expression button `entry` (1..16).
  static int16_t ButtonX(int16_t entry);
  // Also true when the own figure's expression differs from the one drawn last.
  bool NeedsRedraw() const override;

 protected:
  // Background, then picture expression + 1 at (111, 10).
  void Compose(GFXOBJ16* canvas) override;

 private:
  ZORBFIGUR* own = nullptr;
  int16_t drawnExpression = -1;  // -1: no face drawn
};
