// The text style.
#include "engine/gfx/src/txt/strfmt.h"

namespace {
constexpr uint16_t kResetInk = 0xFFFF;
constexpr int32_t kResetValue1 = 1;
constexpr int32_t kResetValue2 = 34;
}  // namespace

// Values 1 and 34 are only stored for the owners; nothing here reads them.
void STRFMT::Reset() {
  font = nullptr;
  ink = kResetInk;
  background = 0;
  value1 = kResetValue1;
  value2 = kResetValue2;
}

void STRFMT::SetAll(uint16_t newInk, uint16_t newBackground, int32_t newValue1, int32_t newValue2) {
  // The font is cleared, so SetFont must follow SetAll, or Draw and Render produce nothing.
  font = nullptr;
  ink = newInk;
  background = newBackground;
  value1 = newValue1;
  value2 = newValue2;
}

void STRFMT::SetColours(uint16_t newInk, uint16_t newBackground) {
  ink = newInk;
  background = newBackground;
}

void STRFMT::SetFont(KORFONT_BASE* newFont) { font = newFont; }
