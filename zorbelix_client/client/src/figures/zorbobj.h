// ZORBOBJ: the base of every object standing on a chat-world layer (figures, items, signs, effects):
// a position in layer pixels, a depth that orders the drawing, a redraw and an end flag, and the
// screen area saved under the object so it can be restored before the object moves. Main thread only.
#pragma once
#include <cstdint>

#include "engine/gfx/src/gfx/gfxrect.h"
#include "engine/gfx/src/obj/gfxobj16.h"

// Kinds of world objects.
enum ZORBOBJ_KIND : int16_t { ZORBOBJ_FIGURE, ZORBOBJ_ITEM, ZORBOBJ_SIGN, ZORBOBJ_ANIM };

// The ID of the broadcast figure: kept on the layer but never drawn on the map.
constexpr int32_t ZORBOBJ_BROADCAST_ID = 99;

class ZORBOBJ {
 public:
  ZORBOBJ() { GFXOBJ16_Init(&saved); }
  // Releases the saved area.
  virtual ~ZORBOBJ();
  ZORBOBJ(const ZORBOBJ&) = delete;
  ZORBOBJ& operator=(const ZORBOBJ&) = delete;

  virtual ZORBOBJ_KIND Kind() const = 0;
  // The identity the world protocol uses (user ID, item number, sign ID; 0 for effects).
  virtual int32_t GetID() const { return 0; }
  // Draws the object onto `target` for the view scrolled to (scrollX, scrollY). 0 or -1.
  virtual int16_t Draw(GFXOBJ16* target, int32_t scrollX, int32_t scrollY) = 0;
  // The object's rectangle on the screen for the given scroll position.
  virtual GFXRECT ScreenRect(int32_t scrollX, int32_t scrollY) const = 0;
  // Advances poses or frames to the world time `now`; 1 when the picture changed, else 0.
  virtual int32_t StepAnimation(uint32_t now) { return 0; }
  // Copies the target's area under the object (at this scroll position) aside. 0 or -1.
  int16_t SaveArea(const GFXOBJ16* target, int32_t scrollX, int32_t scrollY);
  // Copies the saved area back onto `target` where it was taken. 0 (also when nothing is saved) or -1.
  int16_t RestoreArea(GFXOBJ16* target) const;
  // 1 when the screen rectangle overlaps the 800 x 600 screen.
  int32_t OnScreen(int32_t scrollX, int32_t scrollY) const;

  bool RedrawRequested() const { return redraw; }
  void RequestRedraw() { redraw = true; }
  void ClearRedraw() { redraw = false; }
  bool Ended() const { return ended; }
  void End() { ended = true; }
  int32_t X() const { return x; }
  int32_t Y() const { return y; }
  int32_t Depth() const { return depth; }

 protected:
  int32_t x = 0, y = 0;
  int32_t depth = 0;
  bool redraw = true;
  bool ended = false;

 private:
  GFXOBJ16 saved;         // the area under the object, or empty
  GFXRECT savedPlace{};  // where it was taken on the target
};
