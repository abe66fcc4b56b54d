// WM_WHOBBYSELECT: the hobby window during a visit. It shows the hobby page's controls (item boxes,
// list box, list arrows, continue as ok and back as cancel) on "gfx//back4.gro" over the client's
// screen.
#pragma once
#include <cstdint>
#include <memory>

#include "zorbelix_client/client/src/pages/hobby_chooser.h"
#include "zorbelix_client/client/src/pages/page_window.h"

class WM_WHOBBYSELECT : public PAGE_WINDOW {
 public:
  // Loads "gfx\zorbmenu.bcf" ("WHOBBYSELECT: GfxLib not found" when missing), the font, the
  // background and "hobbies.ini" ("ZORB_WHOBBYSELECT: could not open 'hobbies.ini'" leaves the list
  // empty); the boxes hold `hobbies`; the window draws on `target`. InitResult tells whether the
  // window can be shown.
  WM_WHOBBYSELECT(GLOBAL_CONTROL_BASE* control, GFXOBJ16* target, const int16_t hobbies[4]);

  // Draws the window; logs "ZORB_WHOBBYSELECT: Draw!" and "ZORB_WHOBBYSELECT: Draw ready!".
  int16_t Draw() override;
  // The four chosen hobbies.
  const int16_t* Hobbies() const;

 protected:
  void OnPress(int16_t x, int16_t y) override;
  void OnMove(int16_t x, int16_t y) override;
  void DrawControls(GFXOBJ16* target) override;

 private:
  int16_t start[kHobbyBoxes];
  std::unique_ptr<HOBBY_CHOOSER> chooser;
};
