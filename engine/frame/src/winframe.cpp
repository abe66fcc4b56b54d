// Frames of nine pieces: configuration entries, size correction and drawing.
#include "engine/frame/src/winframe.h"

#include <cstdlib>

#include "engine/common/src/file/cfg.h"
#include "engine/gfx/src/obj/fcflib_osgfxobj.h"
#include "engine/gfx/src/obj/gfxobj16.h"

namespace {

// The configuration keys of the pieces, in WINSYS_PIECE order.
constexpr const char* kPieceKeys[WINSYS_PIECES] = {"links_oben", "rechts_oben", "links_unten",
                                                   "rechts_unten", "rand_oben", "rand_unten",
                                                   "rand_rechts", "rand_links", "fill_pattern"};

// The size grown to whole tiles: at least one tile; a size that is already whole grows by one.
int16_t WholeTiles(int16_t size, int16_t tile) {
  // The tile must be positive; WINFRAME_Complete ensures this for the fill piece. With tile 16:
  // size 10 gives 16; size 70 gives 70 + 16 - 6 = 80; size 64 gives 64 + 16 - 0 = 80, a full extra
  // tile.
  if (size < tile) return tile;
  return static_cast<int16_t>(size + tile - size % tile);
}

// A missing key and text that atoi cannot read both give 0. The value is narrowed to int16_t.
int16_t Number(const CFG* config, const char* section, const char* key) {
  const char* text = CFG_Get(config, section, key);
  return static_cast<int16_t>(text ? std::atoi(text) : 0);
}

// Draws `piece` at (x, y).
void Put(GFXOBJ16* piece, int32_t x, int32_t y, GFXOBJ16* target, uint32_t flags) {
  // Put moves the shared library object itself. Each call overwrites the piece's position, and the
  // piece keeps the last position it was drawn at.
  piece->x = static_cast<int16_t>(x);
  piece->y = static_cast<int16_t>(y);
  GFXOBJ16_Draw(piece, target, flags);
}

}  // namespace

void WINFRAME_ReadRect(const CFG* config, GFXRECT* rect) {
  rect->x = Number(config, "window_pos", "x");
  rect->y = Number(config, "window_pos", "y");
  rect->width = Number(config, "window_pos", "w");
  rect->height = Number(config, "window_pos", "h");
}

void WINFRAME_ReadEntries(const CFG* config, int16_t entries[WINSYS_PIECES]) {
  // kPieceKeys follows WINSYS_PIECE order, so entries[i] is the library entry of piece i.
  for (int32_t i = 0; i < WINSYS_PIECES; ++i) entries[i] = Number(config, "gfx_entry", kPieceKeys[i]);
}

WINFRAME WINFRAME_FromLibrary(const FCFLIB_OSGFXOBJ* library, const int16_t entries[WINSYS_PIECES]) {
  WINFRAME frame{};
  // Without a library all nine pieces stay null, and WINFRAME_Complete rejects that frame.
  for (int32_t i = 0; i < WINSYS_PIECES; ++i) frame.pieces[i] = library ? library->Object(entries[i]) : nullptr;
  return frame;
}

bool WINFRAME_Complete(const WINFRAME& frame) {
  // A piece without pixels would make its run never advance.
  for (const GFXOBJ16* piece : frame.pieces) {
    if (!piece || piece->width <= 0 || piece->height <= 0) return false;
  }
  return true;
}

void WINFRAME_Fit(const WINFRAME& frame, GFXRECT* rect) {
  const GFXOBJ16 *topLeft = frame.pieces[WINSYS_TOP_LEFT], *topRight = frame.pieces[WINSYS_TOP_RIGHT];
  const GFXOBJ16 *bottomLeft = frame.pieces[WINSYS_BOTTOM_LEFT], *bottomRight = frame.pieces[WINSYS_BOTTOM_RIGHT];
  const GFXOBJ16 *left = frame.pieces[WINSYS_LEFT], *right = frame.pieces[WINSYS_RIGHT];
  const GFXOBJ16 *top = frame.pieces[WINSYS_TOP], *bottom = frame.pieces[WINSYS_BOTTOM];
  const GFXOBJ16* fill = frame.pieces[WINSYS_FILL];
  // Each assignment runs only when the available space is smaller than the edge, so it can only
  // raise the size. The four checks together therefore keep the largest need. For example, height
  // 40 with 8-pixel corners and a 30-pixel left edge leaves 24 < 30, so the height becomes 46.
  if (rect->height - topLeft->height - bottomLeft->height < left->height)
    rect->height = static_cast<int16_t>(left->height + topLeft->height + bottomLeft->height);
  if (rect->height - topRight->height - bottomRight->height < right->height)
    rect->height = static_cast<int16_t>(right->height + topRight->height + bottomRight->height);
  if (rect->width - topRight->width - topLeft->width < top->width)
    rect->width = static_cast<int16_t>(top->width + topRight->width + topLeft->width);
  if (rect->width - bottomRight->width - bottomLeft->width < bottom->width)
    rect->width = static_cast<int16_t>(bottom->width + bottomRight->width + bottomLeft->width);
  // Rounding to tiles comes after the corner checks, so the final size is a whole number of fill
  // tiles. Continuing the example, 46 with a 16-pixel fill becomes 48.
  rect->height = WholeTiles(rect->height, fill->height);
  rect->width = WholeTiles(rect->width, fill->width);
}

void WINFRAME_Draw(const WINFRAME& frame, const GFXRECT& rect, GFXOBJ16* target) {
  GFXOBJ16 *topLeft = frame.pieces[WINSYS_TOP_LEFT], *topRight = frame.pieces[WINSYS_TOP_RIGHT];
  GFXOBJ16 *bottomLeft = frame.pieces[WINSYS_BOTTOM_LEFT], *bottomRight = frame.pieces[WINSYS_BOTTOM_RIGHT];
  GFXOBJ16 *left = frame.pieces[WINSYS_LEFT], *right = frame.pieces[WINSYS_RIGHT];
  GFXOBJ16 *top = frame.pieces[WINSYS_TOP], *bottom = frame.pieces[WINSYS_BOTTOM], *fill = frame.pieces[WINSYS_FILL];
  const int32_t x = rect.x, y = rect.y, rightEdge = x + rect.width, bottomEdge = y + rect.height;
  // The fill starts one tile inside each edge and stops a tile before the far edge, leaving a
  // tile-wide border for the frame. With x 0, width 64 and fill 16, columns 16 and 32 are filled.
  for (int32_t row = y + fill->height; row < bottomEdge - fill->height; row += fill->height) {
    for (int32_t column = x + fill->width; column < rightEdge - fill->width; column += fill->width) {
      Put(fill, column, row, target, 0);
    }
  }
  // The fill is drawn first and opaque. The frame pieces are drawn after it with transparency, so
  // their 0 pixels show the fill or the background.
  const uint32_t keyed = GFXOBJ16_TRANSPARENT;
  Put(topLeft, x, y, target, keyed);
  // Each edge run starts after one corner and stops before the other. The corner that ends the run
  // is drawn after it, so that corner lies over any part of the last edge piece that reaches into
  // the corner's area.
  for (int32_t at = x + topLeft->width; at < rightEdge - topRight->width; at += top->width) Put(top, at, y, target, keyed);
  Put(topRight, rightEdge - topRight->width, y, target, keyed);
  for (int32_t at = y + topLeft->height; at < bottomEdge - bottomLeft->height; at += left->height) {
    Put(left, x, at, target, keyed);
  }
  for (int32_t at = y + topRight->height; at < bottomEdge - bottomRight->height; at += right->height) {
    // The right edge is placed so its right side meets the outer right edge, whatever its width.
    Put(right, rightEdge - right->width, at, target, keyed);
  }
  Put(bottomLeft, x, bottomEdge - bottomLeft->height, target, keyed);
  for (int32_t at = x + bottomLeft->width; at < rightEdge - bottomRight->width; at += bottom->width) {
    Put(bottom, at, bottomEdge - bottom->height, target, keyed);
  }
  Put(bottomRight, rightEdge - bottomRight->width, bottomEdge - bottomRight->height, target, keyed);
}
