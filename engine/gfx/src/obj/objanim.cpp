/*
 * OBJ_ANIM creates its VIEW_ANIM and starts it in the constructor, then keeps that one element for
 * its whole life. Entering the view moves the element into place, and leaving parks it at
 * OBJ_PARK_POSITION. Update polls the animation: once it has stopped, the element is parked and
 * deletion is requested. OBJ_ANIM_TIMED adds a timer on the animation's clock, checked before the
 * base test.
 */
#include "engine/gfx/src/obj/objanim.h"

#include "engine/base/src/mem.h"
#include "engine/gfx/src/obj/animsys.h"
#include "engine/gfx/src/obj/viewelem.h"

OBJ_ANIM::OBJ_ANIM(int16_t layer, KORVIEW* view, int32_t startX, int32_t startY, ANIM_SYSTEM* system,
                   FCFLIB_OSGFXOBJ* library, int16_t first, int16_t last, int32_t frameTime, uint32_t animFlags)
    : OBJ_BASE(layer, view) {
  x = prevX = startX;
  y = prevY = startY;
  // The start position is narrowed to int16 for the element.
  auto* anim = BL_NEW VIEW_ANIM(static_cast<int16_t>(startX), static_cast<int16_t>(startY), layer, system, library,
                                first, last, animFlags, frameTime);
  if (anim != nullptr) anim->Animation().Start();
  element = anim;
}

VIEW_ANIM* OBJ_ANIM::Anim() const { return static_cast<VIEW_ANIM*>(element); }

int16_t OBJ_ANIM::VIEW_CreateObject(int16_t offsetX, int16_t offsetY) {
  if (element == nullptr) return -1;
  // Only OBJ_HAS_ELEMENT is set here, not OBJ_SHOWN.
  element->MoveTo(static_cast<int16_t>(x - offsetX), static_cast<int16_t>(y - offsetY));
  state |= OBJ_HAS_ELEMENT;
  return 0;
}

void OBJ_ANIM::Park() {
  if (element != nullptr) element->MoveTo(OBJ_PARK_POSITION, OBJ_PARK_POSITION);
}

void OBJ_ANIM::DeleteViewElement() {
  Park();
  // OBJ_HAS_ELEMENT stays set, because the element is kept for a later return.
  state &= ~OBJ_SHOWN;
}

GFXOBJ16* OBJ_ANIM::GetGraphic() const { return element != nullptr ? element->GetGraphic() : nullptr; }

int32_t OBJ_ANIM::Update() {
  // An object without an element, or with a running animation, returns 0 and never asks for
  // deletion.
  if (element == nullptr || Anim()->Animation().IsRunning() != 0) return 0;
  Park();
  RequestDeletion();
  return 2;
}

void OBJ_ANIM_TIMED::Arm(uint32_t duration) {
  // The timer starts on the animation's clock, or at 0 when there is no animation.
  timer.StartAt(Anim() != nullptr ? Anim()->Animation().Clock()() : 0, duration);
  armed |= 1;
}

int32_t OBJ_ANIM_TIMED::Update() {
  // The timer is only checked while the animation runs, since a stopped one falls through to the
  // base test. Clearing the armed bit makes it fire once.
  if ((armed & 1) != 0 && element != nullptr && Anim()->Animation().IsRunning() != 0 &&
      timer.ExpiredAt(Anim()->Animation().Clock()()) != 0) {
    Park();
    RequestDeletion();
    armed &= ~1;
    return 2;
  }
  return OBJ_ANIM::Update();
}
