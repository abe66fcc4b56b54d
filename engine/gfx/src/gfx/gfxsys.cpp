// The display system on the platform display.
#include "engine/gfx/src/gfx/gfxsys.h"

#include "engine/base/src/mem.h"
#include "engine/common/src/base/log.h"
#include "engine/gfx/src/gfx/gfxcolour.h"
#include "engine/gfx/src/gfx/gfxerror.h"
#include "engine/platform/plat_display.h"
#include "engine/platform/plat_surface.h"

namespace {

// This is the system GFXSYS_Current returns. It is set in Init once the display is open, and
// Remove clears it only while it still points at the removed system.
GFXSYS* g_current = nullptr;

void Info(const char* text) { LOG_Write(nullptr, LOG_INFO, text); }

// Reports a failed call and answers -1; 0 for success.
int16_t Check(uint32_t result) {
  // Maps PLAT_SURF_OK to 0. Any other code is logged to every category and gives -1. Callers also
  // pass made-up codes here, for example a memory error when a create returns null, just to log
  // them.
  if (result == PLAT_SURF_OK) return 0;
  GFXSYS_DXError(result, nullptr, LOG_ALL_CATEGORIES, GFXSYS_DXERR_LOG);
  return -1;
}

// Wraps a display surface in a screen object of width x height.
void MakeScreen(GFXOBJ16* screen, PLAT_Surface* surface, int16_t width, int16_t height) {
  GFXOBJ16_Init(screen);
  screen->surface = surface;
  screen->width = width;
  screen->height = height;
  // The surface pitch is cast to int16_t.
  screen->pitch = static_cast<int16_t>(surface->pitch);
  screen->flags = GFXOBJ16_SCREEN;
}

// Makes the screens of a double- or single-buffer system; false (logged) on failure.
bool MakeScreens(GFXSYS* sys, int16_t width, int16_t height, bool doubleBuffer) {
  GFXOBJ16* front = &sys->screens[GFXSYS_FRONT];
  GFXOBJ16* back = &sys->screens[GFXSYS_BACK];
  // The front screen always wraps the display's own front surface. A single-buffer system draws
  // straight to it and clears it with 0.
  MakeScreen(front, PLAT_DisplayFront(sys->display), width, height);
  Info("GFXSYS: Primary surface created.");
  if (!doubleBuffer) {
    sys->drawTarget = front;
    sys->bufferFlags |= GFXSYS_SINGLE;
    if (Check(PLAT_SurfaceFill(front->surface, nullptr, 0)) != 0) return false;
    Info("GFXSYS: Single buffer system ready.");
    return true;
  }
  if (sys->windowed) {
    // The display was opened without a flip chain for windowed use, so the back screen is a
    // separate memory surface. If it is null, a memory error is logged and false is returned.
    PLAT_Surface* surface = PLAT_SurfaceCreate(width, height);
    if (!surface) return Check(PLAT_SURF_ERR_MEMORY) == 0;
    MakeScreen(back, surface, width, height);
    Info("GFXSYS: Back surface created.");
  } else {
    MakeScreen(back, PLAT_DisplayBack(sys->display), width, height);
    Info("GFXSYS: Attached surfaces created.");
  }
  sys->drawTarget = back;
  // This flag has to be set before the Flip below, because Flip answers -1 when GFXSYS_DOUBLE is
  // clear.
  sys->bufferFlags |= GFXSYS_DOUBLE;
  uint16_t black = GFX_StandardColour(GFX_BLACK, GFX_PixelMode);  // 0 in either layout
  // Fill, flip, then fill again leaves both screens black. After the flip the old back screen is
  // the front, or has been copied onto it.
  if (GFXOBJ16_FillAll(back, black) != 0 || GFXSYS_Flip(sys, GFXSYS_FLIP_WAIT) != 0 ||
      GFXOBJ16_FillAll(back, black) != 0) {
    return false;
  }
  Info("GFXSYS: Double buffer system ready.");
  return true;
}

void DetectPixelLayout() {
  PLAT_PixelFormat format = PLAT_DisplayPixelFormat();
  // Any layout other than 555 is logged as 565.
  if (GFX_SetPixelLayout(format.redMask, format.greenMask, format.blueMask) == GFX_PIXELMODE_555) {
    Info("GFXSYS: 555 mode detected.");
  } else {
    Info("GFXSYS: 565 mode detected.");
  }
}

}  // namespace

GFXSYS* GFXSYS_Init(PLAT_Window* window, int16_t width, int16_t height, int16_t bitsPerPixel, uint32_t flags,
                    uint8_t windowed, uint32_t x, uint32_t y) {
  // The struct is zeroed, so bufferFlags starts at 0 and the pointers are null. GFXSYS_Remove
  // relies on this when it is called on a failure path.
  auto* sys = static_cast<GFXSYS*>(BL_GETMEM(sizeof(GFXSYS)));
  if (!sys) return nullptr;
  *sys = GFXSYS{};
  sys->window = window;
  sys->bitsPerPixel = bitsPerPixel;
  sys->windowed = windowed;
  bool doubleBuffer = flags & GFXSYS_DOUBLEBUFFER;
  // A full-screen double buffer is a flip chain of the display; a windowed one keeps its own back screen.
  sys->display = PLAT_DisplayOpen(window, doubleBuffer && !windowed);
  // Remove frees the half-made system before the generic error is logged.
  if (!sys->display) {
    GFXSYS_Remove(sys);
    Check(PLAT_SURF_ERR_GENERIC);
    return nullptr;
  }
  Info("GFXSYS: DirectDraw object created.");
  Info("GFXSYS: Cooperative level set.");
  if (!windowed) Info("GFXSYS: Display mode set.");
  for (GFXOBJ16& screen : sys->screens) GFXOBJ16_Init(&screen);
  g_current = sys;
  Info("GFXSYS: Screens initialised.");
  // With GFXSYS_NOSCREENS, bufferFlags stays 0, so Flip and CopyFrontToBack answer -1.
  if (!(flags & GFXSYS_NOSCREENS)) {
    if (!MakeScreens(sys, width, height, doubleBuffer)) {
      GFXSYS_Remove(sys);
      return nullptr;
    }
    Info(bitsPerPixel == 32   ? "GFXSYS: GfxSystem 32Bit TrueColor is initialized."
         : bitsPerPixel == 24 ? "GFXSYS: GfxSystem 24Bit TrueColor is initialized."
                              : "GFXSYS: GfxSystem 16Bit HighColor is initialized.");
  }
  // The window position is stored after MakeScreens, so the first Flip inside it blits at the
  // zeroed (0, 0).
  sys->windowX = x;
  sys->windowY = y;
  DetectPixelLayout();
  return sys;
}

int16_t GFXSYS_Remove(GFXSYS* sys) {
  if (!sys) return 0;
  // The front surface belongs to the display and is only logged here. The back surface is
  // destroyed only when windowed, since only then did PLAT_SurfaceCreate make it.
  if (sys->screens[GFXSYS_FRONT].surface) Info("GFXSYS: Front screen released.");
  if (sys->windowed && sys->screens[GFXSYS_BACK].surface) {
    PLAT_SurfaceDestroy(sys->screens[GFXSYS_BACK].surface);
    Info("GFXSYS: Back screen released.");
  }
  if (sys->display) {
    PLAT_DisplayClose(sys->display);
    Info("GFXSYS: DirectDraw object released.");
  }
  if (g_current == sys) g_current = nullptr;
  BL_DebugFreeMem(sys);
  Info("GFXSYS: GfxSystem removed.");
  return 0;
}

int16_t GFXSYS_Flip(GFXSYS* sys, uint32_t) {
  // The flags are ignored. A single-buffer system has nothing to present and gives 0.
  if (!sys || (sys->bufferFlags & GFXSYS_SINGLE)) return 0;
  if (!(sys->bufferFlags & GFXSYS_DOUBLE)) return -1;
  if (sys->windowed) {
    GFXOBJ16* back = &sys->screens[GFXSYS_BACK];
    // When windowed, the whole back surface is copied onto the front at the window position and
    // then presented. In full screen the display flips its chain instead.
    if (Check(PLAT_SurfaceBlit(sys->screens[GFXSYS_FRONT].surface, static_cast<int32_t>(sys->windowX),
                               static_cast<int32_t>(sys->windowY), back->surface, nullptr, 0)) != 0) {
      return -1;
    }
    return Check(PLAT_DisplayPresent(sys->display));
  }
  return Check(PLAT_DisplayFlip(sys->display));
}

int16_t GFXSYS_CopyFrontToBack(GFXSYS* sys) {
  if (!sys || !(sys->bufferFlags & GFXSYS_DOUBLE)) return -1;
  // The whole front surface is copied onto the back at (0, 0). This needs a double-buffer system.
  return Check(PLAT_SurfaceBlit(sys->screens[GFXSYS_BACK].surface, 0, 0, sys->screens[GFXSYS_FRONT].surface, nullptr, 0));
}

int16_t GFXSYS_RestoreScreens(GFXSYS* sys) {
  int16_t result = 0;
  if (!sys) return -1;
  for (GFXOBJ16& screen : sys->screens) {
    // Only lost surfaces are restored. Each failure is logged by Check, but a later success
    // replaces an earlier -1 in the result.
    if (!screen.surface || !PLAT_SurfaceIsLost(screen.surface)) continue;
    result = Check(PLAT_SurfaceRestore(screen.surface));
  }
  return result;
}

PLAT_Surface* GFXSYS_CreateSurface(int16_t width, int16_t height, uint32_t) {
  PLAT_Surface* surface = PLAT_SurfaceCreate(width, height);
  // A non-positive size is logged as a parameter error and anything else as a memory error. The
  // flags are ignored.
  if (!surface) Check(width > 0 && height > 0 ? PLAT_SURF_ERR_MEMORY : PLAT_SURF_ERR_PARAMS);
  return surface;
}

GFXSYS* GFXSYS_Current() { return g_current; }
