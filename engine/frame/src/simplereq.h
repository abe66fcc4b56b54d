// SimpleReq: the simple requester, a modal message box in a framed window with a title, up to four
// text lines and one to three buttons. It runs its own frame loop (program frame 99) until a
// button is clicked or Escape is released, and answers with the chosen button's id. Its graphics
// come from "smpreq.bcf" and its window from "smpreq.ini" in the working directory; the button
// labels are part of the graphics. Main thread only.
#pragma once
#include <cstdint>

#include "engine/frame/src/prgframe.h"

class FCFLIB_OSGFXOBJ;
class GLOBAL_CONTROL_BASE;
class KORFONT_BASE;
class WINSYS_BASE;
struct IOEVE;

// The texts of a requester; every one may be null. The button texts only decide how many buttons
// there are.
struct SIMPLEREQ_TEXTS {
  const char* title;
  const char* lines[4];
  const char* buttons[3];
};

// Frame flags of the requester.
enum SIMPLEREQ_REDRAW : uint32_t {
  SIMPLEREQ_REDRAW_ALL = 1,      // window, buttons and texts
  SIMPLEREQ_REDRAW_BUTTONS = 2,  // the changed buttons and the texts
};

// Program frame id of the requester's loop.
constexpr int16_t SIMPLEREQ_FRAME = 99;
// Result of a requester ended without a button (Escape, or the program closing).
constexpr int16_t SIMPLEREQ_NO_ANSWER = -2;
// Result of a requester that could not be built.
constexpr int16_t SIMPLEREQ_FAILED = -1;

class SimpleReq : public PRGFRAME_BASE {
 public:
  // Loads the graphics, copies the texts and sets up the window on the display's draw target;
  // texts are drawn with `font`. The construction flag stays 0 when that fails (logged).
  SimpleReq(GLOBAL_CONTROL_BASE* control, KORFONT_BASE* font, const SIMPLEREQ_TEXTS* texts);
  ~SimpleReq() override;

  // Slot 1: frees window, graphics and text copies.
  void Release() override;
  // Slot 2: the modal loop; the chosen button's id, or SIMPLEREQ_NO_ANSWER.
  int16_t Run() override;
  // Slot 3: draws what the frame flags ask for, then presents the picture.
  int16_t Update() override;
  // Slot 4: asks for everything to be drawn again.
  int16_t Redraw() override;
  // Slot 5: the buttons' per-frame update.
  int16_t Step() override;

  // Handles one input event of the requester's frame.
  void OnInput(const IOEVE* event);
  // The chosen button's id, SIMPLEREQ_NO_ANSWER before a choice.
  int16_t Result() const { return result; }
  // The window, or null.
  const WINSYS_BASE* Window() const { return window; }

 private:
  // Copies one text (null stays null); false when memory fails.
  static bool Copy(const char* text, char** copy);
  // Draws the title and the text lines centred in the window.
  void DrawTexts();

  GLOBAL_CONTROL_BASE* control;
  KORFONT_BASE* font;
  char* title = nullptr;
  char* lines[4] = {};
  char* buttons[3] = {};
  int16_t buttonCount = 0;
  int16_t lineCount = 0;
  WINSYS_BASE* window = nullptr;
  FCFLIB_OSGFXOBJ* library = nullptr;
  int16_t result = SIMPLEREQ_NO_ANSWER;
};

// Builds a requester, runs it and destroys it: the chosen button's id, SIMPLEREQ_NO_ANSWER after
// Escape or a close, or SIMPLEREQ_FAILED when it could not be built.
int16_t SimpleReq_Run(GLOBAL_CONTROL_BASE* control, KORFONT_BASE* font, const SIMPLEREQ_TEXTS* texts);
