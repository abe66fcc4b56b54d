// Fixed-width decimal text of a number.
#pragma once
#include <cstdint>

// NumberText flag: pad with blanks instead of "0" (only with NUMTEXT_PAD).
inline constexpr int32_t NUMTEXT_BLANKS = 0x01;
// NumberText flag: pad numbers shorter than the width up to the width.
inline constexpr int32_t NUMTEXT_PAD = 0x04;

// Writes the decimal digits of |value| into `buffer` and returns it. Width is limited to 0..10;
// with NUMTEXT_PAD shorter numbers are padded on the left; longer numbers keep their last `width`
// digits; width 0 gives an empty text. `buffer` must hold width + 1 bytes (11 always suffice).
char* NumberText(int32_t value, char* buffer, int32_t width, int32_t flags);
