// ANIMATION: steps through a run of a graphic library's entries at a fixed frame time, forwards or
// backwards, looping or once; ANIM_SPRITE is an animation whose frames a sprite shows. Animations are
// stopped until their owner starts them; ANIM_SYSTEM advances the running ones. Main thread only.
#pragma once
#include <cstdint>

#include "engine/common/src/list/bitflags.h"
#include "engine/common/src/os/ticktimer.h"
#include "engine/gfx/src/obj/sprite.h"

class FCFLIB_OSGFXOBJ;
class ANIM_SYSTEM;
struct GFXOBJ16;

// The millisecond clock animations and the animation system run on.
typedef uint32_t (*ANIM_CLOCK)();

// Animation flag bits.
enum ANIM_FLAG : uint32_t {
  ANIM_RUNNING = 1,
  ANIM_PAUSED = 2,
  ANIM_ONCE = 4,       // stop at the end instead of wrapping
  ANIM_BACKWARD = 8,   // step -1
};

class ANIMATION {
 public:
  // A stopped animation without frames on `clock` (the tick count unless given).
  explicit ANIMATION(ANIM_CLOCK clock = nullptr);
  virtual ~ANIMATION() = default;
  ANIMATION(const ANIMATION&) = delete;
  ANIMATION& operator=(const ANIMATION&) = delete;

  // Frames first..last of `library` (each cut to the library's entry count), `frameTime` ms each,
  // ANIM_FLAG `flags` (ANIM_ONCE, ANIM_BACKWARD); current = first, its object fetched; left stopped.
  void Setup(FCFLIB_OSGFXOBJ* library, int16_t first, int16_t last, int32_t frameTime, uint32_t flags);

  // Slot 1: 1 while running, else 0.
  virtual int32_t IsRunning() const;
  // Slot 2: 1 when running and the frame time has run out at `tick`, else 0.
  virtual int32_t IsDue(uint32_t tick) const;
  // Slot 3: runs from the first frame and shows it.
  virtual void Start();
  // Slot 4: pauses (running off).
  virtual void Stop();
  // Slot 5: runs on from the current frame with a fresh frame time.
  virtual void Resume();
  // Slot 6: sets the frame time in ms.
  virtual void SetFrameTime(int32_t ms);
  // Slot 7: sets the step (+1 or -1).
  virtual void SetStep(int16_t newStep);
  // Slot 8: one step: wraps (wrapped hook) or, playing once, stops at the end (finished hook);
  // otherwise shows the new frame. A stopped animation only moves its counter.
  virtual void Advance();
  // Slot 9: the library object of the current frame, or null.
  virtual GFXOBJ16* GetFrameObject() const;
  // Slot 10: fetches the current frame's object, calls the frame-changed hook, restarts the frame time.
  virtual void ShowFrame();
  // Slot 11: called when a new frame is shown.
  virtual void OnFrameChanged() {}
  // Slot 12: called when a play-once animation reached its end.
  virtual void OnFinished() {}
  // Slot 13: called when the animation wrapped to its other end.
  virtual void OnWrapped() {}

  int16_t Current() const { return current; }
  int16_t First() const { return first; }
  int16_t Last() const { return last; }
  uint32_t Flags() const { return BITFLAGS_Get(&flags); }
  ANIM_CLOCK Clock() const { return clock; }

 protected:
  ANIM_CLOCK clock;
  TICKTIMER frameTimer;
  int32_t frameTime = 0;
  BITFLAGS flags{ANIM_PAUSED};
  int16_t first = 0, last = 0;
  int16_t step = 1;
  int16_t current = 0;
  FCFLIB_OSGFXOBJ* library = nullptr;  // not owned
  GFXOBJ16* frameObject = nullptr;     // the library's
};

// An animation shown by a sprite, registered with an animation system while it exists.
class ANIM_SPRITE : public ANIMATION {
 public:
  // A sprite at (x, y) without a graphic, the animation set up as by Setup and added to `system`
  // (which must outlive it); the animation is left stopped.
  ANIM_SPRITE(int16_t x, int16_t y, ANIM_SYSTEM* system, FCFLIB_OSGFXOBJ* library, int16_t first, int16_t last,
              int32_t frameTime, uint32_t flags);
  // Takes itself out of the animation system.
  ~ANIM_SPRITE() override;

  // The new frame becomes the sprite's graphic, placed at the sprite's position.
  void OnFrameChanged() override;

  SPRITE& Sprite() { return sprite; }

 private:
  SPRITE sprite;
  ANIM_SYSTEM* system;
};
