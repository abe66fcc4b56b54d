// The layout of a poll's question: one line when it is narrow enough, otherwise cut into lines of
// about 250 pixels at their last blank.
#pragma once
#include <cstdint>

class KORFONT_BASE;

// Widest question written on one line, and the width at which a cut line ends.
constexpr int32_t QUESTION_ONE_LINE_LIMIT = 251;
constexpr int32_t QUESTION_LINE_WIDTH = 250;
constexpr int32_t QUESTION_MAX_LINES = 16;
constexpr int32_t QUESTION_LINE_SIZE = 160;

struct QUESTION_LINES {
  int32_t count;
  bool cut;  // true when the question was cut (the line number then ends one past the last line)
  char lines[QUESTION_MAX_LINES][QUESTION_LINE_SIZE];
};

// Lays out `question` in `font`. Narrower than QUESTION_ONE_LINE_LIMIT (or without a font): one
// line, not cut. Otherwise characters are taken while the line is narrower than
// QUESTION_LINE_WIDTH; when text is left the line is cut at its last blank (the next line starts
// after it), or where the width was reached when it has none.
void QUESTION_Layout(const KORFONT_BASE* font, const char* question, QUESTION_LINES* out);
