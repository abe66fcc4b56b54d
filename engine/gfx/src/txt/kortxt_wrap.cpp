// Word-wrapped drawing of a text object.
#include <algorithm>
#include <cstring>

#include "engine/base/src/mem.h"
#include "engine/gfx/src/obj/gfxobj16.h"
#include "engine/gfx/src/txt/korfont.h"
#include "engine/gfx/src/txt/kortxt.h"

namespace {
constexpr char kBreak = '~';
}  // namespace

void KORTXT::CleanCopy(const char* source, char* destination) {
  for (; *source; ++source) {
    if (*source != '\n' && *source != '\r' && *source != '\t') *destination++ = *source;
  }
  *destination++ = ' ';
  *destination = '\0';
}

int32_t KORTXT::DrawWrapped(KORFONT_BASE* font, GFXOBJ16* target, int16_t width, int16_t spacing) const {
  if (!font || !target || IsEmpty()) return 0;
  char* words = static_cast<char*>(BL_GETMEM(std::strlen(text) + 2));
  if (!words) return -1;
  CleanCopy(text, words);
  // A line ends at the wrap width or at the target's right edge, whichever comes first: the font
  // draws nothing past the edge, so a word that would pass it must go to the next line.
  const int32_t lineEnd = std::min<int32_t>(x + (width < 1 ? target->width : width), target->width);
  int32_t atX = x, atY = y, lines = 1;
  char* word = words;
  while (*word) {
    // A word runs up to and including its blank or "~", or to the end of the text.
    char* end = word;
    while (*end && *end != ' ' && *end != kBreak) ++end;
    const bool breakAfter = *end == kBreak;
    if (*end) *end++ = ' ';
    const char kept = *end;
    *end = '\0';
    // A word that does not fit goes to the next line, unless the line is still empty.
    if (atX > x && atX + font->Measure(word, spacing) > lineEnd) {
      atX = x;
      atY += font->Height();
      ++lines;
    }
    atX += font->DrawString(target, static_cast<int16_t>(atX), static_cast<int16_t>(atY), word, spacing);
    *end = kept;
    if (breakAfter) {
      atX = x;
      atY += font->Height();
      ++lines;
    }
    word = end;
  }
  BL_DebugFreeMem(words);
  return lines;
}
