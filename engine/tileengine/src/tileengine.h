// TileEngine: one map of a chat-world layer. Three planes of 32 x 32-pixel cells, 0 back (half
// resolution, scrolled slower for parallax), 1 ground and 2 front, drawn into a target surface inside
// a view rectangle of whole cells and scrolled pixel by pixel. The definitions file names the tile
// set, the pictures and the map file (see tiledefs.h, tileset_file.h, surfaceset_file.h,
// tilemap_file.h). Main thread only.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/gfx/src/gfx/gfxrect.h"
#include "engine/tileengine/src/tilemap_file.h"

struct GFXOBJ16;
class TILECLOCK;
class TileManager;

struct TILE_CELL {
  int16_t tile = -1;        // tile number, -1 = empty
  int32_t resolved = -1;    // the tile manager's definition, -1 when the number names none
  uint16_t sourceX = 0;     // where the cell's 32 x 32 part starts inside the tile's picture
  uint16_t sourceY = 0;
  uint16_t value = 0;       // read by the figures (exits: the target layer)
  uint8_t occupancy = 0;    // non-zero blocks walking
  uint8_t mark = 0;
};

struct TILE_PLANE {
  int32_t width = 0;        // cells: the map size times the scale, truncated
  int32_t height = 0;
  double scale = 1.0;       // 0.5 for plane 0
  std::vector<TILE_CELL> cells;
  uint16_t reserved = 0;
  bool present = false;     // has cells
  bool visible = false;
  bool editorView = false;  // draws empty cells as the Joker and ignores the colour key
};

// The cells of a plane that a draw covers: first and last cell per axis and the pixels of the first
// cell left of (above) the view.
struct TILE_WINDOW {
  int32_t firstX = 0, firstY = 0;
  int32_t restX = 0, restY = 0;
  int32_t lastX = -1, lastY = -1;
};

class TileEngine {
 public:
  // Logs "TileEngine: initializing.", sets up present, visible planes of empty cells of width x
  // height (each rounded down to a multiple of 4), creates the tile manager on `clock` and loads the
  // tile set, the pictures and the map that the definitions file `definitions` names. A missing
  // definitions file leaves the planes empty. The view is viewWidth x viewHeight cells at screen
  // (x0, y0); `target` (not owned) is the surface drawn into.
  TileEngine(const char* definitions, int32_t width, int32_t height, int32_t viewWidth, int32_t viewHeight,
             int16_t x0, int16_t y0, GFXOBJ16* target, TILECLOCK* clock);
  ~TileEngine();
  TileEngine(const TileEngine&) = delete;
  TileEngine& operator=(const TileEngine&) = delete;

  // Replaces the planes and the map size with the map file `fileName`; false (logged at 16, planes
  // unchanged) when it cannot be read or is damaged.
  bool LoadMap(const char* fileName);
  // Writes the map file `fileName`; false (logged at 16) when it cannot be written.
  bool SaveMap(const char* fileName) const;
  // The map file contents of the planes: a cell without a resolved tile is written as empty.
  TILEMAP_FILE MapRecord() const;

  // Advances tile animations; true when any frame changed.
  bool Animate();
  // Draws the present, visible planes into the target surface inside the view rectangle.
  void Draw();

  // Scroll by dx (dy) pixels: false when an edge was hit (position held at the edge, remainder 0).
  bool ScrollByX(int32_t dx);
  bool ScrollByY(int32_t dy);
  // Sets the scroll position in pixels, held between 0 and the last position that fills the view.
  void SetScrollX(int32_t x);
  void SetScrollY(int32_t y);
  // The scroll position in pixels (cell x 32 + remainder).
  int32_t ScrollX() const { return scrollCellX_ * 32 + scrollRestX_; }
  int32_t ScrollY() const { return scrollCellY_ * 32 + scrollRestY_; }
  // The first drawn cell of plane 0..2 and the pixels of it that lie left of (above) the view, for
  // the current scroll position; a plane narrower than the map moves in proportion (parallax).
  void PlaneStart(int32_t plane, int32_t* column, int32_t* restX, int32_t* row, int32_t* restY) const;
  // (x0, y0, x0 + 32 x view width, y0 + 32 x view height) as left, top, right, bottom.
  void ViewRect(int32_t* left, int32_t* top, int32_t* right, int32_t* bottom) const;

  // Shows or hides plane 0..2; other indexes are ignored.
  void ShowPlane(int32_t plane, bool on);
  // Switches the editor view of plane 0..2; other indexes are ignored.
  void EditorView(int32_t plane, bool on);

  // True when a figure cannot stand on full-resolution cell (column, row): outside the map, an
  // empty or occupied ground cell, or a ground or front tile that blocks walking.
  bool Blocked(int32_t column, int32_t row) const;
  // The cell value of plane 0..2 at (column, row); 0 outside the plane.
  uint16_t CellValue(int32_t plane, int32_t column, int32_t row) const;
  // The tile number of plane 0..2 at (column, row); -1 outside the plane.
  int16_t TileNumber(int32_t plane, int32_t column, int32_t row) const;
  // The cell of plane 0..2 at (column, row), or null outside the plane.
  TILE_CELL* Cell(int32_t plane, int32_t column, int32_t row);
  const TILE_CELL* Cell(int32_t plane, int32_t column, int32_t row) const;

  int32_t MapWidth() const { return width_; }
  int32_t MapHeight() const { return height_; }
  const TILE_PLANE& Plane(int32_t plane) const { return planes_[plane]; }
  TileManager* Manager() const { return manager_; }

 private:
  void SetUpPlanes(int32_t width, int32_t height);
  void ResolveCells();
  void Load(const char* definitions);
  void DrawPlane(int32_t index, const GFXRECT& view);
  TILE_WINDOW WindowOf(int32_t plane) const;
  bool Drawn(const TILE_PLANE& plane) const;
  // True when the cell holds a whole opaque tile that the draw copies without the colour key.
  bool CoversCell(const TILE_PLANE& plane, int32_t column, int32_t row) const;
  // True when the ground plane's draw overwrites every pixel of `area` (screen pixels).
  bool GroundCovers(const TILE_WINDOW& ground, const GFXRECT& area) const;
  // First cell and remainder of `plane` along one axis for the scroll position.
  void FirstCell(int32_t planeSize, int32_t mapSize, int32_t viewSize, int32_t scrollCell, int32_t scrollRest,
                 int32_t* first, int32_t* rest) const;

  std::string mapFile_;
  int32_t width_ = 0;
  int32_t height_ = 0;
  TILE_PLANE planes_[TILEMAP_PLANES];
  int16_t x0_, y0_;
  int32_t viewWidth_, viewHeight_;
  int32_t scrollCellX_ = 0, scrollCellY_ = 0;
  int32_t scrollRestX_ = 0, scrollRestY_ = 0;
  TileManager* manager_;
  GFXOBJ16* target_;
};
