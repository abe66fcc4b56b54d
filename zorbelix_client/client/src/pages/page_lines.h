// PAGE_LINES: the input lines of a page, one of them active. Up and Down move the focus (not before
// the first line or beyond the last), Backspace deletes the character before the cursor, Delete
// clears the active line, characters go to the active line and a press on a line activates it.
// Only the active line shows the cursor; drawing gives it a lighter field and a focus frame.
#pragma once
#include <cstdint>
#include <memory>

#include "zorbelix_client/client/src/login/cominput.h"
#include "zorbelix_client/client/src/pages/page_kit.h"

class KORFONT_BASE;
struct GFXOBJ16;

class PAGE_LINES {
 public:
  static constexpr int kMaxLines = 3;

  // Adds a line in `rect` taking at most `maxLength` characters of `allowed`; the first line added
  // is the active one. The line, or null when kMaxLines lines exist.
  COMINPUT* Add(COMINPUT_RECT rect, int maxLength, const char* allowed);
  // Handles a key going down (virtual key code); true when it changed the lines.
  bool Key(uint32_t key);
  // Adds a character to the active line; true when it was taken.
  bool Char(char c);
  // Activates the line under (x, y); true when a line was hit.
  bool Press(int16_t x, int16_t y);
  // Makes line `index` the active one (ignored outside the lines).
  void Activate(int index);
  int Active() const { return active; }
  int Count() const { return count; }
  COMINPUT& Line(int index) { return *lines[index]; }
  // Draws every line, the active one with its focus. 0, or -1 when a line could not be drawn.
  int16_t Draw(GFXOBJ16* target, KORFONT_BASE* font, const PAGE_COLOURS& colours) const;

 private:
  std::unique_ptr<COMINPUT> lines[kMaxLines];
  int count = 0;
  int active = 0;
};
