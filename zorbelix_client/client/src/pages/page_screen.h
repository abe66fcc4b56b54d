// PAGE_SCREEN: the frame every full-screen page runs in. It registers an input callback under the
// page's frame number, runs 40-millisecond frames until a result is set, removes its frame and
// returns the result. The page shows a background picture, a button menu of the start menu
// library (each button: position, size, pictures for normal, pressed and highlighted, a result)
// and the controls of the derived page, which gets the keys, characters and presses beside the
// buttons. Escape gives the page's back result. A notice (why the last visit ended) is shown in the
// chat client's message window over the page until the player closes it.
#pragma once
#include <cstdint>

#include "engine/frame/src/prgframe.h"
#include "engine/gfx/src/gfx/gfxmisc.h"
#include "engine/gfx/src/obj/clickit.h"
#include "zorbelix_client/client/src/login/visit_notice.h"
#include "zorbelix_client/client/src/pages/page_kit.h"

class WINDOW_REQUESTER_BASE;
struct GFXOBJ16;
struct IOEVE;

// A button of a page's menu: the three pictures of the menu library and the page result it gives.
struct PAGE_BUTTON {
  int16_t x, y, width, height;
  int16_t normal, pressed, highlighted;
  int16_t result;
};

// Adds `button` to `group` with its pictures from `menu`, hit on its whole rectangle and drawn
// transparent. 0, or -1 when a picture is missing from the library.
int16_t PAGE_AddButton(CLICKITEM_CTRL* group, FCFLIB_OSGFXOBJ* menu, const PAGE_BUTTON& button);

// What Run gives when the page could not be shown.
inline constexpr int16_t kPageFailed = -1;

class PAGE_SCREEN : public PRGFRAME_BASE {
 public:
  // A page under frame number `frameId` on the background picture `background` (a missing picture
  // leaves the page black); Escape gives `backResult`. Sets the construction flag when the kit is
  // complete and the display is there.
  PAGE_SCREEN(PAGE_KIT* kit, int16_t frameId, const char* background, int16_t backResult);
  ~PAGE_SCREEN() override;

  // Adds a button to the menu. 0, or -1 when a picture is missing from the library.
  int16_t AddButton(const PAGE_BUTTON& button);
  // Shows `notice` in the message window ("qrreq2.ini") over the page and logs its title and lines
  // ("PAGE: Message: ..."). Until its button, Enter or Escape closes it, the page takes no other
  // input. 0, or -1 when the window cannot be made (logged; the page works without it).
  int16_t ShowNotice(const VISIT_NOTICE& notice);
  // True while the message window is open.
  bool NoticeOpen() const { return notice != nullptr; }
  // Slot 2: runs the page until it has a result: the result, or PAGE_CLOSED when the program is
  // asked to end, kPageFailed when the frame cannot be registered.
  int16_t Run() override;
  // Slot 3: draws background, buttons and controls and presents them when something changed.
  int16_t Update() override;
  // Slot 4: asks for the whole page again.
  int16_t Redraw() override;
  // Slot 5: the buttons' per-frame update and the page's animation.
  int16_t Step() override;

  // Feeds one input event to the page (the frame's callback does this for the current page).
  void Input(const IOEVE& event);
  // The result set so far, or kPageFailed.
  int16_t Result() const { return result; }

  // Result of Run when the program's exit status ended the page.
  static constexpr int16_t PAGE_CLOSED = -2;

 protected:
  // Ends the page with `value` after this frame.
  void EndWith(int16_t value);
  // Input while the message window is open: its button, Enter or Escape close it.
  void NoticeInput(const IOEVE& event);
  void CloseNotice();
  // A key went down (virtual key code).
  virtual void OnKeyDown(uint32_t key) {}
  // A character was typed (Windows-1252).
  virtual void OnChar(char c) {}
  // The left button went down at (x, y) beside every button.
  virtual void OnPress(int16_t x, int16_t y) {}
  // The mouse moved to (x, y).
  virtual void OnMove(int16_t x, int16_t y) {}
  // Draws the page's own controls over background and buttons.
  virtual void DrawControls(GFXOBJ16* target) {}
  // One frame of the page's own animation; true when the page must be drawn again.
  virtual bool Animate() { return false; }

  PAGE_KIT* kit;

 private:
  int16_t frameId;
  int16_t backResult;
  int16_t result = kPageFailed;
  GFXMISC background;
  CLICKITEM_CTRL buttons;
  WINDOW_REQUESTER_BASE* notice = nullptr;  // the open message window, owned
};
