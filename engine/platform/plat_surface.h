// Off-screen 16-bit surfaces in memory: lock with a pitch, copies with a source colour key and
// clipping, colour fills, and the lost / restore state of screen surfaces. Results are 0 or one of
// the classic display error numbers below, so that the display code can name them.
#pragma once
#include <cstdint>

// Result codes of the surface and display calls (0 = success).
enum PLAT_SurfResult : uint32_t {
  PLAT_SURF_OK = 0,
  PLAT_SURF_ERR_GENERIC = 0x80004005u,
  PLAT_SURF_ERR_PARAMS = 0x80070057u,
  PLAT_SURF_ERR_MEMORY = 0x8007000Eu,
  PLAT_SURF_ERR_RECT = 0x88760096u,
  PLAT_SURF_ERR_NOTLOCKED = 0x88760248u,
  PLAT_SURF_ERR_LOST = 0x887601C2u,
  PLAT_SURF_ERR_BUSY = 0x887601AEu,
};

// A rectangle of a copy or fill: left, top, width, height in pixels.
struct PLAT_SurfRect {
  int32_t x, y, width, height;
};

// A 16-bit surface. Fields are read-only for callers; `pixels` may only be written while locked
// or through the calls below.
struct PLAT_Surface {
  uint16_t* pixels;     // top-left pixel; rows are `pitch` bytes apart
  int32_t width;
  int32_t height;
  int32_t pitch;        // bytes per row, at least width * 2
  uint16_t colourKey;   // source colour key (pixels equal to it are skipped by keyed copies)
  uint8_t hasKey;       // 1 once a colour key was set
  uint8_t locked;       // 1 between lock and unlock
  uint8_t lost;         // 1 after the host dropped the surface's contents, until restored
};

// Copy flags.
enum PLAT_BlitFlags : uint32_t {
  PLAT_BLIT_SRCKEY = 1,  // skip source pixels equal to the source surface's colour key
};

// Creates a surface of width x height pixels (both 1..32767) filled with 0; null on failure.
PLAT_Surface* PLAT_SurfaceCreate(int32_t width, int32_t height);
// Destroys a surface; null is ignored.
void PLAT_SurfaceDestroy(PLAT_Surface* surface);

// Locks the whole surface and hands out the top-left pixel and the pitch; BUSY when already locked.
uint32_t PLAT_SurfaceLock(PLAT_Surface* surface, uint16_t** pixels, int32_t* pitch);
// Ends a lock; NOTLOCKED when the surface was not locked.
uint32_t PLAT_SurfaceUnlock(PLAT_Surface* surface);
// Sets the source colour key used by keyed copies from this surface.
uint32_t PLAT_SurfaceSetColourKey(PLAT_Surface* surface, uint16_t key);

// Copies the part `source` (null = whole) of `src` to (x, y) on `dst`. The part is first cut to
// `src`, then the destination to `dst`, and the source moved by the same amount; a copy that
// ends up empty succeeds and writes nothing. Overlapping copies within one surface are handled.
// Fails with LOST when either surface is lost, BUSY when either is locked.
uint32_t PLAT_SurfaceBlit(PLAT_Surface* dst, int32_t x, int32_t y, PLAT_Surface* src,
                          const PLAT_SurfRect* source, uint32_t flags);
// Fills `area` (null = whole surface), cut to the surface, with `value`. Same failures as a copy.
uint32_t PLAT_SurfaceFill(PLAT_Surface* surface, const PLAT_SurfRect* area, uint16_t value);

// 1 while the surface is lost, else 0.
int PLAT_SurfaceIsLost(const PLAT_Surface* surface);
// Marks a surface lost (the host dropped its contents); copies and fills fail until restored.
void PLAT_SurfaceMarkLost(PLAT_Surface* surface);
// Makes a lost surface usable again; its contents are undefined until redrawn. 0 or PARAMS.
uint32_t PLAT_SurfaceRestore(PLAT_Surface* surface);
