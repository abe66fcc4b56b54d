// Animated objects: objects whose view element is a VIEW_ANIM made at construction and kept for
// their whole life (leaving the view parks it); a play-once animation that ended deletes the object.
// OBJ_ANIM_TIMED also deletes itself when an armed duration ran out. Main thread only.
#pragma once
#include <cstdint>

#include "engine/common/src/os/ticktimer.h"
#include "engine/gfx/src/obj/objbase.h"

class ANIM_SYSTEM;
class FCFLIB_OSGFXOBJ;
class VIEW_ANIM;

class OBJ_ANIM : public OBJ_BASE {
 public:
  // At (x, y) in `layer` of `view`, its running animation of frames first..last of `library` on
  // `system`.
  OBJ_ANIM(int16_t layer, KORVIEW* view, int32_t x, int32_t y, ANIM_SYSTEM* system, FCFLIB_OSGFXOBJ* library,
           int16_t first, int16_t last, int32_t frameTime, uint32_t animFlags);

  // Moves the existing element to (x - offsetX, y - offsetY). 0, or -1 without an element.
  int16_t VIEW_CreateObject(int16_t offsetX, int16_t offsetY) override;
  // Parks the element and keeps it.
  void DeleteViewElement() override;
  // The animation's current frame object.
  GFXOBJ16* GetGraphic() const override;
  // 2 (and a deletion request) once the animation stopped by itself, else 0.
  int32_t Update() override;

  VIEW_ANIM* Anim() const;

 protected:
  // Parks the element at the park position.
  void Park();
};

class OBJ_ANIM_TIMED : public OBJ_ANIM {
 public:
  using OBJ_ANIM::OBJ_ANIM;
  // Deletes the object `duration` ms from now on `clock` (the animation system's), while it runs.
  void Arm(uint32_t duration);
  // Also 2 (park, deletion request, disarm) when armed, running and the duration ran out.
  int32_t Update() override;

 private:
  int32_t armed = 0;
  TICKTIMER timer;
};
