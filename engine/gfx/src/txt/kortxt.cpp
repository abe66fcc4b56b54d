// The text object: buffer, position, measuring, rendering, drawing and numbers.
#include "engine/gfx/src/txt/kortxt.h"

#include <cstdlib>

#include "engine/base/src/mem.h"
#include "engine/gfx/src/obj/gfxobj16.h"
#include "engine/gfx/src/txt/korfont.h"
#include "engine/gfx/src/txt/strfmt.h"

// The qualified call names this class's own Free.
KORTXT::~KORTXT() { KORTXT::Free(); }

int16_t KORTXT::Alloc(int32_t size) {
  // Freeing first means a failed Alloc leaves the object empty with flags 0, not holding the old
  // text.
  Free();
  if (size < 1) return -1;
  text = static_cast<char*>(BL_GETMEM(static_cast<size_t>(size)));
  if (!text) return -1;
  // An empty string rather than unset bytes, so the object counts as holding text but measures and
  // draws nothing.
  text[0] = '\0';
  flags = KORTXT_HOLDS_TEXT | KORTXT_OWNS_BUFFER;
  return 0;
}

void KORTXT::Attach(char* newText) {
  // Attaching over an owned buffer releases that buffer first.
  Free();
  text = newText;
  flags = KORTXT_HOLDS_TEXT;
}

void KORTXT::Free() {
  if ((flags & KORTXT_OWNS_BUFFER) && text) BL_DebugFreeMem(text);
  text = nullptr;
  flags = 0;
}

// Both the flag and a pointer are needed; after Free both are cleared.
int32_t KORTXT::IsEmpty() const { return (flags & KORTXT_HOLDS_TEXT) && text ? 0 : 1; }

void KORTXT::SetPosition(int16_t newX, int16_t newY) {
  x = newX;
  y = newY;
}

GFXRECT KORTXT::Measure(const KORFONT_BASE* font) const {
  GFXRECT rect{0, 0, 0, 0};
  if (!font || IsEmpty()) return rect;
  // Measured with spacing 0 and cut to 16 bits.
  rect.width = static_cast<int16_t>(font->Measure(text, 0));
  rect.height = static_cast<int16_t>(font->Height());
  return rect;
}

void KORTXT::Centre(const KORFONT_BASE* font, const GFXRECT* rect) {
  GFXRECT size = Measure(font);
  // Each half is rounded down on its own: rect x 10, width 101 and text width 31 give 10 + 50 - 15
  // = 45. `rect` must not be null.
  x = static_cast<int16_t>(rect->x + rect->width / 2 - size.width / 2);
  y = static_cast<int16_t>(rect->y + rect->height / 2 - size.height / 2);
}

GFXOBJ16* KORTXT::Render(const STRFMT* style) const {
  KORFONT_BASE* font = style ? style->GetFont() : nullptr;
  GFXRECT size = Measure(font);
  // A null style or font measures 0 by 0 and returns here, so `style` is non-null wherever it is
  // read below.
  if (size.width < 1 || size.height < 1) return nullptr;
  GFXOBJ16* object = BL_NEW GFXOBJ16;
  if (!object) return nullptr;
  GFXOBJ16_Init(object);
  if (GFXOBJ16_Create(object, 0, 0, size.width, size.height, 0) != 0) {
    delete object;
    return nullptr;
  }
  // The fill gives the background even when it is 0, because DrawStringColoured with background 0
  // leaves those pixels untouched.
  GFXOBJ16_FillAll(object, style->background);
  font->DrawStringColoured(object, 0, 0, style->ink, style->background, text, 0);
  object->x = x;
  object->y = y;
  return object;
}

int32_t KORTXT::Draw(const STRFMT* style, GFXOBJ16* target) const {
  KORFONT_BASE* font = style ? style->GetFont() : nullptr;
  if (!font || IsEmpty()) return 0;
  return font->DrawStringColoured(target, x, y, style->ink, style->background, text, 0);
}

int16_t KORTXT::SetNumber(int32_t number, int16_t places, uint32_t numberFlags) {
  if (places < 1) places = 1;
  if (places > KORTXT_NUMBER_PLACES) places = KORTXT_NUMBER_PLACES;
  if (Alloc(places + 1) != 0) return -1;
  // The value is widened to 64 bits before taking the absolute value, so -2147483648 gives
  // 2147483648 (10 digits, within the places limit).
  uint64_t value = static_cast<uint64_t>(std::llabs(static_cast<int64_t>(number)));
  char digits[KORTXT_NUMBER_PLACES];
  int32_t used = 0;
  // Digits are collected lowest first. The do-while writes "0" for 0. It stops after `places`
  // digits, so 12345 in 3 places keeps "345".
  do {
    digits[used++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0 && used < places);
  int32_t at = 0;
  // Padding fills up to `places`: 7 in 3 places gives "007", or "  7" with blanks; without the pad
  // flag it is "7".
  if (numberFlags & KORTXT_NUMBER_PAD) {
    const char pad = (numberFlags & KORTXT_NUMBER_BLANKS) ? ' ' : '0';
    for (; at < places - used; ++at) text[at] = pad;
  }
  while (used > 0) text[at++] = digits[--used];
  text[at] = '\0';
  return 0;
}
