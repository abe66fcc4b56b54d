// SCRMENU_FACE: the face menu at the bottom edge. Folded, only its tab shows, with the own figure's
// face (its own face library, expression and hair, shrunk to the tab); unfolded, a bar of sixteen
// expression buttons rises with it.
#pragma once
#include <cstdint>

#include "zorbelix_client/client/src/menus/scrmenu.h"
#include "zorbelix_client/client/src/menus/scrmenu_result.h"

class GLOB_LOADER;
class ZORBFIGUR;

constexpr int16_t SCRMENU_EXPRESSIONS = 16;

class SCRMENU_FACE : public SCRMENU {
 public:
  // The panel at (0, 600), 798 x 118, sliding up; 60 rows shown folded, 118 unfolded. The own
  // figure's face and hair come from `loader` (not owned; null: the library's expression pictures).
  explicit SCRMENU_FACE(GLOB_LOADER* loader);
  ~SCRMENU_FACE() override;

  // The figure whose expression the tab shows (null: none, and the buttons do nothing).
  void SetOwnFigure(ZORBFIGUR* figure);
  // Folded: a click below y 528 on the tab (115 < x < 160) unfolds. Unfolded: the tab
  // (115, 482, 45 x 58) folds; with an own figure the buttons (27 x 31 at y 560) give entries 1..16.
  // Clicks elsewhere in the shown part are taken without an entry; outside it SCRMENU_MISSED.
  SCRMENU_RESULT Hit(int16_t x, int16_t y);
  // The screen x of expression button `entry` (1..16).
  static int16_t ButtonX(int16_t entry);
  // Also true when the own figure's look (expression, sex, hair) differs from the one drawn last.
  bool NeedsRedraw() const override;

 protected:
  // Background, then the own figure's portrait in the tab's well (without a loader: picture
  // expression + 1 at (111, 10)).
  void Compose(GFXOBJ16* canvas) override;

 private:
  // What the tab shows: expression, sex and hair of the own figure, or all -1.
  struct SHOWN {
    int16_t expression = -1, sex = -1, hair = -1;
    bool operator==(const SHOWN&) const = default;
  };
  SHOWN Look() const;

  GLOB_LOADER* loader;
  ZORBFIGUR* own = nullptr;
  SHOWN drawn;
  GFXOBJ16 portrait;  // owned: the head at full size
  GFXOBJ16 small;     // owned: the head shrunk to the tab
};
