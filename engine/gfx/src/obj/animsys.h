// ANIM_SYSTEM: the running animations and the libraries they use; once per frame it advances every
// animation that is due, at most once per update interval. It owns neither. Main thread only.
#pragma once
#include <cstdint>

#include "engine/common/src/os/ticktimer.h"
#include "engine/gfx/src/obj/anim.h"

class PTRARY;

class ANIM_SYSTEM {
 public:
  // Room for `libraryCapacity` libraries and `animationCapacity` animations, updating every
  // `interval` ms on `clock` (the tick count unless given). Stays invalid (logged) when a list
  // cannot be made.
  ANIM_SYSTEM(int32_t libraryCapacity, int32_t animationCapacity, int32_t interval, ANIM_CLOCK clock = nullptr);
  // Deletes both lists; libraries and animations stay with their owners.
  virtual ~ANIM_SYSTEM();
  ANIM_SYSTEM(const ANIM_SYSTEM&) = delete;
  ANIM_SYSTEM& operator=(const ANIM_SYSTEM&) = delete;

  // Slot 1: adds an animation; its index, or -1 (full, null or invalid).
  virtual int32_t AddAnimation(ANIMATION* animation);
  // Slot 2: takes an animation out, deleting it with `deleteIt`; 0, or -1 when it is not held.
  virtual int16_t RemoveAnimation(ANIMATION* animation, int32_t deleteIt);
  // Slot 3: adds a library; its index, or -1.
  virtual int32_t AddLibrary(FCFLIB_OSGFXOBJ* library);
  // Slot 4: takes out the library at `index`; 0 or -1.
  virtual int16_t RemoveLibrary(int32_t index);
  // Slot 5: takes out `library`; 0 or -1.
  virtual int16_t RemoveLibrary(FCFLIB_OSGFXOBJ* library);
  // Slot 6: when the update interval has run out, advances every due animation in list order and
  // restarts the interval; the number advanced (0 before the interval is over).
  virtual int32_t Update();

  int32_t IsValid() const { return valid; }
  ANIM_CLOCK Clock() const { return clock; }

 private:
  PTRARY* libraries = nullptr;
  PTRARY* animations = nullptr;
  TICKTIMER updateTimer;
  int32_t interval;
  uint8_t valid = 0;
  ANIM_CLOCK clock;
};
