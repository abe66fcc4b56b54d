// GFXOBJ8: an 8-bit palette graphic in memory, used to turn 8-bit library entries into 16-bit objects.
#pragma once
#include <cstdint>

#include "engine/gfx/src/gfx/gfxrect.h"
#include "engine/gfx/src/obj/grob.h"

struct GFXOBJ16;

struct GFXOBJ8 {
  int16_t x, y, width, height;
  const uint8_t* block;  // the GROB block (header, rows, palette)
  uint32_t blockSize;
  uint32_t flags;
  uint8_t ownsBlock;     // 1: the block is freed with the object
  int16_t refX, refY;
  GROB_HEADER header;    // the checked header of the block
};

// Initialises the object on an 8-bit GROB block of `size` bytes without copying it (rectangle and
// reference point from the header). 0, or -1 for a block that is damaged or not 8-bit.
int16_t GFXOBJ8_InitFromEntry(GFXOBJ8* obj, const uint8_t* block, uint32_t size);
// Makes `copy` an object owning its own copy of the block of `source`. 0 or -1.
int16_t GFXOBJ8_Copy(GFXOBJ8* copy, const GFXOBJ8* source);
// Frees the block when owned and empties the object.
void GFXOBJ8_Destroy(GFXOBJ8* obj);
// Writes the pixels, converted to 565 (GFX_PaletteTo565), into `target` at the object's position,
// cut to `clip` unless GFXOBJ16_NO_CLIP (and always to the target); GFXOBJ16_TRANSPARENT skips
// pixels whose value comes out 0. An index past the palette counts as black. 0 or -1.
int16_t GFXOBJ8_DrawTo16(const GFXOBJ8* obj, GFXOBJ16* target, const GFXRECT* clip, uint32_t flags);
