// One click item.
#include "engine/gfx/src/obj/clickitem.h"

#include "engine/gfx/src/obj/fcflib_osgfxobj.h"
#include "engine/gfx/src/obj/gfxobj16.h"

void CLICKITEM::Reset() {
  x = y = width = height = 0;
  gfxX = gfxY = 0;
  for (GFXOBJ16*& graphic : graphics) graphic = nullptr;
  flags = 0;
  state = CLICKITEM_NORMAL;
  id = 0;
  // Setting the whole changed word to 0 also clears the changed flag, so a newly reset item does
  // not count as changed until SetState moves it to another state.
  BITFLAGS_Set(&changed, 0);
}

int16_t CLICKITEM::Draw(GFXOBJ16* target) {
  int16_t result = 0;
  // The state is masked to 0..3, so any state value picks one of the four slots (state 5 draws
  // slot 1); an empty slot draws nothing and the result stays 0.
  if (GFXOBJ16* graphic = graphics[state & 3]) {
    // The position is written before each draw because the graphic is a library object that
    // InitFromRecord of other items can also move.
    graphic->x = gfxX;
    graphic->y = gfxY;
    result = GFXOBJ16_Draw(graphic, target, (flags & CLICKITEM_TRANSPARENT) ? uint32_t{GFXOBJ16_TRANSPARENT} : 0u);
  }
  BITFLAGS_Remove(&changed, CLICKITEM_CHANGED);
  return result;
}

void CLICKITEM::SetState(int16_t value) {
  if (value == state) return;
  state = value;
  BITFLAGS_Add(&changed, CLICKITEM_CHANGED);
}

void CLICKITEM::Disable() { flags |= CLICKITEM_DISABLED; }

void CLICKITEM::Enable() { flags &= ~static_cast<uint32_t>(CLICKITEM_DISABLED); }

int16_t CLICKITEM::InitFromRecord(FCFLIB_OSGFXOBJ* library, const CLICKITEM_REC* record) {
  Reset();
  x = record->x;
  y = record->y;
  width = record->width;
  height = record->height;
  gfxX = record->gfxX;
  gfxY = record->gfxY;
  id = record->id;
  flags = record->flags;
  for (int32_t i = 0; i < 4; ++i) {
    if (record->gfx[i] == -1) continue;
    graphics[i] = library ? library->Object(record->gfx[i]) : nullptr;
    // The first missing entry ends the call with the slots before it already filled; without a
    // library every listed entry counts as missing.
    if (!graphics[i]) return -1;
    graphics[i]->x = gfxX;
    graphics[i]->y = gfxY;
  }
  return 0;
}

int32_t CLICKITEM::Covers(int16_t px, int16_t py) const {
  const GFXOBJ16* graphic = graphics[state & 3];
  GFXRECT rect{x, y, width, height};
  if (!(flags & CLICKITEM_HITRECT) && graphic) rect = GFXRECT{gfxX, gfxY, graphic->width, graphic->height};
  // Edges are excluded: with x 10 and width 20, px 11 to 29 hits while 10 and 30 miss.
  return px > rect.x && px < rect.x + rect.width && py > rect.y && py < rect.y + rect.height ? 1 : 0;
}

int32_t CLICKITEM::HitTest(int16_t px, int16_t py) const {
  return !(flags & CLICKITEM_DISABLED) && Covers(px, py) ? 1 : 0;
}
