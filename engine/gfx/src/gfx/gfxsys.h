// GFXSYS: the display system. It opens the display on the program window, makes the front and back
// screens, finds the 16-bit pixel layout, presents finished frames and makes off-screen surfaces.
// One per program; set up and removed on the window's thread, drawn on by the main thread.
#pragma once
#include <cstdint>

#include "engine/gfx/src/obj/gfxobj16.h"

struct PLAT_Window;
struct PLAT_Display;
struct PLAT_Surface;

// GFXSYS_Init flags.
enum GFXSYS_INITFLAG : uint32_t {
  GFXSYS_DOUBLEBUFFER = 2,  // front and back screen (else the front screen only)
  GFXSYS_NOSCREENS = 16,    // no screen surfaces at all
};

// Buffer flags.
enum GFXSYS_BUFFER : uint32_t {
  GFXSYS_SINGLE = 1,
  GFXSYS_DOUBLE = 2,
};

// GFXSYS_Flip flags.
constexpr uint32_t GFXSYS_FLIP_WAIT = 8;

// GFXSYS_CreateSurface flags (accepted; every surface lives in memory).
enum GFXSYS_SURFACEFLAG : uint32_t {
  GFXSYS_SURFACE_VIDEO = 2,
  GFXSYS_SURFACE_OWNDC = 0x20,
};

struct GFXSYS {
  uint32_t bufferFlags;    // GFXSYS_BUFFER; 0 until the screens are made
  int16_t bitsPerPixel;    // 16, 24 or 32 as requested
  PLAT_Display* display;   // the host display
  PLAT_Window* window;
  GFXOBJ16 screens[3];     // front, back, and a slot that stays empty
  GFXOBJ16* drawTarget;    // back screen (double buffer) or front screen (single buffer)
  uint8_t windowed;        // 1 = windowed: the back screen is copied to the front at the window position
  uint32_t windowX, windowY;
};

enum GFXSYS_SCREEN : int32_t { GFXSYS_FRONT = 0, GFXSYS_BACK = 1 };

// Opens the display system on `window` with the program picture's width x height; logs each stage
// at level 4. Null when memory fails (no log line) or the display cannot be opened (logged).
GFXSYS* GFXSYS_Init(PLAT_Window* window, int16_t width, int16_t height, int16_t bitsPerPixel, uint32_t flags,
                    uint8_t windowed, uint32_t x, uint32_t y);
// Releases the screens and the display and frees the object; logs each stage. 0.
int16_t GFXSYS_Remove(GFXSYS* sys);
// Presents the frame: single buffer nothing; windowed the back screen is copied to the front
// screen; otherwise front and back are flipped. 0, or -1 (logged).
int16_t GFXSYS_Flip(GFXSYS* sys, uint32_t flags);
// Copies the front screen onto the back screen. 0, or -1 (logged).
int16_t GFXSYS_CopyFrontToBack(GFXSYS* sys);
// Restores every lost screen (the contents are not restored); the result of the last restore.
int16_t GFXSYS_RestoreScreens(GFXSYS* sys);
// A blank off-screen surface of width x height; null (logged) on failure.
PLAT_Surface* GFXSYS_CreateSurface(int16_t width, int16_t height, uint32_t flags);
// The current display system, or null.
GFXSYS* GFXSYS_Current();
