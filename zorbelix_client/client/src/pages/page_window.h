// PAGE_WINDOW: a page's controls shown as a window during a visit. It covers the client's screen
// with the page's background picture, its continue button as ok and its back button as cancel, and
// the controls of the derived window; the client feeds it clicks and pointer moves and draws it in
// its own frame.
#pragma once
#include <cstdint>

#include "engine/gfx/src/gfx/gfxmisc.h"
#include "engine/gfx/src/obj/clickit.h"
#include "zorbelix_client/client/src/pages/page_kit.h"
#include "zorbelix_client/client/src/pages/page_screen.h"

class GLOBAL_CONTROL_BASE;
struct GFXOBJ16;

// What Click decided.
enum PAGE_WINDOW_CHOICE : int16_t { PAGEWIN_NONE = -1, PAGEWIN_OK = 0, PAGEWIN_CANCEL = 1 };

class PAGE_WINDOW {
 public:
  virtual ~PAGE_WINDOW();
  PAGE_WINDOW(const PAGE_WINDOW&) = delete;
  PAGE_WINDOW& operator=(const PAGE_WINDOW&) = delete;

  // 0 when the window was made, -1 when it cannot be shown (logged).
  int16_t InitResult() const { return initResult; }
  // Draws background, buttons and controls on the target without presenting them. 0, or -1 when
  // the window was not made.
  virtual int16_t Draw();
  // A left-button click at (x, y): PAGEWIN_OK or PAGEWIN_CANCEL from the buttons, else the
  // controls take it and the answer is PAGEWIN_NONE; a window that was not made answers
  // PAGEWIN_CANCEL, so the caller closes it.
  int16_t Click(int16_t x, int16_t y);
  // The pointer moved to (x, y): highlights the button or control under it.
  void Hover(int16_t x, int16_t y);

 protected:
  // Loads the menu library and font into the kit and the background picture `backgroundFile` for
  // `target` (the client's screen). KitLoaded tells whether that worked.
  PAGE_WINDOW(GLOBAL_CONTROL_BASE* control, GFXOBJ16* target, const char* backgroundFile);
  bool KitLoaded() const { return kit.menu != nullptr; }
  // Adds the ok button (continue pictures 24, 25, 26) at (okX, okY) and the cancel button (back
  // pictures 21, 22, 23) at (cancelX, cancelY), 151 x 140 each. 0, or -1 when a picture is missing.
  int16_t AddButtons(int16_t okX, int16_t okY, int16_t cancelX, int16_t cancelY);
  // The derived window is complete: the window can be shown.
  void SetReady() { initResult = 0; }
  // A left-button click beside the buttons.
  virtual void OnPress(int16_t x, int16_t y) = 0;
  // The pointer moved to (x, y).
  virtual void OnMove(int16_t x, int16_t y) = 0;
  // The controls' per-frame update, then their drawing over background and buttons.
  virtual void DrawControls(GFXOBJ16* target) = 0;

  PAGE_KIT kit;
  GFXOBJ16* target;

 private:
  int16_t initResult = -1;
  GFXMISC background;
  CLICKITEM_CTRL buttons;
};
