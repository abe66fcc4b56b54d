// WINSYS_BASE: a framed window drawn from pieces of a graphic library. A configuration file gives
// the window's place and the library entries of its corner, edge and fill pieces; the size is
// corrected so that the pieces fit. The window owns a click group with one to three buttons.
// Main thread only.
#pragma once
#include <cstdint>

#include "engine/frame/src/winframe.h"
#include "engine/gfx/src/gfx/gfxrect.h"

class CLICKITEM;
class CLICKITEM_CTRL;
class FCFLIB_OSGFXOBJ;
struct GFXOBJ16;

// Redraw flags.
enum WINSYS_REDRAW : uint32_t {
  WINSYS_REDRAW_FRAME = 1,
  WINSYS_REDRAW_BUTTONS = 2,
  WINSYS_REDRAW_ALL = 0xFFFFFFFFu,
};

// Size and offsets of the buttons: at y = window y + height - WINSYS_BUTTON_RISE.
constexpr int16_t WINSYS_BUTTON_WIDTH = 50;
constexpr int16_t WINSYS_BUTTON_HEIGHT = 20;
constexpr int16_t WINSYS_BUTTON_RISE = 30;

class WINSYS_BASE {
 public:
  WINSYS_BASE() = default;
  WINSYS_BASE(const WINSYS_BASE&) = delete;
  WINSYS_BASE& operator=(const WINSYS_BASE&) = delete;
  // Deletes the click group.
  virtual ~WINSYS_BASE();

  // Reads place and pieces from `configFile`, corrects the size to the pieces of `library` (not
  // owned), makes the click group with `buttonCount` (1..3) buttons and asks for a full redraw.
  // Logs "WINSYS_BASE::Init: OK." (level 4); 0, or -1 (logged at 16).
  int16_t Init(const char* configFile, FCFLIB_OSGFXOBJ* library, GFXOBJ16* target, int16_t buttonCount);
  // Draws fill and frame and clears the frame redraw flag. 0, or -1 without library (logged).
  int16_t Draw();
  // Slot 0: frame and every button; then all redraw flags are clear.
  virtual void DrawAll();
  // Slot 1: the frame when asked for, the buttons whose state changed when asked for; then all
  // redraw flags are clear.
  virtual void Update();
  // Slot 2: creates the buttons of the button count. 0, or -1 (logged).
  virtual int16_t CreateButtons();

  // The click group's hover result; a change from the last result asks for the buttons' redraw.
  int16_t Hover(int16_t x, int16_t y);
  // The button under the pointer, toggled between pressed and normal (asking for the buttons'
  // redraw), or null.
  CLICKITEM* Click(int16_t x, int16_t y);
  // The click group's per-frame update; a change asks for the buttons' redraw. 1 after a change.
  int16_t Step();
  // Asks for a redraw of the given WINSYS_REDRAW parts.
  void SetRedraw(uint32_t parts) { redraw |= parts; }
  // The window's place and corrected size.
  GFXRECT Rect() const { return rect; }
  // The click group, or null before Init.
  CLICKITEM_CTRL* Buttons() const { return clicks; }

 private:
  // Reads the configuration; false when it cannot be opened.
  bool ReadConfig(const char* configFile);
  // The frame pieces of the library.
  WINFRAME Frame() const { return WINFRAME_FromLibrary(library, pieces); }

  CLICKITEM_CTRL* clicks = nullptr;  // owned
  int16_t buttonCount = 0;
  GFXRECT rect{0, 0, 0, 0};
  uint32_t redraw = 0;
  FCFLIB_OSGFXOBJ* library = nullptr;
  GFXOBJ16* target = nullptr;
  int16_t pieces[WINSYS_PIECES] = {};
  int16_t lastHover = 0;
};
