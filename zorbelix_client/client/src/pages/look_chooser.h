// LOOK_CHOOSER: the look controls shared by the look page and the look window: one scroll bar per
// body part (hair: folder "gfx\typen\hair", picture at (90, 167), arrows at (161, 130) and
// (203, 130); right arm: "gfx\typen\armr", (49, 244), arrows (67, 369) and (109, 369); left arm:
// "gfx\typen\arml", (127, 244), arrows (252, 369) and (294, 369); body: "gfx\typen\body",
// (89, 204), arrows (161, 324) and (203, 324)) and the preview of the chosen figure at (457, 197).
#pragma once
#include <cstdint>
#include <memory>

#include "zorbelix_client/client/src/pages/look_parts.h"
#include "zorbelix_client/client/src/pages/scroll_bar.h"

class FCFLIB_OSGFXOBJ;
struct GFXOBJ16;

// The body parts in the order of the look record (record index = part + 1) and of the world's
// body-part numbers.
enum LOOK_CHOOSER_PART : int { LOOKPART_HAIR, LOOKPART_ARMLEFT, LOOKPART_ARMRIGHT, LOOKPART_BODY, LOOKPART_COUNT };

class LOOK_CHOOSER {
 public:
  // Makes the four scroll bars from the menu library's arrows and the part folders (the reserve
  // from "gfx\data.bin") and the preview; logs "WM_HS_INIT: RUMPFloaded" and "WM_HS_INIT: PREVIEW
  // loaded". 0, or -1 (logged "WM_HS_INIT: can't create WM_SCROLLBAR hair", "... arm_r", "...
  // arm_l", "... rumpf", or by the preview).
  int16_t Init(FCFLIB_OSGFXOBJ* menu);
  // Takes the library number of `part` from an earlier choice when the scroll bar can reach it.
  void SetPart(int part, int16_t number);
  // The chosen library number of `part`.
  int16_t Part(int part) const;
  // A left-button press at (x, y) on an arrow moves its part; true when one was hit.
  bool Press(int16_t x, int16_t y);
  // The pointer moved to (x, y).
  void Hover(int16_t x, int16_t y);
  // Once per frame: the arrows' release and highlight.
  void Update();
  // Draws the scroll bars and the preview of the chosen parts for `sex` (1 man, 2 woman).
  void Draw(GFXOBJ16* target, int16_t sex);

 private:
  std::unique_ptr<SCROLL_BAR> bars[LOOKPART_COUNT];
  LOOK_PREVIEW preview;
};
