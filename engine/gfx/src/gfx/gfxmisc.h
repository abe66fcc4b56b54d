// GFXMISC: the screen picture, a full-screen ".gro" picture loaded once and drawn as a background.
#pragma once
#include <cstdint>

#include "engine/gfx/src/obj/gfxobj16.h"

struct GFXSYS;

// Screen picture flag: a picture is loaded and owned.
constexpr uint32_t GFXMISC_LOADED = 1;

struct GFXMISC {
  GFXOBJ16 picture;   // owned once loaded
  GFXOBJ16* target;   // the screen drawn on, or null
  uint32_t flags;
};

// Starts without a picture, drawing on `target` (may be null).
void GFXMISC_Init(GFXMISC* misc, GFXOBJ16* target);
// Loads a ".gro" file (converted to 555 on a 555 display). 0, or -1 when it cannot be loaded.
int16_t GFXMISC_Load(GFXMISC* misc, const char* fileName);
// Sets the screen drawn on.
void GFXMISC_SetTarget(GFXMISC* misc, GFXOBJ16* target);
// Draws the picture whole and opaque at its position; nothing without a picture or target. 0 or -1.
int16_t GFXMISC_Draw(GFXMISC* misc);
// Draws the picture at its position skipping black pixels. 0 or -1.
int16_t GFXMISC_DrawTransparent(GFXMISC* misc);
// Moves the picture.
void GFXMISC_Move(GFXMISC* misc, int16_t x, int16_t y);
// Frees an owned picture and clears the flags.
void GFXMISC_Free(GFXMISC* misc);
// Loads `fileName`, draws it on the display's draw target, flips with wait and draws it once more,
// so both buffers hold it, then frees it. 0, or -1 when it cannot be loaded.
int16_t GFXMISC_ShowPicture(GFXSYS* sys, const char* fileName);
