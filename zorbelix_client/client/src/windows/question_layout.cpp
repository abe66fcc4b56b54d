// Cutting a poll's question into lines.
#include "zorbelix_client/client/src/windows/question_layout.h"

#include <cstring>

#include "engine/gfx/src/txt/korfont.h"

namespace {

// Copies `length` characters of `text` into `line` (cut to the line size).
void Put(char* line, const char* text, size_t length) {
  // Anything longer than the line size is cut to 159 characters plus the terminator.
  if (length >= QUESTION_LINE_SIZE) length = QUESTION_LINE_SIZE - 1;
  std::memcpy(line, text, length);
  line[length] = '\0';
}

}  // namespace

void QUESTION_Layout(const KORFONT_BASE* font, const char* question, QUESTION_LINES* out) {
  out->count = 0;
  out->cut = false;
  if (!question) question = "";
  // Without a font nothing can be measured, so the whole question goes on one uncut line.
  if (!font || font->Measure(question, 0) < QUESTION_ONE_LINE_LIMIT) {
    Put(out->lines[out->count++], question, std::strlen(question));
    return;
  }
  out->cut = true;
  const char* start = question;
  // At most 16 lines are made; text left after them is dropped.
  while (*start != '\0' && out->count < QUESTION_MAX_LINES) {
    size_t taken = 0;
    int32_t width = 0;
    const char* lastBlank = nullptr;
    // The width is checked before each character is added, so a line can pass 250 by its last
    // character. For example, at 10 pixels a character, the loop stops after 25 characters with a
    // width of 250.
    while (start[taken] != '\0' && width < QUESTION_LINE_WIDTH) {
      if (start[taken] == ' ') lastBlank = start + taken;
      width += font->CharWidth(static_cast<uint8_t>(start[taken]));
      ++taken;
    }
    // When the rest of the text fits, the whole rest is taken even if it has blanks.
    if (start[taken] != '\0' && lastBlank) {
      Put(out->lines[out->count++], start, static_cast<size_t>(lastBlank - start));
      // The next line starts after the blank, so it does not begin with one.
      start = lastBlank + 1;
    } else {
      Put(out->lines[out->count++], start, taken);
      start += taken;
    }
  }
}
