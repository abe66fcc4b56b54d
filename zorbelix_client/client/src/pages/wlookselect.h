// WM_WLOOKSELECT: the look window during a visit. It shows the look page's scroll bars and preview
// (continue as ok, back as cancel) on "gfx\back3.gro" over the client's screen, starting from the
// own figure's parts. The sex shows as chosen at registration and cannot be changed here.
#pragma once
#include <cstdint>

#include "zorbelix_client/client/src/pages/look_chooser.h"
#include "zorbelix_client/client/src/pages/look_parts.h"
#include "zorbelix_client/client/src/pages/page_window.h"

class WM_WLOOKSELECT : public PAGE_WINDOW {
 public:
  // Loads "gfx\zorbmenu.bcf" ("WLOOKSELECT: GfxLib not found" when missing), the font, the
  // background, the scroll bars and the preview; the parts start at `parts` (LOOK_CHOOSER_PART
  // order: hair, left arm, right arm, body); `sex` is 1 (man) or 2 (woman); the window draws on
  // `target`. InitResult tells whether the window can be shown.
  WM_WLOOKSELECT(GLOBAL_CONTROL_BASE* control, GFXOBJ16* target, const int16_t parts[LOOKPART_COUNT], int16_t sex);

  // The library number of `part`: the one chosen, or the starting one while that part's scroll bar
  // was not moved from where it started (also when it could not reach the starting number).
  int16_t Part(int part) const;

 protected:
  void OnPress(int16_t x, int16_t y) override;
  void OnMove(int16_t x, int16_t y) override;
  void DrawControls(GFXOBJ16* target) override;

 private:
  int16_t start[LOOKPART_COUNT];    // the own figure's parts
  int16_t initial[LOOKPART_COUNT];  // where the scroll bars started
  LOOK_CHOOSER chooser;
  SEX_SELECTION sex;
};
