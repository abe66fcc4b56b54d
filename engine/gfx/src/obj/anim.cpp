/*
 * Steps a frame counter through a graphic library. Setup clamps the frame range, fetches the first
 * object and leaves the animation paused. Start or Resume set it running. The animation system
 * then calls Advance whenever IsDue holds. Advance moves by the step, wraps or stops at an end,
 * and calls ShowFrame. ShowFrame fetches the library object, fires the frame-changed hook and
 * restarts the frame timer. ANIM_SPRITE hands each new frame to its sprite and stays registered
 * with its system for its lifetime.
 */
#include "engine/gfx/src/obj/anim.h"

#include <algorithm>

#include "engine/common/src/os/timing.h"
#include "engine/gfx/src/obj/animsys.h"
#include "engine/gfx/src/obj/fcflib_osgfxobj.h"

ANIMATION::ANIMATION(ANIM_CLOCK clock) : clock(clock != nullptr ? clock : TIMING_Ticks) {}

void ANIMATION::Setup(FCFLIB_OSGFXOBJ* lib, int16_t firstFrame, int16_t lastFrame, int32_t ms, uint32_t animFlags) {
  library = lib;
  frameTime = ms;
  frameTimer.StartAt(clock(), static_cast<uint32_t>(ms));
  const int32_t count = lib != nullptr ? lib->Size() : 0;
  // The frame bounds are clamped to the library's entry count. For example, 5 entries and frames 2
  // through 9 give last = 5.
  first = static_cast<int16_t>(std::min<int32_t>(firstFrame, count));
  last = static_cast<int16_t>(std::min<int32_t>(lastFrame, count));
  current = first;
  // Set replaces every flag, so RUNNING is cleared and only ONCE and BACKWARD are kept from the
  // caller.
  BITFLAGS_Set(&flags, (animFlags & (ANIM_ONCE | ANIM_BACKWARD)) | ANIM_PAUSED);
  step = (animFlags & ANIM_BACKWARD) != 0 ? -1 : 1;
  frameObject = GetFrameObject();
}

int32_t ANIMATION::IsRunning() const { return BITFLAGS_Test(&flags, ANIM_RUNNING); }

int32_t ANIMATION::IsDue(uint32_t tick) const { return IsRunning() != 0 && frameTimer.ExpiredAt(tick) != 0 ? 1 : 0; }

void ANIMATION::Start() {
  BITFLAGS_Add(&flags, ANIM_RUNNING);
  BITFLAGS_Remove(&flags, ANIM_PAUSED);
  current = first;
  ShowFrame();
}

void ANIMATION::Stop() {
  BITFLAGS_Add(&flags, ANIM_PAUSED);
  BITFLAGS_Remove(&flags, ANIM_RUNNING);
}

void ANIMATION::Resume() {
  BITFLAGS_Add(&flags, ANIM_RUNNING);
  BITFLAGS_Remove(&flags, ANIM_PAUSED);
  frameTimer.StartAt(clock(), static_cast<uint32_t>(frameTime));
}

void ANIMATION::SetFrameTime(int32_t ms) { frameTime = ms; }

void ANIMATION::SetStep(int16_t newStep) { step = newStep; }

void ANIMATION::Advance() {
  // The counter moves before the running check, so a stopped animation's counter still changes.
  current = static_cast<int16_t>(current + step);
  if (IsRunning() == 0) return;
  const bool pastEnd = step > 0 ? current > last : current < first;
  if (pastEnd) {
    if (BITFLAGS_Test(&flags, ANIM_ONCE) != 0) {
      Stop();
      OnFinished();
      return;
    }
    // With step +1, first 0 and last 3, the current frame 4 wraps to 0.
    current = step > 0 ? first : last;
    OnWrapped();
  }
  ShowFrame();
}

GFXOBJ16* ANIMATION::GetFrameObject() const { return library != nullptr ? library->Object(current) : nullptr; }

void ANIMATION::ShowFrame() {
  frameObject = GetFrameObject();
  OnFrameChanged();
  // The frame time counts from when each frame is shown.
  frameTimer.StartAt(clock(), static_cast<uint32_t>(frameTime));
}

ANIM_SPRITE::ANIM_SPRITE(int16_t x, int16_t y, ANIM_SYSTEM* system, FCFLIB_OSGFXOBJ* lib, int16_t firstFrame,
                         int16_t lastFrame, int32_t ms, uint32_t animFlags)
    : ANIMATION(system != nullptr ? system->Clock() : nullptr), sprite(nullptr, x, y), system(system) {
  Setup(lib, firstFrame, lastFrame, ms, animFlags);
  if (system != nullptr) system->AddAnimation(this);
}

ANIM_SPRITE::~ANIM_SPRITE() {
  if (system != nullptr) system->RemoveAnimation(this, 0);
}

void ANIM_SPRITE::OnFrameChanged() {
  sprite.SetGraphic(frameObject);
  // Re-setting the sprite's own position places the new graphic.
  sprite.SetPosition(sprite.X(), sprite.Y());
}
