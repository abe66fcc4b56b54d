// WM_WHOBBYSELECT: the hobby window during a visit. It shows the hobby page's controls (item boxes,
// list box, list arrows, continue as ok and back as cancel) on "gfx//back4.gro" over the client's
// screen; the client feeds it clicks and pointer moves and draws it in its own frame.
#pragma once
#include <cstdint>
#include <memory>

#include "engine/gfx/src/gfx/gfxmisc.h"
#include "engine/gfx/src/obj/clickit.h"
#include "zorbelix_client/client/src/pages/hobby_chooser.h"
#include "zorbelix_client/client/src/pages/page_kit.h"

class GLOBAL_CONTROL_BASE;

// What Click decided.
enum WHOBBY_CHOICE : int16_t { WHOBBY_NONE = -1, WHOBBY_OK = 0, WHOBBY_CANCEL = 1 };

class WM_WHOBBYSELECT {
 public:
  // Loads "gfx\zorbmenu.bcf" ("WHOBBYSELECT: GfxLib not found" when missing), the font, the
  // background and "hobbies.ini" ("ZORB_WHOBBYSELECT: could not open 'hobbies.ini'" leaves the list
  // empty); the boxes hold `hobbies`. InitResult tells whether the window can be shown.
  WM_WHOBBYSELECT(GLOBAL_CONTROL_BASE* control, const int16_t hobbies[4]);
  ~WM_WHOBBYSELECT();
  WM_WHOBBYSELECT(const WM_WHOBBYSELECT&) = delete;
  WM_WHOBBYSELECT& operator=(const WM_WHOBBYSELECT&) = delete;

  // 0 when the window was made, -1 when it cannot be shown (logged).
  int16_t InitResult() const { return initResult; }
  // Draws the window on the display's draw target without presenting it; logs
  // "ZORB_WHOBBYSELECT: Draw!" and "ZORB_WHOBBYSELECT: Draw ready!". 0, or -1 when not made.
  int16_t Draw();
  // A left-button click at (x, y): WHOBBY_OK or WHOBBY_CANCEL from the buttons, else WHOBBY_NONE
  // (the boxes, list and arrows act as on the hobby page); a window that was not made answers
  // WHOBBY_CANCEL, so the caller closes it.
  int16_t Click(int16_t x, int16_t y);
  // The pointer moved to (x, y): highlights the button or arrow under it.
  void Hover(int16_t x, int16_t y);
  // The four chosen hobbies.
  const int16_t* Hobbies() const;

 private:
  GLOBAL_CONTROL_BASE* control;
  int16_t initResult = -1;
  int16_t start[kHobbyBoxes];
  PAGE_KIT kit;
  GFXMISC background;
  CLICKITEM_CTRL buttons;
  std::unique_ptr<HOBBY_CHOOSER> chooser;
};
