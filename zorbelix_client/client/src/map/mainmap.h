// MAINMAP: the chat client's view of the world. It owns the tile engine of the layer the user is on
// (one layer at a time, "layer\N.nfo"), the path finder, and the loading screen shown while the
// client waits for a layer. It scrolls the 800 x 600 view (25 x 19 cells at 0, 0) smoothly towards
// a point and answers whether a 64-pixel world square can be walked on. Main thread only.
#pragma once
#include <cstdint>

#include "zorbelix_client/client/src/map/pathfinder.h"

struct GFXOBJ16;
class FCFLIB_OSGFXOBJ;
class TileEngine;
class WORLD_TIMER;

class MAINMAP : public SQUARE_MAP {
 public:
  static constexpr int32_t kScreenWidth = 800, kScreenHeight = 600;
  static constexpr int32_t kViewWidth = 25, kViewHeight = 19;

  // Logs "Zorbelix Mainmap: MAINMAP Initializing...", creates the path finder and shows the loading
  // screen from the graphics library `loadScreenFile` ("gfx\screen_lib.bcf" in the client). Times
  // come from `timer` (not owned). `constructed` is false when the path finder cannot be made.
  MAINMAP(const char* loadScreenFile, WORLD_TIMER* timer);
  ~MAINMAP() override;
  MAINMAP(const MAINMAP&) = delete;
  MAINMAP& operator=(const MAINMAP&) = delete;

  // Sets the loading flag and loads the loading-screen library anew, keeping its picture 0; logs
  // "ZORBELIX Mainmap: load screen init" and sets the redraw flag. 0, or -1 (logged at 16) when the
  // library cannot be made or loaded: the screen is then cleared while loading.
  int16_t ShowLoadingScreen();
  // Replaces the tile engine with layer `layer` ("layer\N.nfo"), drawing into `target`; clears the
  // loading flag and sets the redraw flag. 0, or -1 when the engine cannot be made (logged).
  int16_t LoadLayer(int16_t layer, GFXOBJ16* target);
  // Draws the layer (animating its tiles) with the screen right of and below a layer smaller than
  // the view cleared to black, or while loading the loading picture or a black screen; clears the
  // redraw flag.
  void Draw(GFXOBJ16* target);
  // Starts a smooth scroll that brings the world point now shown at (screenX, screenY) to the
  // screen centre moved by the view offset.
  void ScrollTo(int32_t screenX, int32_t screenY);
  // One step of the smooth scroll, called once per frame while Scrolling(): closes an eighth of the
  // remaining distance per 40 ms (at most four eighths a step) and stops at the map edges.
  void StepScroll();
  // Ends a smooth scroll where it is.
  void StopScroll() { scrolling_ = false; }

  // The tile engine's scroll position in pixels; world x = screen x + ScrollX().
  int32_t ScrollX() const;
  int32_t ScrollY() const;
  // The largest scroll position the layer allows (0 without a layer or for a layer no larger than
  // the view).
  int32_t MaxScrollX() const;
  int32_t MaxScrollY() const;
  // True when any of the cells (column, row), (column + 1, row), (column + 1, row + 1),
  // (column, row + 1) is blocked; every square is blocked without a layer.
  bool SquareBlocked(int32_t column, int32_t row) const override;
  // The ground plane's cell value at (column, row); 0 without a layer.
  uint16_t CellValue(int32_t column, int32_t row) const;

  bool Loading() const { return loading_ != 0; }
  bool RedrawNeeded() const { return redraw_ != 0; }
  bool Scrolling() const { return scrolling_; }
  void SetRedraw() { redraw_ = 1; }
  // How far the own figure is kept from the screen centre (y is 0 or 200).
  void SetViewOffset(int16_t x, int16_t y);
  PATHFINDER* PathFinder() const { return pathFinder_; }
  TileEngine* Engine() const { return engine_; }

  bool constructed = false;

 private:
  void DropLoadingScreen();
  // Fills the screen beyond the layer's right and bottom edges (a layer smaller than the view).
  void ClearBeyondLayer(GFXOBJ16* target) const;

  const char* loadScreenFile_;
  WORLD_TIMER* timer_;
  int16_t x0_ = 0, y0_ = 0;
  TileEngine* engine_ = nullptr;
  PATHFINDER* pathFinder_ = nullptr;
  FCFLIB_OSGFXOBJ* loadScreen_ = nullptr;
  GFXOBJ16* loadPicture_ = nullptr;
  int16_t loading_ = 0;
  int16_t redraw_ = 0;
  bool scrolling_ = false;
  int32_t targetX_ = 0, targetY_ = 0;
  int32_t centreX_ = 0, centreY_ = 0;
  uint32_t lastStep_ = 0;
  int16_t offsetX_ = 0, offsetY_ = 0;
};
