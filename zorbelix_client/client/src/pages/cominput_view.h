// Drawing of a COMINPUT through the engine's font code: the field's rectangle filled with its
// background colour and the text as the field shows it (masked, with the cursor while visible).
#pragma once
#include <cstdint>

#include "zorbelix_client/client/src/login/cominput.h"

class KORFONT_BASE;
struct GFXOBJ16;

// Fills the line's rectangle on `target` with `backColour` and writes line.DisplayText() in
// `textColour` with `font`, two pixels in from the left and centred in the height; a text wider
// than the rectangle shows its end, so the cursor stays in view. 0, or -1 without target or font
// or when the fill fails.
int16_t COMINPUT_Draw(const COMINPUT& line, GFXOBJ16* target, KORFONT_BASE* font, uint16_t textColour,
                      uint16_t backColour);
