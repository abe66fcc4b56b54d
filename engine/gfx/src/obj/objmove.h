// Moving objects: a velocity with sub-pixel accumulation and an optional step count, one of 16
// compass directions (0 = up, clockwise, 22.5 degrees apart) with smooth turning and steering towards
// a point, and a count-down timer with an attached action. OBJ_CTRL_BASE's maintenance pass drives
// turning, moving and the timer. Main thread only.
#pragma once
#include <cstdint>

#include "engine/gfx/src/obj/objbase.h"

// What a moving object's timer does when it runs out; owned by the object while armed.
class OBJ_TIMER_ACTION {
 public:
  virtual ~OBJ_TIMER_ACTION() = default;
  // Called once when the timer ran out.
  virtual void Expire() = 0;
};

// Number of compass directions.
constexpr int16_t OBJ_DIRECTIONS = 16;

class OBJ_MOVER : public OBJ_BASE {
 public:
  // Direction 0, not moving, not turning, no timer; user flag OBJ_USER_MOVER set.
  OBJ_MOVER(int16_t layer, KORVIEW* view);
  // Destroys an armed timer's action.
  ~OBJ_MOVER() override;

  // Arms the timer for `count` ticks with `action` (owned from now on; may be null).
  virtual void ArmTimer(int32_t count, OBJ_TIMER_ACTION* action);
  // Disarms the timer and destroys its action.
  virtual void DisarmTimer();
  // Runs the action, then disarms.
  virtual void TimerExpired();
  // Counts the timer down; 1 once the count is below 0 (expired), else 0.
  virtual int32_t TimerTick();
  // Moves with (vx, vy) pixels per step without a step limit.
  virtual void MoveEndlessly(float vx, float vy);
  // Moves with (vx, vy) pixels per step for `steps` steps that move whole pixels (-1 = unlimited).
  virtual void Move(float vx, float vy, int16_t steps);
  // Moves on with the current velocity without a step limit.
  virtual void ContinueEndlessly();
  virtual void StopMoving();
  // One movement step; 1 when whole pixels moved, else 0.
  virtual int32_t MoveStep();
  // Called after a step that moved.
  virtual void OnMoved() {}
  // Called after a turning step that turned.
  virtual void OnTurned() {}
  virtual int32_t HasArrived() const;
  // Called when the steps ran out.
  virtual void OnArrived() {}
  virtual void PauseMoving();
  virtual void ResumeMoving();
  virtual int32_t IsMoving() const;
  // Adds (dx, dy) to the accumulators.
  virtual void Push(float dx, float dy);
  virtual void SetVelocity(float vx, float vy);
  virtual float VelocityX() const;
  virtual float VelocityY() const;
  // Speed level 0..4 (others read as 0): the hook decides the velocity; 0 stops, others move on.
  virtual void SetSpeedLevel(int16_t level);
  // Reduces each velocity component towards and past 0 by `amount`.
  virtual void SlowDown(float amount);
  // Called by SetSpeedLevel before it stops or continues.
  virtual void OnSpeedLevel(int16_t) {}
  // Sets the direction 0..15 (others read as 0), then calls the direction hook.
  virtual void SetDirection(int16_t newDirection);
  virtual int16_t GetDirection() const;
  // Turns by `n` directions, wrapping into 0..15.
  virtual void TurnBy(int16_t n);
  // Starts turning towards direction `d` (0..15, others read as 0) by `speed` directions per step.
  virtual void StartTurning(int16_t d, float speed);
  // Starts turning towards the point (px, py) and keeps steering at it; nothing when it already lies
  // ahead.
  virtual void SteerTo(int32_t px, int32_t py, float speed);
  virtual void StopTurning();
  // One turning step; 1 when it turned, else 0.
  virtual int32_t TurnStep();
  // Called by SetDirection.
  virtual void OnDirection() {}
  // Compass angle 0..360 from the position + (40, 40) to the point.
  virtual double AngleTo(int32_t px, int32_t py) const;
  // The direction (angle / 22.5, truncated) towards the point.
  virtual int16_t DirectionTo(int32_t px, int32_t py) const;
  // -1 or +1: the shorter way round towards the point; 0 when it lies within 12.25 degrees.
  virtual int32_t TurnSignTo(int32_t px, int32_t py) const;
  virtual int32_t IsSteering() const;

  int16_t TargetDirection() const { return targetDirection; }

 protected:
  int32_t targetX = 0, targetY = 0;
  float velocityX = 0, velocityY = 0;
  float accX = 0, accY = 0;
  int16_t remainingSteps = -1;
  int16_t direction = 0;
  int16_t targetDirection = 0;
  float turnSpeed = 0;
  float turnAcc = 0;
  int32_t timerCount = 0;
  OBJ_TIMER_ACTION* timerAction = nullptr;
};

// A moving object that lives `lifetime` maintenance passes and then asks to be deleted.
class OBJ_TIMED : public OBJ_MOVER {
 public:
  // At (x, y) with `graphic` in `layer` of `view`; user flag OBJ_USER_TIMED set.
  OBJ_TIMED(int32_t lifetime, int16_t layer, KORVIEW* view, GFXOBJ16* graphic, int32_t x, int32_t y);
  // Counts the lifetime down; requests deletion (2) once it was already below 0.
  int32_t Update() override;

 private:
  int32_t lifetime;
};
