// WINFRAME: the frame of a window drawn from nine pieces of a graphic library (four corners, four
// edges and a fill tile): the configuration keys that name them, the size correction that makes
// them fit and the drawing. Shared by the update client's windows and the chat client's windows.
// Main thread only.
#pragma once
#include <cstdint>

#include "engine/gfx/src/gfx/gfxrect.h"

struct CFG;
class FCFLIB_OSGFXOBJ;
struct GFXOBJ16;

// The frame pieces, in the order the windows keep them.
enum WINSYS_PIECE : int32_t {
  WINSYS_TOP_LEFT,
  WINSYS_TOP_RIGHT,
  WINSYS_BOTTOM_LEFT,
  WINSYS_BOTTOM_RIGHT,
  WINSYS_TOP,
  WINSYS_BOTTOM,
  WINSYS_RIGHT,
  WINSYS_LEFT,
  WINSYS_FILL,
  WINSYS_PIECES,
};

// The nine piece objects of a frame (entries of a library, not owned); null where one is missing.
struct WINFRAME {
  GFXOBJ16* pieces[WINSYS_PIECES];
};

// Reads the window rectangle from section "window_pos" (keys "x", "y", "w", "h"; missing keys read 0).
void WINFRAME_ReadRect(const CFG* config, GFXRECT* rect);
// Reads the library entry of every piece from section "gfx_entry" of `config` (a missing key reads 0).
void WINFRAME_ReadEntries(const CFG* config, int16_t entries[WINSYS_PIECES]);
// The frame of the given entries of `library` (null: every piece missing).
WINFRAME WINFRAME_FromLibrary(const FCFLIB_OSGFXOBJ* library, const int16_t entries[WINSYS_PIECES]);
// True when all nine pieces exist and none is empty.
bool WINFRAME_Complete(const WINFRAME& frame);
// Grows `rect` so that corners and edges fit, then to whole fill tiles (a size that is already
// whole grows by one tile). The frame must be complete.
void WINFRAME_Fit(const WINFRAME& frame, GFXRECT* rect);
// Draws the fill tiles opaque over the inner area, then the corners and edge runs transparent in
// the order top-left, top edge, top-right, left edge, right edge, bottom-left, bottom edge,
// bottom-right. The frame must be complete.
void WINFRAME_Draw(const WINFRAME& frame, const GFXRECT& rect, GFXOBJ16* target);
