// The tile engine's view: drawing the planes with parallax and scrolling with its edge rules.
#include "engine/gfx/src/gfx/gfxrect.h"
#include "engine/gfx/src/obj/gfxobj16.h"
#include "engine/tileengine/src/tileengine.h"
#include "engine/tileengine/src/tilemanager.h"

namespace {

// Moves one axis of the scroll position by d pixels. The position stays between 0 and the last
// cell that leaves one cell of map beyond the view; hitting either edge clears the remainder and
// gives false. A step of 0 gives true.
bool ScrollAxis(int32_t d, int32_t mapSize, int32_t viewSize, int32_t* cell, int32_t* rest) {
  // A step of 0 returns before any check, so it reports no edge even when the position already
  // sits at one.
  if (d == 0) return true;
  const int64_t pixels = int64_t{*cell} * TILE_SIZE + *rest + d;
  // Division rounds toward minus infinity, so the remainder stays in 0..TILE_SIZE-1. For example,
  // with TILE_SIZE 32, pixels -5 gives cell -1, which the left edge then catches.
  int64_t newCell = pixels >= 0 ? pixels / TILE_SIZE : -((-pixels + TILE_SIZE - 1) / TILE_SIZE);
  const int32_t newRest = static_cast<int32_t>(pixels - newCell * TILE_SIZE);
  const int32_t last = mapSize - viewSize - 1;
  if (newCell < 0) {
    *cell = 0;
    *rest = 0;
    return false;
  }
  // This fires once newCell reaches last, so arriving exactly at the last cell also returns false.
  // For example, with map 100 and view 20, cell 79 is the furthest position, and a step onto it
  // reports the edge. A map at most one cell wider than the view pins the position at 0.
  if (newCell + viewSize + 1 >= mapSize) {
    *cell = last > 0 ? last : 0;
    *rest = 0;
    return false;
  }
  *cell = static_cast<int32_t>(newCell);
  *rest = newRest;
  return true;
}

// Sets one axis of the scroll position to p pixels, held between 0 and the last cell.
void SetAxis(int32_t p, int32_t mapSize, int32_t viewSize, int32_t* cell, int32_t* rest) {
  // The furthest position is `last` whole cells with no remainder, where ScrollAxis also stops.
  // For example, with map 100, view 20 and TILE_SIZE 32, p 2530 is cell 79 with 2 left over and is
  // held at cell 79, remainder 0.
  const int32_t last = mapSize - viewSize - 1 > 0 ? mapSize - viewSize - 1 : 0;
  if (p < 0) {
    *cell = 0;
    *rest = 0;
  } else if (p / TILE_SIZE > last || (p / TILE_SIZE == last && p % TILE_SIZE != 0)) {
    *cell = last;
    *rest = 0;
  } else {
    *cell = p / TILE_SIZE;
    *rest = p % TILE_SIZE;
  }
}

}  // namespace

bool TileEngine::ScrollByX(int32_t dx) { return ScrollAxis(dx, width_, viewWidth_, &scrollCellX_, &scrollRestX_); }
bool TileEngine::ScrollByY(int32_t dy) { return ScrollAxis(dy, height_, viewHeight_, &scrollCellY_, &scrollRestY_); }
void TileEngine::SetScrollX(int32_t x) { SetAxis(x, width_, viewWidth_, &scrollCellX_, &scrollRestX_); }
void TileEngine::SetScrollY(int32_t y) { SetAxis(y, height_, viewHeight_, &scrollCellY_, &scrollRestY_); }

void TileEngine::ViewRect(int32_t* left, int32_t* top, int32_t* right, int32_t* bottom) const {
  *left = x0_;
  *top = y0_;
  *right = x0_ + TILE_SIZE * viewWidth_;
  *bottom = y0_ + TILE_SIZE * viewHeight_;
}

void TileEngine::FirstCell(int32_t planeSize, int32_t mapSize, int32_t viewSize, int32_t scrollCell,
                           int32_t scrollRest, int32_t* first, int32_t* rest) const {
  int64_t pixel = int64_t{scrollCell} * TILE_SIZE + scrollRest;
  // A plane of another size is scaled by (planeSize - 1 - viewSize) / (mapSize - viewSize). For
  // example, with map 100, view 20 and plane 50, scroll pixel 1600 gives f 200000 and pixel 29 x
  // 200000 / 10000 = 580. A map as wide as the view pins the plane at 0.
  if (planeSize != mapSize) {
    // A plane of another size moves across its own width while the map moves across the map's.
    const double f = mapSize != viewSize ? static_cast<double>(pixel) * 10000.0 / (mapSize - viewSize) : 0.0;
    pixel = static_cast<int64_t>(static_cast<double>(planeSize - 1 - viewSize) * f / 10000.0);
  }
  // A plane narrower than the view plus one cell gives a negative pixel, which is held at 0.
  if (pixel < 0) pixel = 0;
  *first = static_cast<int32_t>(pixel / TILE_SIZE);
  *rest = static_cast<int32_t>(pixel % TILE_SIZE);
}

void TileEngine::PlaneStart(int32_t plane, int32_t* column, int32_t* restX, int32_t* row, int32_t* restY) const {
  // An index outside 0..2 falls back to the ground plane instead of reading outside the array.
  const TILE_PLANE& p = planes_[plane < 0 || plane >= TILEMAP_PLANES ? 1 : plane];
  FirstCell(p.width, width_, viewWidth_, scrollCellX_, scrollRestX_, column, restX);
  FirstCell(p.height, height_, viewHeight_, scrollCellY_, scrollRestY_, row, restY);
}

TILE_WINDOW TileEngine::WindowOf(int32_t plane) const {
  const TILE_PLANE& p = planes_[plane];
  TILE_WINDOW w;
  PlaneStart(plane, &w.firstX, &w.restX, &w.firstY, &w.restY);
  // The window spans up to viewSize + 2 cells, since partly shown cells may lie at both edges, and
  // it stops at the plane's last cell. A plane of width 0 gives -1, so the draw loops run no
  // times.
  w.lastX = w.firstX + viewWidth_ + 1 < p.width - 1 ? w.firstX + viewWidth_ + 1 : p.width - 1;
  w.lastY = w.firstY + viewHeight_ + 1 < p.height - 1 ? w.firstY + viewHeight_ + 1 : p.height - 1;
  return w;
}

bool TileEngine::Drawn(const TILE_PLANE& plane) const { return plane.present && plane.visible && !plane.cells.empty(); }

bool TileEngine::CoversCell(const TILE_PLANE& plane, int32_t column, int32_t row) const {
  const TILE_CELL& cell = plane.cells[static_cast<size_t>(row) * plane.width + column];
  const TILE_DEF* tile = manager_->Tile(cell.resolved);
  if (!tile || tile->transparent) return false;
  const GFXOBJ16* surface = manager_->CurrentSurface(cell.resolved);
  // Only a tile part lying wholly inside the current picture counts as covering.
  return surface && cell.sourceX + TILE_SIZE <= surface->width && cell.sourceY + TILE_SIZE <= surface->height;
}

bool TileEngine::GroundCovers(const TILE_WINDOW& ground, const GFXRECT& area) const {
  // The ground plane is copied without the colour key, so a cell with a whole opaque tile hides
  // everything the back plane drew below it.
  const TILE_PLANE& plane = planes_[1];
  // A ground plane that is hidden or has no cells, editor view, or an area cut to nothing never
  // counts as covering.
  if (!Drawn(plane) || plane.editorView || area.width <= 0 || area.height <= 0) return false;
  // Screen pixels map to ground cells by adding the ground's remainder. For example, with x0 0 and
  // restX 10, a 32-pixel area at x 0 spans cells firstX and firstX + (31 + 10) / 32 = firstX + 1.
  const int32_t left = ground.firstX + (area.x - x0_ + ground.restX) / TILE_SIZE;
  const int32_t right = ground.firstX + (area.x + area.width - 1 - x0_ + ground.restX) / TILE_SIZE;
  const int32_t top = ground.firstY + (area.y - y0_ + ground.restY) / TILE_SIZE;
  const int32_t bottom = ground.firstY + (area.y + area.height - 1 - y0_ + ground.restY) / TILE_SIZE;
  if (right > ground.lastX || bottom > ground.lastY) return false;
  for (int32_t row = top; row <= bottom; ++row) {
    for (int32_t column = left; column <= right; ++column) {
      if (!CoversCell(plane, column, row)) return false;
    }
  }
  return true;
}

void TileEngine::Draw() {
  if (!target_) return;
  const GFXRECT view{x0_, y0_, static_cast<int16_t>(TILE_SIZE * viewWidth_), static_cast<int16_t>(TILE_SIZE * viewHeight_)};
  // Planes draw in index order, so the ground paints over the back plane and the front paints over
  // both.
  for (int32_t p = 0; p < TILEMAP_PLANES; ++p) {
    if (Drawn(planes_[p])) DrawPlane(p, view);
  }
}

void TileEngine::DrawPlane(int32_t index, const GFXRECT& view) {
  const TILE_PLANE& plane = planes_[index];
  const TILE_WINDOW w = WindowOf(index);
  const TILE_WINDOW ground = WindowOf(1);
  for (int32_t row = w.firstY; row <= w.lastY; ++row) {
    const TILE_CELL* cells = &plane.cells[static_cast<size_t>(row) * plane.width];
    // Subtracting the remainder starts the first cell partly left of (above) the view; the draw is
    // given `view` as its clip.
    const int32_t y = (row - w.firstY) * TILE_SIZE + y0_ - w.restY;
    for (int32_t column = w.firstX; column <= w.lastX; ++column) {
      const TILE_CELL& cell = cells[column];
      const int32_t x = (column - w.firstX) * TILE_SIZE + x0_ - w.restX;
      const TILE_DEF* tile = manager_->Tile(cell.resolved);
      const GFXOBJ16* surface = tile ? manager_->CurrentSurface(cell.resolved) : nullptr;
      // Transparent tiles are copied with the colour key, except in editor view, where every tile
      // is copied whole.
      uint32_t flags = tile && tile->transparent && !plane.editorView ? uint32_t{GFXOBJ16_TRANSPARENT} : 0u;
      int32_t sx = cell.sourceX, sy = cell.sourceY;
      // In editor view, an empty cell (negative tile number) is drawn from surface 0 at its corner
      // without the key. A cell whose non-negative number failed to resolve still draws nothing.
      if (!tile && cell.tile < 0 && plane.editorView) {
        surface = manager_->Surface(0);
        sx = sy = 0;
        flags = 0;
      }
      // Source offsets too large for a 16-bit coordinate plus a tile size are skipped instead of
      // wrapping in the casts below.
      if (!surface || sx > INT16_MAX - TILE_SIZE || sy > INT16_MAX - TILE_SIZE) continue;
      GFXRECT area{static_cast<int16_t>(x), static_cast<int16_t>(y), TILE_SIZE, TILE_SIZE};
      GFXRECT_Cut(&area, &view);
      // Only back-plane cells are checked; one lying wholly under opaque ground cells is not drawn
      // at all.
      if (index == 0 && GroundCovers(ground, area)) continue;
      GFXOBJ16_DrawPart(surface, static_cast<int16_t>(sx), static_cast<int16_t>(sy), TILE_SIZE, TILE_SIZE,
                        static_cast<int16_t>(x), static_cast<int16_t>(y), &view, target_, flags);
    }
  }
}
