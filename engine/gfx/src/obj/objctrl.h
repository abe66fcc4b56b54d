// OBJ_CTRL_BASE: owns the objects of a screen. Per frame it decides which objects enter or leave
// their view (leaving ones are parked first and removed in a later pass), offers hit and collision
// tests, drives moving objects and deletes objects that asked for it. Main thread only.
#pragma once
#include <cstdint>

#include "engine/common/src/list/objlist.h"

class OBJ_BASE;
class KORVIEW;

// Result of the update passes: something changed and needs a redraw.
constexpr int32_t OBJ_CHANGE = 2;

class OBJ_CTRL_BASE {
 public:
  OBJ_CTRL_BASE();
  // Deletes every object.
  virtual ~OBJ_CTRL_BASE();
  OBJ_CTRL_BASE(const OBJ_CTRL_BASE&) = delete;
  OBJ_CTRL_BASE& operator=(const OBJ_CTRL_BASE&) = delete;

  // Makes the object list. 0 (the list is part of the control and cannot fail).
  virtual int16_t Init();
  // Takes every object out of the list, deletes its view element and destroys it.
  virtual void DeleteAll();
  // Shows an object whose corners touch its view's rectangle, parks a shown one that left it (unless
  // OBJ_NEVER_PARK); OBJ_CHANGE when it did either, else 0.
  virtual int32_t UpdateVisibility(OBJ_BASE* object, int16_t offsetX, int16_t offsetY);
  // UpdateVisibility for every object, results ORed.
  virtual int32_t UpdateAllVisibility(int16_t offsetX, int16_t offsetY);
  // Takes the object's element out of its view.
  virtual void RemoveFromView(OBJ_BASE* object);
  // Removes every parked object's element from its view.
  virtual void RemoveParked();
  // Moves the element of every shown object by (dx, dy).
  virtual void ScrollAll(int16_t dx, int16_t dy);
  // The first hit-testable object (list order) whose rectangle holds (x, y), right and bottom edges
  // excluded; or null.
  virtual OBJ_BASE* HitTest(int32_t x, int32_t y);
  // Like HitTest, starting after `after`.
  virtual OBJ_BASE* NextHit(OBJ_BASE* after, int32_t x, int32_t y);
  // The first other colliding object whose rectangle overlaps the object's (touching does not count).
  virtual OBJ_BASE* Collision(OBJ_BASE* object);
  // Every object's per-frame update, results ORed.
  virtual int32_t UpdateAll();
  // Deletes objects that asked for it, runs frame hooks, turns and moves moving objects and steps
  // the timers of timed ones; OBJ_CHANGE when something moved or was deleted.
  virtual int32_t Maintain();
  // Creates and adds a plain object in `layer` of `view`, or null.
  virtual OBJ_BASE* CreateObject(int16_t layer, KORVIEW* view);

  // Adds an object (owned from now on); 0, or -1 for null or an object already in a list.
  int16_t Add(OBJ_BASE* object);
  const OBJLIST& Objects() const { return objects; }

 private:
  // The first hit-testable object from `node` on that holds (x, y).
  static OBJ_BASE* HitFrom(OBJNODE* node, int32_t x, int32_t y);

  OBJLIST objects;
};
