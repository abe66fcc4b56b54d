/*
 * Keeps non-owning pointer lists of animations and libraries, and advances animations on a fixed
 * interval. The system becomes valid only after both lists and the update timer are set up. Every
 * member checks `valid`, so a failed system answers -1 or 0. Update reads the clock once, advances
 * each due animation, and restarts the interval from that same reading.
 */
#include "engine/gfx/src/obj/animsys.h"

#include "engine/base/src/mem.h"
#include "engine/common/src/base/log.h"
#include "engine/common/src/list/ptrary.h"
#include "engine/common/src/os/timing.h"

namespace {

// A pointer array of `count` slots that does not own its items, or null.
PTRARY* MakeList(int32_t count) {
  PTRARY* list = BL_NEW PTRARY(count, PTRARY_KEPT);
  // A list made without PTRARY_VALID is deleted and reported as null.
  if (list != nullptr && (list->Flags() & PTRARY_VALID) == 0) {
    delete list;
    return nullptr;
  }
  return list;
}

}  // namespace

ANIM_SYSTEM::ANIM_SYSTEM(int32_t libraryCapacity, int32_t animationCapacity, int32_t interval, ANIM_CLOCK clock)
    : interval(interval), clock(clock != nullptr ? clock : TIMING_Ticks) {
  libraries = MakeList(libraryCapacity);
  if (libraries == nullptr) {
    LOG_Write(nullptr, LOG_ERROR, "ANIM_SYSTEM: Cannot alloc lib_list.");
    return;
  }
  animations = MakeList(animationCapacity);
  if (animations == nullptr) {
    LOG_Write(nullptr, LOG_ERROR, "ANIM_SYSTEM: Cannot alloc anim_list.");
    return;
  }
  updateTimer.StartAt(this->clock(), static_cast<uint32_t>(interval));
  valid = 1;
}

ANIM_SYSTEM::~ANIM_SYSTEM() {
  delete animations;
  delete libraries;
}

int32_t ANIM_SYSTEM::AddAnimation(ANIMATION* animation) { return valid ? animations->Add(animation) : -1; }

int16_t ANIM_SYSTEM::RemoveAnimation(ANIMATION* animation, int32_t deleteIt) {
  // Detach leaves the animation alive, and it is deleted only when `deleteIt` is nonzero.
  // ANIM_SPRITE's destructor passes 0.
  if (!valid || animations->Detach(animation) < 0) return -1;
  if (deleteIt != 0) delete animation;
  return 0;
}

int32_t ANIM_SYSTEM::AddLibrary(FCFLIB_OSGFXOBJ* library) { return valid ? libraries->Add(library) : -1; }

int16_t ANIM_SYSTEM::RemoveLibrary(int32_t index) {
  if (!valid || libraries->Get(index) == nullptr) return -1;
  return libraries->Remove(index);
}

int16_t ANIM_SYSTEM::RemoveLibrary(FCFLIB_OSGFXOBJ* library) {
  return valid && libraries->Detach(library) >= 0 ? 0 : -1;
}

int32_t ANIM_SYSTEM::Update() {
  if (!valid) return 0;
  const uint32_t now = clock();
  if (updateTimer.ExpiredAt(now) == 0) return 0;
  int32_t advanced = 0;
  // Size is read again on every pass, and empty slots are skipped.
  for (int32_t i = 0; i < animations->Size(); ++i) {
    auto* animation = static_cast<ANIMATION*>(animations->Get(i));
    if (animation != nullptr && animation->IsDue(now) != 0) {
      animation->Advance();
      ++advanced;
    }
  }
  // The interval restarts from `now`, so a late update does not catch up. With an interval of 20
  // and an update at 35, the next one is due at 55.
  updateTimer.StartAt(now, static_cast<uint32_t>(interval));
  return advanced;
}
