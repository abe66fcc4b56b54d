/*
 * Keeps a screen's objects in one list that it owns and runs per-frame passes over it.
 * UpdateAllVisibility creates view elements for objects that entered their view and parks shown
 * ones that left. RemoveParked later takes the parked elements out, and ScrollAll shifts every
 * shown element. UpdateAll and Maintain drive the per-object updates; Maintain also destroys
 * objects that asked for deletion and steps the turning, movement and timers of OBJ_MOVER objects.
 * The OBJ_CHANGE bit that the passes return tells the caller that a redraw is due.
 */
#include "engine/gfx/src/obj/objctrl.h"

#include "engine/base/src/mem.h"
#include "engine/gfx/src/obj/korview.h"
#include "engine/gfx/src/obj/objbase.h"
#include "engine/gfx/src/obj/objmove.h"

namespace {

// Add takes only OBJ_BASE pointers, so the downcast from a list node holds for every node in the
// list.
OBJ_BASE* AsObject(OBJNODE* node) { return static_cast<OBJ_BASE*>(node); }

// Half-open test: with r.x 10 and width 5, x values 10 to 14 hit and 15 does not.
bool Contains(const GFXRECT& r, int32_t x, int32_t y) {
  return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
}

// Turning, moving and the timer of a moving object; OBJ_CHANGE when it moved or turned.
int32_t MaintainMover(OBJ_MOVER* mover) {
  int32_t result = 0;
  // A turn counts as a change only while OBJ_TURNING is set and the step actually turned. The
  // timer below never adds OBJ_CHANGE.
  if ((mover->State() & OBJ_TURNING) != 0 && mover->TurnStep() != 0) result = OBJ_CHANGE;
  if (mover->IsMoving() != 0 && mover->MoveStep() != 0) {
    // The move hook runs before the element is refreshed.
    mover->OnMoved();
    mover->RefreshElement();
    result = OBJ_CHANGE;
  }
  // Ticks only objects that have the OBJ_USER_TIMED user flag and an armed timer. TimerExpired
  // then runs the action and disarms.
  if ((mover->GetUserFlags() & OBJ_USER_TIMED) != 0 && (mover->State() & OBJ_TIMER) != 0 &&
      mover->TimerTick() != 0) {
    mover->TimerExpired();
  }
  return result;
}

}  // namespace

OBJ_CTRL_BASE::OBJ_CTRL_BASE() { OBJLIST_Init(&objects); }

// Inside a destructor, this virtual call binds to OBJ_CTRL_BASE::DeleteAll and not to a subclass
// override.
OBJ_CTRL_BASE::~OBJ_CTRL_BASE() { DeleteAll(); }

int16_t OBJ_CTRL_BASE::Init() {
  OBJLIST_Init(&objects);
  return 0;
}

int16_t OBJ_CTRL_BASE::Add(OBJ_BASE* object) { return OBJLIST_Append(&objects, object); }

void OBJ_CTRL_BASE::DeleteAll() {
  // Each object is unlinked before it is destroyed, so the loop always works on a live head until
  // the list is empty.
  while (objects.first != nullptr) {
    OBJ_BASE* object = AsObject(objects.first);
    OBJLIST_Unlink(&objects, object);
    if (object->GetViewElement() != nullptr) object->RemoveFromView();
    object->Destroy();
  }
}

int32_t OBJ_CTRL_BASE::UpdateVisibility(OBJ_BASE* object, int16_t offsetX, int16_t offsetY) {
  KORVIEW* view = object->GetView();
  if (view == nullptr) return 0;
  const GFXRECT area = view->GetViewRect();
  const int32_t x = object->GetX(), y = object->GetY();
  const int32_t w = object->Width(), h = object->Height();
  // The corners are tested including the view's right and bottom edges, unlike Contains, and one
  // corner inside is enough. Example: with view (0, 0, 320, 200) and a 20 by 20 object at (310,
  // 190), corner (310, 190) lies inside, so the object counts as visible.
  const int32_t corners[4][2] = {{x, y}, {x, y + h}, {x + w, y}, {x + w, y + h}};
  bool outside = true;
  for (const auto& corner : corners) {
    if (corner[0] >= area.x && corner[0] <= area.x + area.width && corner[1] >= area.y &&
        corner[1] <= area.y + area.height) {
      outside = false;
    }
  }
  const uint32_t state = object->State();
  if ((state & OBJ_SHOWN) != 0) {
    // A shown object that left the view is only moved to the park position and marked; taking it
    // out of the view is left to RemoveParked. Objects already parked or marked OBJ_NEVER_PARK
    // give 0.
    if (outside && (state & OBJ_NEVER_PARK) == 0 && (state & OBJ_PARKED) == 0) {
      object->MoveElementTo(OBJ_PARK_POSITION, OBJ_PARK_POSITION);
      object->AddState(OBJ_PARKED);
      return OBJ_CHANGE;
    }
    return 0;
  }
  // A hidden object outside the view stays hidden. When creating the element or adding it to the
  // view fails, the object stays unshown and is tried again on the next pass.
  if (outside || object->VIEW_CreateObject(offsetX, offsetY) != 0) return 0;
  if (view->AddElement(object->GetViewElement()) != 0) return 0;
  object->AddState(OBJ_SHOWN);
  return OBJ_CHANGE;
}

int32_t OBJ_CTRL_BASE::UpdateAllVisibility(int16_t offsetX, int16_t offsetY) {
  int32_t result = 0;
  for (OBJNODE* node = objects.first; node != nullptr; node = node->next) {
    result |= UpdateVisibility(AsObject(node), offsetX, offsetY);
  }
  return result;
}

void OBJ_CTRL_BASE::RemoveFromView(OBJ_BASE* object) { object->RemoveFromView(); }

void OBJ_CTRL_BASE::RemoveParked() {
  for (OBJNODE* node = objects.first; node != nullptr; node = node->next) {
    // Parked objects stay in the list; only their view elements are removed.
    if ((AsObject(node)->State() & OBJ_PARKED) != 0) RemoveFromView(AsObject(node));
  }
}

void OBJ_CTRL_BASE::ScrollAll(int16_t dx, int16_t dy) {
  for (OBJNODE* node = objects.first; node != nullptr; node = node->next) {
    // Parked objects still carry OBJ_SHOWN, so they are moved along as well.
    if ((AsObject(node)->State() & OBJ_SHOWN) != 0) AsObject(node)->MoveElementBy(dx, dy);
  }
}

OBJ_BASE* OBJ_CTRL_BASE::HitFrom(OBJNODE* node, int32_t x, int32_t y) {
  for (; node != nullptr; node = node->next) {
    OBJ_BASE* object = AsObject(node);
    if ((object->State() & OBJ_HITTABLE) != 0 && Contains(object->WorldRect(), x, y)) return object;
  }
  return nullptr;
}

OBJ_BASE* OBJ_CTRL_BASE::HitTest(int32_t x, int32_t y) { return HitFrom(objects.first, x, y); }

OBJ_BASE* OBJ_CTRL_BASE::NextHit(OBJ_BASE* after, int32_t x, int32_t y) {
  // Passing each result back as `after` walks every hit at the point in list order; a null `after`
  // ends the walk.
  return after != nullptr ? HitFrom(after->next, x, y) : nullptr;
}

OBJ_BASE* OBJ_CTRL_BASE::Collision(OBJ_BASE* object) {
  const GFXRECT mine = object->WorldRect();
  for (OBJNODE* node = objects.first; node != nullptr; node = node->next) {
    OBJ_BASE* other = AsObject(node);
    // The tested object itself need not carry OBJ_COLLIDES; only the others must.
    if (other == object || (other->State() & OBJ_COLLIDES) == 0) continue;
    const GFXRECT theirs = other->WorldRect();
    if (GFXRECT_Overlap(&mine, &theirs) != 0) return other;
  }
  return nullptr;
}

int32_t OBJ_CTRL_BASE::UpdateAll() {
  int32_t result = 0;
  // A deletion requested during these updates takes effect only in Maintain.
  for (OBJNODE* node = objects.first; node != nullptr; node = node->next) result |= AsObject(node)->Update();
  return result;
}

int32_t OBJ_CTRL_BASE::Maintain() {
  int32_t result = 0;
  OBJNODE* node = objects.first;
  while (node != nullptr) {
    OBJ_BASE* object = AsObject(node);
    // The next node is read before the object may be destroyed, because the destroyed node's link
    // cannot be used afterwards.
    node = node->next;
    if (object->DeletionRequested() != 0) {
      object->RemoveFromView();
      OBJLIST_Unlink(&objects, object);
      object->Destroy();
      result |= OBJ_CHANGE;
      continue;
    }
    if ((object->State() & OBJ_FRAME_HOOK) != 0) object->OnFrame();
    // The user flag spares plain objects the dynamic_cast, and the cast still guards against the
    // flag being set on an object that is not a mover.
    if ((object->GetUserFlags() & OBJ_USER_MOVER) != 0) {
      if (auto* mover = dynamic_cast<OBJ_MOVER*>(object)) result |= MaintainMover(mover);
    }
  }
  return result;
}

OBJ_BASE* OBJ_CTRL_BASE::CreateObject(int16_t layer, KORVIEW* view) {
  auto* object = BL_NEW OBJ_BASE(layer, view);
  // A failed allocation gives null. A failed Add destroys the new object, so the caller never owns
  // it.
  if (object != nullptr && Add(object) != 0) {
    object->Destroy();
    return nullptr;
  }
  return object;
}
