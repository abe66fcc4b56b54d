// The input lines of a page.
#include "zorbelix_client/client/src/pages/page_lines.h"

#include "engine/gfx/src/gfx/gfxrect.h"
#include "engine/gfx/src/obj/gfxobj16.h"
#include "engine/platform/plat_messages.h"
#include "zorbelix_client/client/src/pages/cominput_view.h"

namespace {

constexpr int16_t kFocusWidth = 2;  // the active line's frame, outside its rectangle

// Draws a frame of `width` pixels around `r` on `target`.
void Frame(GFXOBJ16* target, const COMINPUT_RECT& r, int16_t width, uint16_t colour) {
  // Top and bottom strips span the rectangle plus both side frames; the side strips cover only its
  // height. For {340, 226, 370, 18} and width 2: top at (338, 224) 374x2, bottom at (338, 244),
  // left at (338, 226) 2x18, right at (710, 226).
  GFXRECT edge;
  GFXRECT_Set(&edge, static_cast<int16_t>(r.x - width), static_cast<int16_t>(r.y - width),
              static_cast<int16_t>(r.width + 2 * width), width);
  GFXOBJ16_Fill(target, &edge, colour);
  GFXRECT_Set(&edge, static_cast<int16_t>(r.x - width), static_cast<int16_t>(r.y + r.height),
              static_cast<int16_t>(r.width + 2 * width), width);
  GFXOBJ16_Fill(target, &edge, colour);
  GFXRECT_Set(&edge, static_cast<int16_t>(r.x - width), r.y, width, r.height);
  GFXOBJ16_Fill(target, &edge, colour);
  GFXRECT_Set(&edge, static_cast<int16_t>(r.x + r.width), r.y, width, r.height);
  GFXOBJ16_Fill(target, &edge, colour);
}

}  // namespace

COMINPUT* PAGE_LINES::Add(COMINPUT_RECT rect, int maxLength, const char* allowed) {
  // When full nothing is created and the active line stays as it was.
  if (count == kMaxLines) return nullptr;
  lines[count] = std::make_unique<COMINPUT>(rect, maxLength, allowed);
  COMINPUT* line = lines[count].get();
  ++count;
  // Re-activating the current line hides the new line's cursor; for the first line count is now 1,
  // so Activate(0) shows its cursor.
  Activate(active);
  return line;
}

void PAGE_LINES::Activate(int index) {
  // An index outside the lines leaves the active line and the cursors unchanged.
  if (index < 0 || index >= count) return;
  active = index;
  for (int i = 0; i < count; ++i) {
    if (i == active) {
      lines[i]->ShowCursor();
    } else {
      lines[i]->HideCursor();
    }
  }
}

bool PAGE_LINES::Key(uint32_t key) {
  // With no line every key is unhandled; lines[active] would be empty.
  if (count == 0) return false;
  switch (key) {
    case VK_UP:
      // Up on the first line and Down on the last report that nothing changed.
      if (active == 0) return false;
      Activate(active - 1);
      return true;
    case VK_DOWN:
      if (active == count - 1) return false;
      Activate(active + 1);
      return true;
    case VK_BACK:
      // Backspace reports a change only when DeleteLast removed something.
      return lines[active]->DeleteLast();
    case VK_DELETE:
      // Delete counts as a change even on an empty line.
      lines[active]->Clear();
      return true;
    default:
      return false;
  }
}

// The count check keeps a character from reaching a line that does not exist.
bool PAGE_LINES::Char(char c) { return count > 0 && lines[active]->AddChar(c); }

bool PAGE_LINES::Press(int16_t x, int16_t y) {
  // Lines are tested in the order they were added; the first hit is activated.
  for (int i = 0; i < count; ++i) {
    if (lines[i]->Hit(x, y)) {
      Activate(i);
      return true;
    }
  }
  return false;
}

int16_t PAGE_LINES::Draw(GFXOBJ16* target, KORFONT_BASE* font, const PAGE_COLOURS& colours) const {
  int16_t status = 0;
  // A failed line does not stop the others from being drawn.
  for (int i = 0; i < count; ++i) {
    const bool focused = i == active;
    // The active line gets a 2-pixel frame in the focus colour, every other line a 1-pixel frame
    // in the frame colour.
    Frame(target, lines[i]->Rect(), focused ? kFocusWidth : 1, focused ? colours.focus : colours.frame);
    if (COMINPUT_Draw(*lines[i], target, font, colours.text, focused ? colours.activeField : colours.field) != 0) {
      status = -1;
    }
  }
  return status;
}
