// CLICKITEM_CTRL: the engine's button mechanism, a group of click items. The owner feeds it the
// pointer position and clicks; the group finds the item under the pointer, switches item states
// (normal, highlighted, pressed), draws the items and tells the owner which item was chosen.
// Pressed items return to normal about 100 ms after the pointer left all items. Main thread only.
#pragma once
#include <cstdint>

#include "engine/common/src/list/objlist.h"
#include "engine/common/src/os/ticktimer.h"
#include "engine/gfx/src/obj/clickitem.h"

// The millisecond clock the group's timers run on.
typedef uint32_t (*CLICKIT_CLOCK)();

// Head of an item table; the records follow it.
struct CLICKITEM_TABLEHEAD {
  int16_t count;
  int16_t unused;
};

// Release and repeat period in milliseconds.
constexpr uint32_t CLICKIT_PERIOD_MS = 100;

class CLICKITEM_CTRL {
 public:
  // An empty group whose timers run on `clock` (the tick count unless given).
  explicit CLICKITEM_CTRL(CLICKIT_CLOCK clock = nullptr);
  CLICKITEM_CTRL(const CLICKITEM_CTRL&) = delete;
  CLICKITEM_CTRL& operator=(const CLICKITEM_CTRL&) = delete;
  // Deletes every item.
  virtual ~CLICKITEM_CTRL();

  // Deletes every item.
  virtual void DeleteAll();
  // Creates one item per record of the table (`head` followed by head->count records). 0, or -1
  // when an item cannot be made (it is deleted; items made before it stay).
  virtual int16_t CreateItems(FCFLIB_OSGFXOBJ* library, const CLICKITEM_TABLEHEAD* head);
  // Creates an item from a record and adds it; the item, or null when it cannot be made.
  virtual CLICKITEM* CreateItem(FCFLIB_OSGFXOBJ* library, const CLICKITEM_REC* record);
  // Adds an item (the group takes it over) after the others. 0 or -1.
  virtual int16_t AddItem(CLICKITEM* item);
  // Draws every item in its state. 0, or -1 when a copy failed.
  virtual int16_t DrawAll(GFXOBJ16* target);
  // Draws the items whose changed flag is set. 0, or -1 when a copy failed.
  virtual int16_t DrawChanged(GFXOBJ16* target);
  // Stores (x, y) as the last pointer position and returns the first item (in the order added)
  // that is hit; a hit restarts the release timer and makes a release pending. Null for none.
  virtual CLICKITEM* FindAt(int16_t x, int16_t y);
  // Sets every item to `state`.
  virtual void SetAllStates(int16_t state);
  // Every pressed item becomes normal.
  virtual void ReleasePressed();
  // Every highlighted item becomes normal.
  virtual void ClearHighlights();
  // Highlights the item under the pointer: -1 when there is none (highlights cleared) or it is
  // disabled or pressed (nothing changes), 0 when it is highlighted already, 1 when it became the
  // highlighted item.
  virtual int16_t Hover(int16_t x, int16_t y);
  // Once per frame: releases pressed items when the release is due, and every 100 ms hovers at the
  // last pointer position. 1 when a release happened or the hover answered other than 0, else 0.
  virtual int16_t Update();
  // The item at `index` in the order added, or null.
  virtual CLICKITEM* GetItem(int32_t index);

 private:
  CLICKIT_CLOCK clock;
  TICKTIMER releaseTimer;
  int16_t releasePending = 0;
  TICKTIMER repeatTimer;
  int16_t lastX = -1, lastY = -1;
  OBJLIST items;
};
