/*
 * Implements the sliding panel. Load must succeed before Draw shows anything, because the panel
 * picture and the library come from it. MoveTo sets the target size, and Step, called per frame,
 * moves the shown size there and finishes the move by setting the open flag and calling MoveEnded.
 * Draw has the subclass's Compose fill the full-size picture and copies only the shown rectangle,
 * offset by the hidden rows or columns. Covers uses the same offsets to map a screen point back to
 * the picture and asks Solid.
 */
#include "zorbelix_client/client/src/menus/scrmenu.h"

#include <algorithm>

#include "engine/base/src/mem.h"
#include "engine/common/src/base/log.h"
#include "engine/frame/src/korsnd.h"
#include "engine/gfx/src/obj/fcflib_osgfxobj.h"

namespace {

constexpr uint32_t kLoadFlags = 9;
constexpr int16_t kStepDivisor = 2;

}  // namespace

// Shown and target both start at the folded size, so a new panel is not moving.
SCRMENU::SCRMENU(const SCRMENU_PLACE& place) : place(place), shown(place.startSize), target(place.startSize) {
  GFXOBJ16_Init(&picture);
}

SCRMENU::~SCRMENU() {
  GFXOBJ16_Clear(&picture);
  delete library;
}

int16_t SCRMENU::Load(const char* fileName) {
  library = BL_NEW FCFLIB_OSGFXOBJ;
  if (library == nullptr) {
    LOG_Write(nullptr, LOG_ERROR, "ZORBELIX Scrmenu: Cannot alloc facemenu library.");
    return -1;
  }
  // On any failure, the library is deleted and reset to null, so LibraryPicture and Draw see no
  // library.
  if (fileName == nullptr || library->Load(fileName, kLoadFlags) != 0 ||
      GFXOBJ16_Create(&picture, 0, 0, place.width, place.height, 0) != 0) {
    LOG_Write(nullptr, LOG_ERROR, "ZORBELIX Scrmenu: Cannot load facemenu library.");
    delete library;
    library = nullptr;
    return -1;
  }
  LOG_Write(nullptr, LOG_INFO, "ZORBELIX Scrmenu: Object MENU library loaded.");
  return 0;
}

void SCRMENU::MoveTo(int16_t size) {
  // The full size is the height for vertical slides and the width otherwise. For example,
  // MoveTo(400) on a 300-high panel that slides down aims at 300.
  const int16_t full = place.slide == SCRMENU_SLIDE_DOWN || place.slide == SCRMENU_SLIDE_UP ? place.height : place.width;
  target = std::clamp<int16_t>(size, 0, full);
  moving = true;
  redraw = true;
}

void SCRMENU::Step() {
  if (!moving) return;
  if (shown != target) {
    // Going from 0 towards 100 gives 50, 75, 87, 93, 96, 98, 99 and then 100, because half of 1
    // truncates to 0. Division truncates towards zero, so closing also snaps at a distance of -1.
    const int16_t half = static_cast<int16_t>((target - shown) / kStepDivisor);
    shown = half == 0 ? target : static_cast<int16_t>(shown + half);
  }
  redraw = true;
  if (shown != target) return;
  moving = false;
  // Open is decided only when a move ends, by comparing against the start size.
  open = shown > place.startSize;
  MoveEnded();
}

GFXRECT SCRMENU::ShownRect() const {
  switch (place.slide) {
    case SCRMENU_SLIDE_DOWN:
    case SCRMENU_SLIDE_FROM_LEFT:
      return place.slide == SCRMENU_SLIDE_DOWN ? GFXRECT{place.x, place.y, place.width, shown}
                                               : GFXRECT{place.x, place.y, shown, place.height};
    case SCRMENU_SLIDE_FROM_RIGHT:
      return {static_cast<int16_t>(place.x - shown), place.y, shown, place.height};
    case SCRMENU_SLIDE_UP:
      return {place.x, static_cast<int16_t>(place.y - shown), place.width, shown};
  }
  // Reached only for a slide value outside the enum.
  return {0, 0, 0, 0};
}

bool SCRMENU::Covers(int16_t x, int16_t y) const {
  const GFXRECT rect = ShownRect();
  if (x < rect.x || x >= rect.x + rect.width || y < rect.y || y >= rect.y + rect.height) return false;
  // The screen point maps to the panel picture through the hidden offsets. For example, a downward
  // panel 300 high showing 50 rows hides 250, so screen row place.y + 10 becomes picture row 260.
  return Solid(static_cast<int16_t>(x - rect.x + HiddenColumns()), static_cast<int16_t>(y - rect.y + HiddenRows()));
}

int16_t SCRMENU::HiddenColumns() const {
  return place.slide == SCRMENU_SLIDE_FROM_LEFT ? static_cast<int16_t>(place.width - shown) : 0;
}

int16_t SCRMENU::HiddenRows() const {
  return place.slide == SCRMENU_SLIDE_DOWN ? static_cast<int16_t>(place.height - shown) : 0;
}

void SCRMENU::Draw(GFXOBJ16* screen) {
  redraw = false;
  // The redraw flag is cleared even when nothing can be drawn.
  if (library == nullptr || picture.surface == nullptr || shown <= 0) return;
  // The canvas is cleared to the colour key first, so the parts Compose leaves empty stay
  // transparent on screen.
  GFXOBJ16_FillAll(&picture, 0);
  Compose(&picture);
  const GFXRECT rect = ShownRect();
  const GFXRECT area{0, 0, screen->width, screen->height};
  GFXOBJ16_DrawPart(&picture, HiddenColumns(), HiddenRows(), rect.width, rect.height, rect.x, rect.y, &area, screen,
                    GFXOBJ16_TRANSPARENT);
}

bool SCRMENU::Solid(int16_t px, int16_t py) const { return Opaque(LibraryPicture(0), px, py); }

bool SCRMENU::Opaque(GFXOBJ16* picture, int16_t px, int16_t py) {
  if (picture == nullptr || px < 0 || py < 0 || px >= picture->width || py >= picture->height) return false;
  // A picture that cannot be locked counts as not solid.
  if (GFXOBJ16_Lock(picture) != 0) return false;
  // Pitch is in bytes, so the row address is computed on a byte pointer before reading 16-bit
  // pixels.
  const auto* row = reinterpret_cast<const uint16_t*>(reinterpret_cast<const uint8_t*>(picture->pixels) +
                                                      static_cast<int32_t>(py) * picture->pitch);
  const bool solid = row[px] != 0;
  GFXOBJ16_Unlock(picture);
  return solid;
}

void SCRMENU::Play(int16_t effect) const {
  if (sound != nullptr) sound->PlayEffect(effect);
}

void SCRMENU::Compose(GFXOBJ16* canvas) { Paste(LibraryPicture(0), canvas, 0, 0); }

GFXOBJ16* SCRMENU::LibraryPicture(int32_t index) const {
  return library != nullptr ? library->Object(index) : nullptr;
}

void SCRMENU::Paste(const GFXOBJ16* source, GFXOBJ16* canvas, int16_t atX, int16_t atY, bool opaque) {
  if (source == nullptr || source->surface == nullptr) return;
  const GFXRECT area{0, 0, canvas->width, canvas->height};
  // Flag 0 copies every pixel, the colour key included.
  GFXOBJ16_DrawPart(source, 0, 0, source->width, source->height, atX, atY, &area, canvas,
                    opaque ? 0u : static_cast<uint32_t>(GFXOBJ16_TRANSPARENT));
}
