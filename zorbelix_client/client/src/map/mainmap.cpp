// The main map: layers, the loading screen and the walking test.
#include "zorbelix_client/client/src/map/mainmap.h"

#include <algorithm>
#include <cstdio>

#include "engine/base/src/mem.h"
#include "engine/common/src/base/log.h"
#include "engine/gfx/src/obj/fcflib_osgfxobj.h"
#include "engine/gfx/src/obj/gfxobj16.h"
#include "engine/tileengine/src/tileengine.h"
#include "engine/tileengine/src/tilemanager.h"
#include "zorbelix_client/client/src/map/worldtimer.h"

namespace {

// Load flags of the loading-screen library: owned converted entries kept in the array.
constexpr uint32_t kScreenLibraryFlags = FCFLIB_LOAD_OWNS | FCFLIB_LOAD_KEPT;

}  // namespace

// constructed is set only when the path finder was allocated. A failed loading screen still counts
// as constructed, and Draw then fills the screen black.
MAINMAP::MAINMAP(const char* loadScreenFile, WORLD_TIMER* timer) : loadScreenFile_(loadScreenFile), timer_(timer) {
  LOG_Write(nullptr, LOG_INFO, "Zorbelix Mainmap: MAINMAP Initializing...");
  pathFinder_ = BL_NEW PATHFINDER(this);
  if (!pathFinder_) {
    LOG_Write(nullptr, LOG_ERROR, "Zorbelix Mainmap: Alloc PATHFINDER failed.");
    return;
  }
  ShowLoadingScreen();
  constructed = true;
}

MAINMAP::~MAINMAP() {
  // Frees the loading-screen library, then the path finder, then the tile engine.
  DropLoadingScreen();
  delete pathFinder_;
  delete engine_;
}

// loadPicture_ was taken from loadScreen_, so it is cleared together with it and never points into
// a freed library.
void MAINMAP::DropLoadingScreen() {
  delete loadScreen_;
  loadScreen_ = nullptr;
  loadPicture_ = nullptr;
}

// loading_ is set before anything can fail, so Draw shows the picture, or black, until LoadLayer
// clears it. Returns 0 on success and -1 on failure.
int16_t MAINMAP::ShowLoadingScreen() {
  loading_ = 1;
  DropLoadingScreen();
  loadScreen_ = BL_NEW FCFLIB_OSGFXOBJ;
  if (!loadScreen_) {
    LOG_Write(nullptr, LOG_ERROR, "ZORBELIX Mainmap: Cannot alloc screen library.");
    return -1;
  }
  if (loadScreen_->Load(loadScreenFile_, kScreenLibraryFlags) != 0) {
    LOG_Write(nullptr, LOG_ERROR, "ZORBELIX Mainmap: Cannot load screen library.");
    DropLoadingScreen();
    return -1;
  }
  loadPicture_ = loadScreen_->Object(0);
  LOG_Write(nullptr, LOG_INFO, "ZORBELIX Mainmap: load screen init");
  redraw_ = 1;
  return 0;
}

// Clears loading_ and stops scrolling before the new engine exists. If allocation fails, engine_
// stays null: Draw then draws no map, the scroll queries give 0 and every square counts as
// blocked.
int16_t MAINMAP::LoadLayer(int16_t layer, GFXOBJ16* target) {
  loading_ = 0;
  scrolling_ = false;
  delete engine_;
  engine_ = nullptr;
  LOG_Write(nullptr, LOG_INFO, "ZORBELIX Mainmap: tileengine deleted.");
  char definitions[64];
  // Layer 3 gives the file name "layer\3.nfo".
  std::snprintf(definitions, sizeof definitions, "layer\\%d%s", layer, ".nfo");
  LOG_Printf(nullptr, LOG_INFO, "Layer init: %s", definitions);
  engine_ = BL_NEW TileEngine(definitions, 1, 1, kViewWidth, kViewHeight, x0_, y0_, target, timer_);
  if (!engine_) {
    LOG_Write(nullptr, LOG_ERROR, "Zorbelix Mainmap: Alloc TILEENGINE failed.");
    return -1;
  }
  LOG_Write(nullptr, LOG_INFO, "ZORBELIX Mainmap: tileengine generated.");
  redraw_ = 1;
  return 0;
}

void MAINMAP::Draw(GFXOBJ16* target) {
  // The first Draw after LoadLayer frees the loading-screen library.
  if (!loading_) {
    if (loadScreen_) DropLoadingScreen();
    if (engine_) {
      engine_->Animate();
      engine_->Draw();
      ClearBeyondLayer(target);
    }
  } else if (loadPicture_) {
    GFXOBJ16_Draw(loadPicture_, target, 0);
    LOG_Write(nullptr, LOG_INFO, "Zorbelix Mainmap: Loadscreen Draw...");
  } else {
    const GFXRECT screen{0, 0, kScreenWidth, kScreenHeight};
    GFXOBJ16_Fill(target, &screen, 0);
  }
  // Resetting redraw_ lets StepScroll take its next step.
  redraw_ = 0;
}

void MAINMAP::ClearBeyondLayer(GFXOBJ16* target) const {
  // right is the map's pixel width minus the scroll, clamped to the screen. A 960-pixel map
  // scrolled 400 gives 560, so a wider screen gets a black strip from 560 to its edge.
  const int32_t right = std::clamp(engine_->MapWidth() * TILE_SIZE - ScrollX(), 0, kScreenWidth);
  const int32_t bottom = std::clamp(engine_->MapHeight() * TILE_SIZE - ScrollY(), 0, kScreenHeight);
  if (right < kScreenWidth) {
    const GFXRECT strip{static_cast<int16_t>(right), 0, static_cast<int16_t>(kScreenWidth - right), kScreenHeight};
    GFXOBJ16_Fill(target, &strip, 0);
  }
  if (bottom < kScreenHeight) {
    // The bottom strip spans only 0..right, because the right strip already covers the corner.
    const GFXRECT strip{0, static_cast<int16_t>(bottom), static_cast<int16_t>(right),
                        static_cast<int16_t>(kScreenHeight - bottom)};
    GFXOBJ16_Fill(target, &strip, 0);
  }
}

void MAINMAP::ScrollTo(int32_t screenX, int32_t screenY) {
  // The current view centre, in map pixels. The target is the screen point turned into map pixels
  // by adding the scroll and removing the view offset.
  centreX_ = ScrollX() + kScreenWidth / 2;
  centreY_ = ScrollY() + kScreenHeight / 2;
  targetX_ = screenX + ScrollX() - offsetX_;
  targetY_ = screenY + ScrollY() - offsetY_;
  scrolling_ = true;
  lastStep_ = timer_->Now();
}

void MAINMAP::StepScroll() {
  if (!scrolling_ || !engine_) return;
  const uint32_t now = timer_->Now();
  // f counts ticks of 1/25 s since the last step, capped at 4: 120 ms gives 3. Under 40 ms the
  // function returns without touching lastStep_, so short gaps add up.
  double f = static_cast<double>(now - lastStep_) / 1000.0 * 25.0;
  if (f > 4.0) f = 4.0;
  if (f < 1.0) return;
  lastStep_ = now;
  // Each tick moves one eighth of the remaining distance: 400 pixels with f = 2 gives 100.
  // Truncation makes dx 0 once fewer than 8 pixels remain at f = 1, and the else branch below then
  // ends that axis.
  const auto dx = static_cast<int32_t>(static_cast<double>(targetX_ - centreX_) / 8.0 * f);
  const auto dy = static_cast<int32_t>(static_cast<double>(targetY_ - centreY_) / 8.0 * f);
  // Reached on a later call, after both axes have arrived or snapped; it asks for one last redraw.
  if (centreX_ == targetX_ && centreY_ == targetY_) {
    scrolling_ = false;
    redraw_ = 1;
    LOG_Printf(nullptr, LOG_INFO, "MAINMAP Dest reached: %d :%d ", ScrollX(), ScrollY());
    return;
  }
  // Waits until the previous step is drawn. lastStep_ has already moved on, so the waiting time is
  // not made up later.
  if (redraw_) return;
  if (centreX_ != targetX_) {
    // When the engine refuses the step, for example at the map edge, or dx is 0, the target snaps
    // to the centre and this axis stops.
    if (engine_->ScrollByX(dx) && dx != 0) {
      centreX_ += dx;
      redraw_ = 1;
    } else {
      targetX_ = centreX_;
    }
  }
  if (centreY_ != targetY_) {
    if (engine_->ScrollByY(dy) && dy != 0) {
      centreY_ += dy;
      redraw_ = 1;
    } else {
      targetY_ = centreY_;
    }
  }
}

int32_t MAINMAP::ScrollX() const { return engine_ ? engine_->ScrollX() : 0; }
int32_t MAINMAP::ScrollY() const { return engine_ ? engine_->ScrollY() : 0; }

// The tile engine keeps one cell of the map beyond the view's far edge.
int32_t MAINMAP::MaxScrollX() const {
  // A map of 40 cells with a 20-cell view allows (40 - 20 - 1) * TILE_SIZE; a map smaller than the
  // view gives 0.
  return engine_ ? std::max(0, engine_->MapWidth() - kViewWidth - 1) * TILE_SIZE : 0;
}
int32_t MAINMAP::MaxScrollY() const {
  return engine_ ? std::max(0, engine_->MapHeight() - kViewHeight - 1) * TILE_SIZE : 0;
}

bool MAINMAP::SquareBlocked(int32_t column, int32_t row) const {
  if (!engine_) return true;
  // A square is the 2x2 block of cells starting at (column, row), and it is blocked when any of
  // the four cells is.
  return engine_->Blocked(column, row) || engine_->Blocked(column + 1, row) || engine_->Blocked(column + 1, row + 1) ||
         engine_->Blocked(column, row + 1);
}

// Reads from engine layer 1, and gives 0 without an engine.
uint16_t MAINMAP::CellValue(int32_t column, int32_t row) const { return engine_ ? engine_->CellValue(1, column, row) : 0; }

// ScrollTo subtracts this offset when it turns screen points into map targets.
void MAINMAP::SetViewOffset(int16_t x, int16_t y) {
  offsetX_ = x;
  offsetY_ = y;
}
