// OBJ_BASE: a game-like thing on the screen: a world position, a graphic object and, while it is
// shown, a view element in one view. Its owner (OBJ_CTRL_BASE) decides when it enters or leaves the
// view and deletes it once it asked for that. Main thread only.
#pragma once
#include <cstdint>

#include "engine/common/src/list/objnode.h"
#include "engine/gfx/src/gfx/gfxrect.h"

struct GFXOBJ16;
class KORVIEW;
class VIEW_ELEMENT;

// State flag bits of an object.
enum OBJ_STATE : uint32_t {
  OBJ_MARKER = 0x1,         // free for derived classes
  OBJ_SHOWN = 0x2,          // in the view
  OBJ_HAS_ELEMENT = 0x4,    // has a view element
  OBJ_NEVER_PARK = 0x8,     // stays in the view when outside
  OBJ_PARKED = 0x10,        // element moved off screen, to be removed
  OBJ_DELETE = 0x20,        // deletion requested
  OBJ_CHANGED = 0x40,       // needs a redraw
  OBJ_HITTABLE = 0x80,      // takes part in hit tests
  OBJ_COLLIDES = 0x100,     // takes part in collision tests
  OBJ_FRAME_HOOK = 0x200,   // gets the per-frame hook
  OBJ_MOVING = 0x400,       // moving objects: moving
  OBJ_ARRIVED = 0x800,      // moving objects: the steps ran out
  OBJ_TURNING = 0x1000,     // moving objects: turning
  OBJ_STEERING = 0x2000,    // moving objects: steering towards the target point
  OBJ_TIMER = 0x4000,       // moving objects: timer armed
};

// User flag bits the engine reads.
enum OBJ_USERFLAG : uint32_t {
  OBJ_USER_MOVER = 0x20,  // a moving object
  OBJ_USER_TIMED = 0x40,  // a timed object
};

// Where parked elements wait for their removal.
constexpr int16_t OBJ_PARK_POSITION = -4040;

class OBJ_BASE : public OBJNODE {
 public:
  // An object at (0, 0) in `layer` of `view`, without a graphic.
  OBJ_BASE(int16_t layer, KORVIEW* view);
  // Deletes the view element it still owns (taking it out of the view first).
  ~OBJ_BASE() override;

  // Deletes the object.
  virtual void Destroy();
  // Takes ownership of a view element (null = none).
  virtual void SetViewElement(VIEW_ELEMENT* newElement);
  virtual VIEW_ELEMENT* GetViewElement() const;
  // Creates a VIEW_SPRITE of the graphic at (x - offsetX, y - offsetY) in the object's layer. 0, or -1
  // (logged) without a graphic or when the element cannot be made.
  virtual int16_t VIEW_CreateObject(int16_t offsetX, int16_t offsetY);
  // Destroys the view element; clears OBJ_SHOWN and OBJ_HAS_ELEMENT.
  virtual void DeleteViewElement();
  // Takes the element out of the view and deletes it; clears OBJ_SHOWN and OBJ_PARKED.
  virtual void RemoveFromView();
  virtual void SetView(KORVIEW* newView);
  virtual KORVIEW* GetView() const;
  virtual void SetLayer(int16_t newLayer);
  virtual int16_t GetLayer() const;
  // Writes the element's position into its graphic (a move by 0, 0).
  virtual void RefreshElement();
  virtual void MoveElementTo(int16_t ex, int16_t ey);
  virtual void MoveElementBy(int16_t dx, int16_t dy);
  virtual void SetUserFlags(uint32_t bits);
  virtual uint32_t GetUserFlags() const;
  virtual void AddUserFlags(uint32_t bits);
  virtual void RemoveUserFlags(uint32_t bits);
  virtual void SetGraphic(GFXOBJ16* object);
  virtual GFXOBJ16* GetGraphic() const;
  // Makes the element show the object's graphic and refreshes it.
  virtual void ApplyGraphic();
  virtual void SetMarker();
  virtual void ClearMarker();
  virtual int32_t TestMarker() const;
  virtual int32_t GetX() const;
  virtual void SetX(int32_t value);
  virtual int32_t GetY() const;
  virtual void SetY(int32_t value);
  // Width and height of the graphic (0 without one).
  virtual int32_t Width() const;
  virtual int32_t Height() const;
  // MoveTo with offset (0, 0).
  virtual void MoveTo(int32_t newX, int32_t newY);
  // Remembers the old position, takes (newX, newY), marks the object changed and moves the element to
  // (newX - offsetX, newY - offsetY).
  virtual void MoveTo(int32_t newX, int32_t newY, int16_t offsetX, int16_t offsetY);
  // Returns to the position before the last move.
  virtual void MoveBack(int16_t offsetX, int16_t offsetY);
  // Remembers the old position, moves by (dx, dy), marks changed and moves the element with it.
  virtual void MoveBy(int32_t dx, int32_t dy);
  // Moves by (-width / 2, -height / 2).
  virtual void Centre();
  // (0, 0, width, height).
  virtual GFXRECT SizeRect() const;
  // Asks the owner to delete the object at its next maintenance pass.
  virtual void RequestDeletion();
  virtual int32_t DeletionRequested() const;
  // Per-frame update; 2 when something changed, else 0 (0 in the base).
  virtual int32_t Update();
  virtual void SetValue(int32_t newValue);
  virtual int32_t GetValue() const;
  virtual void MarkChanged();
  // Asks for the per-frame hook.
  virtual void WantFrameHook();
  // Called once per maintenance pass with OBJ_FRAME_HOOK set.
  virtual void OnFrame() {}

  uint32_t State() const { return state; }
  void AddState(uint32_t bits) { state |= bits; }
  void RemoveState(uint32_t bits) { state &= ~bits; }
  // The object's rectangle in world coordinates (position + size).
  GFXRECT WorldRect() const;
  int32_t PreviousX() const { return prevX; }
  int32_t PreviousY() const { return prevY; }

 protected:
  uint32_t userFlags = 0;
  int32_t x = 0, y = 0;
  int32_t prevX = 0, prevY = 0;
  GFXOBJ16* graphic = nullptr;  // not owned
  int32_t value = 0;
  VIEW_ELEMENT* element = nullptr;  // owned while shown
  int16_t layer;
  KORVIEW* view;
  uint32_t state = 0;
};
