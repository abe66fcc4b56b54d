// CLICKITEM: one button of a click group: a screen rectangle with up to four state graphics (normal,
// state 1, highlighted, pressed), an id reported to the owner and a changed flag for redrawing.
#pragma once
#include <cstdint>

#include "engine/common/src/list/bitflags.h"
#include "engine/common/src/list/objnode.h"

class FCFLIB_OSGFXOBJ;
struct GFXOBJ16;

// The form in which owners describe a button (28 bytes; also the element of item tables).
struct CLICKITEM_REC {
  int16_t x, y, width, height;  // hit rectangle
  int16_t gfxX, gfxY;           // where the state graphics are drawn
  int16_t id;                   // reported to the owner
  int16_t gfx[4];               // library entry of each state's graphic, -1 = none
  uint16_t unused;
  uint32_t flags;               // CLICKITEM_FLAG bits
};
static_assert(sizeof(CLICKITEM_REC) == 28, "a click-item record is 28 bytes");

// Item flags.
enum CLICKITEM_FLAG : uint32_t {
  CLICKITEM_HITRECT = 1,      // hit-test against the hit rectangle (else the state graphic)
  CLICKITEM_DISABLED = 2,     // never hit; clicks on it are refused
  CLICKITEM_TRANSPARENT = 4,  // draw the state graphic skipping black
};

// Item states.
enum CLICKITEM_STATE : int16_t {
  CLICKITEM_NORMAL = 0,
  CLICKITEM_STATE1 = 1,
  CLICKITEM_HIGHLIGHTED = 2,
  CLICKITEM_PRESSED = 3,
};

// Bit of the changed flag word.
constexpr uint32_t CLICKITEM_CHANGED = 1;

class CLICKITEM : public OBJNODE {
 public:
  CLICKITEM() { Reset(); }

  // State 0, rectangles, graphics, id and flags cleared.
  virtual void Reset();
  // Draws the current state's graphic whole at the graphic position (nothing without one) and
  // clears the changed flag. 0, or -1 when the copy fails.
  virtual int16_t Draw(GFXOBJ16* target);
  virtual uint32_t Flags() const { return flags; }
  virtual int16_t Id() const { return id; }
  virtual int16_t State() const { return state; }
  // Sets the state; a different state sets the changed flag.
  virtual void SetState(int16_t value);
  // Sets or clears the disabled flag.
  virtual void Disable();
  virtual void Enable();
  // Takes rectangle, graphic position, id and flags from the record and the four state graphics
  // from `library` (moved to the graphic position). 0, or -1 when a listed entry is missing.
  virtual int16_t InitFromRecord(FCFLIB_OSGFXOBJ* library, const CLICKITEM_REC* record);
  // 1 when (x, y) lies strictly inside the item's rectangle (the hit rectangle with
  // CLICKITEM_HITRECT or without a state graphic, else the state graphic's), else 0; ignores the
  // disabled flag.
  virtual int32_t Covers(int16_t px, int16_t py) const;
  // 1 when the item covers (x, y) and is not disabled, else 0.
  virtual int32_t HitTest(int16_t px, int16_t py) const;

  // 1 while the changed flag is set.
  int32_t Changed() const { return BITFLAGS_Test(&changed, CLICKITEM_CHANGED); }

 private:
  int16_t x, y, width, height;
  int16_t gfxX, gfxY;
  GFXOBJ16* graphics[4];  // entries of a library, or null
  uint32_t flags;
  int16_t state;
  int16_t id;
  BITFLAGS changed;
};
