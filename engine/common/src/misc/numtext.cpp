// Fixed-width number text.
#include "engine/common/src/misc/numtext.h"

namespace {

constexpr int32_t kMaxWidth = 10;  // digits of the largest 32-bit magnitude

}  // namespace

char* NumberText(int32_t value, char* buffer, int32_t width, int32_t flags) {
  if (!buffer) return nullptr;
  if (width < 0) width = 0;
  if (width > kMaxWidth) width = kMaxWidth;

  // The magnitude in 64 bits, so that the most negative value has one too.
  int64_t magnitude = value < 0 ? -static_cast<int64_t>(value) : value;
  char digits[kMaxWidth];  // least significant first
  int32_t digitCount = 0;
  do {
    digits[digitCount++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);

  char* out = buffer;
  if ((flags & NUMTEXT_PAD) && digitCount < width) {
    const char pad = (flags & NUMTEXT_BLANKS) ? ' ' : '0';
    for (int32_t index = digitCount; index < width; ++index) *out++ = pad;
  }
  const int32_t shown = digitCount < width ? digitCount : width;
  for (int32_t index = shown - 1; index >= 0; --index) *out++ = digits[index];
  *out = '\0';
  return buffer;
}
