// COMINPUT drawing.
#include "zorbelix_client/client/src/pages/cominput_view.h"

#include <string>

#include "engine/gfx/src/gfx/gfxrect.h"
#include "engine/gfx/src/obj/gfxobj16.h"
#include "engine/gfx/src/txt/korfont.h"

namespace {
// Kept on both sides of the text, so the text's room is the width less 4 pixels.
constexpr int16_t kTextIndent = 2;  // pixels between the rectangle's left edge and the text
}  // namespace

int16_t COMINPUT_Draw(const COMINPUT& line, GFXOBJ16* target, KORFONT_BASE* font, uint16_t textColour,
                      uint16_t backColour) {
  // Without a target or a font nothing is drawn.
  if (!target || !font) return -1;
  const COMINPUT_RECT r = line.Rect();
  GFXRECT area;
  GFXRECT_Set(&area, r.x, r.y, r.width, r.height);
  // A failed fill returns -1 before any text is drawn.
  if (GFXOBJ16_Fill(target, &area, backColour) != 0) return -1;
  std::string shown = line.DisplayText();
  const int32_t room = r.width - 2 * kTextIndent;
  size_t skip = 0;
  while (skip < shown.size() && font->Measure(shown.c_str() + skip, 0) > room) ++skip;
  const int32_t height = font->Height();
  // A 20-pixel rectangle with a 12-pixel font puts the text at r.y + 4; a rectangle no taller than
  // the font puts it at the top.
  const int16_t y = static_cast<int16_t>(r.height > height ? r.y + (r.height - height) / 2 : r.y);
  font->DrawStringColoured(target, static_cast<int16_t>(r.x + kTextIndent), y, textColour, 0, shown.c_str() + skip, 0);
  return 0;
}
