/*
 * Implements OBJ_MOVER's movement, turning and timer, and OBJ_TIMED's lifetime. Each movement step
 * adds the velocity to fractional accumulators and moves only by whole pixels, and it counts down
 * remaining steps only on steps that moved. Turning likewise accumulates turnSpeed and turns one
 * direction per whole unit, while steering re-aims one direction at a time until the point lies
 * close enough ahead. The state bits OBJ_MOVING, OBJ_TURNING, OBJ_STEERING, OBJ_ARRIVED and
 * OBJ_TIMER select what a maintenance pass runs. The timer owns its action and deletes it on
 * re-arm, disarm and destruction.
 */
#include "engine/gfx/src/obj/objmove.h"

#include <cmath>
#include <initializer_list>

#include "engine/common/src/misc/miscmath.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDirectionRadians = 0.3926991;          // pi / 8
constexpr double kCloseEnough = 0.21380283336931943;     // 12.25 degrees
// Caps the turns that one TurnStep may take, so a large turnSpeed cannot spin the object many
// times round in a single step.
constexpr int kMaxTurnsPerStep = 16;

// Corrects a single wrap only, so -1 gives 15 and 16 gives 0. This covers the turns by one that
// TurnStep and SteerTo make.
int16_t WrapDirection(int32_t d) {
  if (d < 0) return static_cast<int16_t>(d + OBJ_DIRECTIONS);
  if (d >= OBJ_DIRECTIONS) return static_cast<int16_t>(d - OBJ_DIRECTIONS);
  return static_cast<int16_t>(d);
}

// Out-of-range directions become 0; for example, 16 and -1 both give 0.
int16_t ValidDirection(int16_t d) { return d >= 0 && d < OBJ_DIRECTIONS ? d : 0; }

// The whole pixels of an accumulator (towards zero), taken out of it; signed like the velocity.
int32_t TakeWhole(float& acc, float velocity) {
  // Example: velocity 0.4 fills the accumulator to 0.4, 0.8 and 1.2, so the third step takes 1 and
  // leaves 0.2. With -0.4 the accumulator reaches -1.2, the step takes -1 and leaves -0.2.
  const auto whole = static_cast<int32_t>(std::fabs(acc));
  if (velocity >= 0) {
    acc -= static_cast<float>(whole);
    return whole;
  }
  acc += static_cast<float>(whole);
  return -whole;
}

}  // namespace

// The user flag lets the maintenance pass find movers without casting every object.
OBJ_MOVER::OBJ_MOVER(int16_t layer, KORVIEW* view) : OBJ_BASE(layer, view) { userFlags |= OBJ_USER_MOVER; }

OBJ_MOVER::~OBJ_MOVER() { delete timerAction; }

void OBJ_MOVER::ArmTimer(int32_t count, OBJ_TIMER_ACTION* action) {
  // A previously armed action is deleted before the new one is taken over.
  delete timerAction;
  timerCount = count;
  timerAction = action;
  state |= OBJ_TIMER;
}

void OBJ_MOVER::DisarmTimer() {
  delete timerAction;
  timerAction = nullptr;
  state &= ~OBJ_TIMER;
}

void OBJ_MOVER::TimerExpired() {
  if (timerAction != nullptr) timerAction->Expire();
  DisarmTimer();
}

int32_t OBJ_MOVER::TimerTick() {
  --timerCount;
  // Expiry comes one tick after zero: a count of 2 ticks to 1, 0 and -1, and the timer expires on
  // the third tick.
  return timerCount < 0 ? 1 : 0;
}

void OBJ_MOVER::MoveEndlessly(float vx, float vy) { Move(vx, vy, -1); }

void OBJ_MOVER::Move(float vx, float vy, int16_t steps) {
  velocityX = vx;
  velocityY = vy;
  // Clearing the accumulators keeps leftover fractions of an earlier movement out of the new one.
  accX = 0;
  accY = 0;
  remainingSteps = steps;
  state &= ~OBJ_ARRIVED;
  state |= OBJ_MOVING;
}

void OBJ_MOVER::ContinueEndlessly() {
  remainingSteps = -1;
  state &= ~OBJ_ARRIVED;
  state |= OBJ_MOVING;
}

void OBJ_MOVER::StopMoving() { state &= ~OBJ_MOVING; }

int32_t OBJ_MOVER::MoveStep() {
  accX += velocityX;
  accY += velocityY;
  const int32_t moveX = TakeWhole(accX, velocityX);
  const int32_t moveY = TakeWhole(accY, velocityY);
  // Sub-pixel steps return 0 and do not count against remainingSteps.
  if (moveX == 0 && moveY == 0) return 0;
  MoveBy(moveX, moveY);
  // Only a positive count ends the movement; -1, and equally 0, move without limit. On the last
  // counted step the object is marked arrived and stopped before the OnArrived hook runs.
  if (remainingSteps >= 1 && --remainingSteps == 0) {
    state |= OBJ_ARRIVED;
    StopMoving();
    OnArrived();
  }
  return 1;
}

int32_t OBJ_MOVER::HasArrived() const { return (state & OBJ_ARRIVED) != 0 ? 1 : 0; }
void OBJ_MOVER::PauseMoving() { state &= ~OBJ_MOVING; }
void OBJ_MOVER::ResumeMoving() { state |= OBJ_MOVING; }
int32_t OBJ_MOVER::IsMoving() const { return (state & OBJ_MOVING) != 0 ? 1 : 0; }

void OBJ_MOVER::Push(float dx, float dy) {
  accX += dx;
  accY += dy;
}

void OBJ_MOVER::SetVelocity(float vx, float vy) {
  velocityX = vx;
  velocityY = vy;
}

float OBJ_MOVER::VelocityX() const { return velocityX; }
float OBJ_MOVER::VelocityY() const { return velocityY; }

void OBJ_MOVER::SetSpeedLevel(int16_t level) {
  const int16_t valid = level >= 0 && level <= 4 ? level : 0;
  // The hook runs before stopping or continuing, so it can set the velocity that ContinueEndlessly
  // then uses. Levels outside 0..4, such as 5, stop the object.
  OnSpeedLevel(valid);
  if (valid == 0) {
    StopMoving();
  } else {
    ContinueEndlessly();
  }
}

void OBJ_MOVER::SlowDown(float amount) {
  // Only the sign at the start decides. For example, 0.3 with amount 0.5 becomes -0.2, while an
  // exact 0 stays 0.
  for (float* v : {&velocityX, &velocityY}) {
    if (*v > 0) {
      *v -= amount;
    } else if (*v < 0) {
      *v += amount;
    }
  }
}

void OBJ_MOVER::SetDirection(int16_t newDirection) {
  direction = ValidDirection(newDirection);
  OnDirection();
}

int16_t OBJ_MOVER::GetDirection() const { return direction; }

void OBJ_MOVER::TurnBy(int16_t n) { direction = WrapDirection(direction + n); }

void OBJ_MOVER::StartTurning(int16_t d, float speed) {
  // The sign of `speed` alone chooses the way round; no shorter way is worked out here.
  targetDirection = ValidDirection(d);
  turnSpeed = speed;
  turnAcc = 0;
  state |= OBJ_TURNING;
}

void OBJ_MOVER::SteerTo(int32_t px, int32_t py, float speed) {
  // The target is only the next direction in the turn's sign, and the turn speed takes that same
  // sign. While steering, TurnStep moves the target on one direction at a time.
  const int32_t sign = TurnSignTo(px, py);
  if (sign == 0) return;
  targetX = px;
  targetY = py;
  targetDirection = WrapDirection(direction + sign);
  turnSpeed = sign < 0 ? -speed : speed;
  turnAcc = 0;
  state |= OBJ_TURNING | OBJ_STEERING;
}

void OBJ_MOVER::StopTurning() { state &= ~(OBJ_TURNING | OBJ_STEERING); }

int32_t OBJ_MOVER::TurnStep() {
  // Example: speed 0.5 gives 0.5, then 1.0, which is not above 1 and so does not turn, then 1.5,
  // which turns once and leaves 0.5.
  turnAcc += turnSpeed;
  bool turned = false;
  for (int turns = 0; std::fabs(turnAcc) > 1 && turns < kMaxTurnsPerStep; ++turns) {
    if (turnSpeed > 0) {
      TurnBy(1);
      turnAcc -= 1;
    } else {
      TurnBy(-1);
      turnAcc += 1;
    }
    turned = true;
    // Reaching the target ends the step. A steering object then aims one direction further if the
    // point is still not close enough; otherwise turning stops.
    if (direction != targetDirection) continue;
    if (IsSteering() != 0) {
      const int32_t sign = TurnSignTo(targetX, targetY);
      if (sign == 0) {
        StopTurning();
      } else {
        targetDirection = WrapDirection(direction + sign);
      }
    } else {
      StopTurning();
    }
    break;
  }
  if (!turned) return 0;
  OnTurned();
  return 1;
}

double OBJ_MOVER::AngleTo(int32_t px, int32_t py) const { return MISCMATH_Angle(px - x - 40, py - y - 40); }

int16_t OBJ_MOVER::DirectionTo(int32_t px, int32_t py) const {
  // The quotient is truncated, so 359 degrees gives 15.95, which is read as direction 15.
  return static_cast<int16_t>(AngleTo(px, py) / 22.5);
}

int32_t OBJ_MOVER::TurnSignTo(int32_t px, int32_t py) const {
  // Converts the angle from degrees to radians and compares it with the direction's own angle,
  // which is the direction times pi / 8.
  const double target = AngleTo(px, py) / 360.0 * 2.0 * kPi;
  double current = direction * kDirectionRadians;
  // For direction 0 and a target past pi, the current angle is read as 2 pi, so a point at 350
  // degrees counts as 10 degrees away and not 350.
  if (current < 0.0001 && target > kPi) current += 2.0 * kPi;
  const double diff = target - current;
  if (std::fabs(diff) <= kCloseEnough) return 0;
  // Example: direction 0 and a point at 300 degrees give a target of about 5.24 against 2 pi, a
  // diff of about -1.05, so -1 (counter-clockwise). Direction 1 with the same point gives a diff
  // of about 4.84, which is above pi, so also -1.
  return (diff > -kPi && diff < 0) || diff > kPi ? -1 : 1;
}

int32_t OBJ_MOVER::IsSteering() const { return (state & OBJ_STEERING) != 0 ? 1 : 0; }

OBJ_TIMED::OBJ_TIMED(int32_t lifetime, int16_t layer, KORVIEW* view, GFXOBJ16* graphic, int32_t startX,
                     int32_t startY)
    : OBJ_MOVER(layer, view), lifetime(lifetime) {
  userFlags |= OBJ_USER_TIMED;
  SetGraphic(graphic);
  x = prevX = startX;
  y = prevY = startY;
}

int32_t OBJ_TIMED::Update() {
  if (lifetime < 0) {
    // A lifetime of 2 counts down to 1, 0 and -1 over three updates, and the fourth update
    // requests deletion; the returned 2 equals OBJ_CHANGE.
    RequestDeletion();
    return 2;
  }
  --lifetime;
  return 0;
}
