// Screenshot file names from the ENGINE_SHOT pattern.
#include "engine/platform/headless/shot_name.h"

#include <cstdio>
#include <cstring>

int SHOT_FormatName(const char* pattern, uint32_t number, char* out, size_t size) {
  // Nothing is written for a null pointer or a zero size.
  if (!pattern || !out || size == 0) return -1;
  size_t written = 0;
  bool replaced = false;
  for (const char* p = pattern; *p;) {
    int width = 0;
    size_t used = 0;
    // Only the first placeholder is replaced. Later ones, and forms such as "%00d", are copied as
    // they stand.
    if (!replaced && p[0] == '%' && p[1] == 'd') {
      used = 2;
    } else if (!replaced && p[0] == '%' && p[1] == '0' && p[2] >= '1' && p[2] <= '9' && p[3] == 'd') {
      width = p[2] - '0';
      used = 4;
    }
    char piece[32];
    size_t length = 1;
    if (used) {
      // With "%03d", 7 gives "007" and 1234 stays "1234". Width 0 for "%d" gives the plain number.
      length = static_cast<size_t>(std::snprintf(piece, sizeof piece, "%0*u", width, number));
      replaced = true;
      p += used;
    } else {
      piece[0] = *p++;
    }
    // The +1 keeps room for the terminating NUL.
    if (written + length + 1 > size) return -1;
    std::memcpy(out + written, piece, length);
    written += length;
  }
  out[written] = '\0';
  return 0;
}
