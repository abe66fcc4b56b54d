// GFXOBJ16: a 16-bit graphic object backed by a surface: position, size, pitch, reference point,
// and the copies, fills, conversions and effect copies drawn with it. Main thread only.
#pragma once
#include <cstdint>

#include "engine/gfx/src/gfx/gfxrect.h"

struct PLAT_Surface;

// Flag values of a graphic object.
enum GFXOBJ16_FLAG : uint32_t {
  GFXOBJ16_EMPTY = 27,         // an object without a surface
  GFXOBJ16_CREATED = 28,       // added when the object made its surface
  GFXOBJ16_SCREEN = 12,        // the screens of the display system
  GFXOBJ16_OWNS_SURFACE = 8,   // the surface is released with the object
  GFXOBJ16_COPY = 0x18,        // added to the source's flags by a copy
};

// Draw flags.
enum GFXOBJ16_DRAWFLAG : uint32_t {
  GFXOBJ16_TRANSPARENT = 1,  // skip pixels equal to the source colour key (black)
  GFXOBJ16_AT_ORIGIN = 4,    // GFXOBJ16_Draw: draw at 0, 0 instead of the object's position
  GFXOBJ16_NO_CLIP = 8,      // part copies: do not cut to the clip rectangle
};

struct GFXOBJ16 {
  int16_t x, y, width, height;
  int16_t pitch;           // bytes per surface row; read at creation and at every lock
  PLAT_Surface* surface;   // or null
  uint32_t flags;          // GFXOBJ16_FLAG values
  int16_t refX, refY;      // reference point (hot spot)
  uint16_t* pixels;        // top-left pixel, valid between lock and unlock
};

// Makes an empty object (no surface, flags 27).
void GFXOBJ16_Init(GFXOBJ16* obj);
// Creates a blank surface of width x height at (x, y) with the black colour key; reference point
// (width / 2, height / 2). 0, or -1 (logged) when the surface cannot be made or its rows are too long
// for the 16-bit pitch (width above 16376); the object then stays empty.
int16_t GFXOBJ16_Create(GFXOBJ16* obj, int16_t x, int16_t y, int16_t width, int16_t height, uint32_t surfaceFlags);
// Loads a ".gro" file with 16-bit pixels: position and size from its header, reference point
// (width / 2, height / 2). -1 without a log line when the file cannot be read or is damaged.
int16_t GFXOBJ16_Load(GFXOBJ16* obj, const char* fileName, uint32_t surfaceFlags);
// Like GFXOBJ16_Load from a 16-bit GROB block of `size` bytes held by a library; the reference point
// comes from the header. -1 for a damaged block.
int16_t GFXOBJ16_CreateFromEntry(GFXOBJ16* obj, const uint8_t* block, uint32_t size, uint32_t surfaceFlags);
// Makes `copy` a new object with its own surface holding the pixels of `source`; flags of the
// source plus 0x18. 0 or -1.
int16_t GFXOBJ16_Copy(GFXOBJ16* copy, const GFXOBJ16* source);
// Releases an owned surface and makes the object empty.
void GFXOBJ16_Clear(GFXOBJ16* obj);
// Sets the source colour key of the surface to black (0).
int16_t GFXOBJ16_SetBlackKey(GFXOBJ16* obj);

// Copies the whole object to `target` at the object's position (0, 0 with GFXOBJ16_AT_ORIGIN);
// GFXOBJ16_TRANSPARENT skips black. 0, or -1 (logged, target unchanged).
int16_t GFXOBJ16_Draw(const GFXOBJ16* obj, GFXOBJ16* target, uint32_t flags);
// Copies the part (sx, sy, width, height) of the object (0 = the object's width or height) to
// (dx, dy) on `target`. Unless GFXOBJ16_NO_CLIP, the destination is cut to `clip` (null = no cut)
// and the source part with it; nothing is drawn when they do not overlap (success). 0 or -1.
int16_t GFXOBJ16_DrawPart(const GFXOBJ16* obj, int16_t sx, int16_t sy, int16_t width, int16_t height, int16_t dx,
                          int16_t dy, const GFXRECT* clip, GFXOBJ16* target, uint32_t flags);
// Fills `rect` (relative to the object) with `value`. 0 or -1.
int16_t GFXOBJ16_Fill(GFXOBJ16* obj, const GFXRECT* rect, uint16_t value);
// Fills the whole object with `value`. 0 or -1.
int16_t GFXOBJ16_FillAll(GFXOBJ16* obj, uint16_t value);

// Locks the whole surface: `pixels` and `pitch` are valid until GFXOBJ16_Unlock. 0 or -1.
int16_t GFXOBJ16_Lock(GFXOBJ16* obj);
// Ends a lock. 0 or -1.
int16_t GFXOBJ16_Unlock(GFXOBJ16* obj);
// Converts every pixel from 565 to 555 in place (GFX_Pixel565To555). 0 or -1.
int16_t GFXOBJ16_To555(GFXOBJ16* obj);
// Replaces every pixel equal to `oldValue` with `newValue`. 0 or -1.
int16_t GFXOBJ16_ReplaceColour(GFXOBJ16* obj, uint16_t oldValue, uint16_t newValue);

// Effect copies of a part, with the arguments of GFXOBJ16_DrawPart; black source pixels are skipped.
// Tint: (source AND red mask) with bit 15 set.
int16_t GFXOBJ16_DrawTint(const GFXOBJ16* obj, int16_t sx, int16_t sy, int16_t width, int16_t height, int16_t dx,
                          int16_t dy, const GFXRECT* clip, GFXOBJ16* target, uint32_t flags);
// Brighten: each channel doubled, up to its largest value.
int16_t GFXOBJ16_DrawBright(const GFXOBJ16* obj, int16_t sx, int16_t sy, int16_t width, int16_t height, int16_t dx,
                            int16_t dy, const GFXRECT* clip, GFXOBJ16* target, uint32_t flags);
// Grey: the average of the channels scaled to 8 bits, put back into every channel.
int16_t GFXOBJ16_DrawGrey(const GFXOBJ16* obj, int16_t sx, int16_t sy, int16_t width, int16_t height, int16_t dx,
                          int16_t dy, const GFXRECT* clip, GFXOBJ16* target, uint32_t flags);
// Silhouette of the whole object at its position: `foreground` where the source is not black; with
// `background` not 0 every other pixel gets `background`, else it is left alone.
int16_t GFXOBJ16_DrawSilhouette(const GFXOBJ16* obj, GFXOBJ16* target, uint16_t foreground, uint16_t background);
