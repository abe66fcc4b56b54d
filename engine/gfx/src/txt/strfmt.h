// STRFMT: a text style: the font (not owned), the ink and the background (0 = none) texts are
// drawn with, and two further values kept for the styles' owners.
#pragma once
#include <cstdint>

class KORFONT_BASE;

class STRFMT {
 public:
  // Starts reset.
  STRFMT() { Reset(); }
  virtual ~STRFMT() = default;

  // Ink 0xFFFF, background 0, values 1 and 34, no font.
  virtual void Reset();
  // Sets colours and values and clears the font.
  virtual void SetAll(uint16_t newInk, uint16_t newBackground, int32_t newValue1, int32_t newValue2);
  // Sets ink and background.
  virtual void SetColours(uint16_t newInk, uint16_t newBackground);
  // Sets the font (not owned).
  virtual void SetFont(KORFONT_BASE* newFont);
  // The font, or null.
  virtual KORFONT_BASE* GetFont() const { return font; }

  KORFONT_BASE* font = nullptr;
  uint16_t ink = 0;
  uint16_t background = 0;
  int32_t value1 = 0;
  int32_t value2 = 0;
};
