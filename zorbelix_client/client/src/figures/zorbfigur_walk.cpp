// Walking along path-finder routes, dipping and jumping onto exits.
#include <algorithm>

#include "engine/common/src/base/log.h"
#include "engine/tileengine/src/tileclock.h"
#include "zorbelix_client/client/src/figures/figurworld.h"
#include "zorbelix_client/client/src/figures/zorbfigur.h"

namespace {

// Pixel steps of the eight jump directions (0 up, clockwise).
constexpr int32_t kJumpX[8] = {0, 1, 1, 1, 0, -1, -1, -1};
// Diagonal directions step one pixel on each axis per pixel taken, so an 80-pixel diagonal jump
// moves 80 pixels across and 80 up or down.
constexpr int32_t kJumpY[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
// The facing of each jump direction.
constexpr int16_t kJumpFacing[8] = {0, 0, 1, 2, 2, 2, 3, 0};
// Pixel steps of the route directions 1 up, 2 right, 3 down, 4 left.
constexpr int32_t kStepX[5] = {0, 0, 1, 0, -1};
// Entry 0 is unused; route steps are 1 to 4, and step - 1 is the facing (0 up, 1 right, 2 down, 3
// left), the same facings kJumpFacing gives.
constexpr int32_t kStepY[5] = {0, -1, 0, 1, 0};

}  // namespace

// Only whole pixels count, and `since` moves on by the time they took, so the rest carries into
// the next call. Example: 100 ms gives 8500 / 1000 = 8 pixels and moves `since` by 8000 / 85 = 94
// ms, leaving 6 ms.
int32_t ZORBFIGUR::PixelsSince(uint32_t now, uint32_t& since) {
  const auto pixels = static_cast<int32_t>(static_cast<int64_t>(now - since) * FIGUR_WALK_SPEED / 1000);
  if (pixels > 0) since += static_cast<uint32_t>(static_cast<int64_t>(pixels) * 1000 / FIGUR_WALK_SPEED);
  return pixels;
}

void ZORBFIGUR::MoveTo(int32_t px, int32_t py, int16_t toX, int16_t toY) {
  // A new destination while walking replaces any queued one and cancels a pending jump; (px, py)
  // is ignored here.
  if (moving) {
    LOG_Write(nullptr, LOG_INFO, "Zorbelix FIGUR: New Move!");
    queued = true;
    queuedX = toX;
    queuedY = toY;
    jumpPending = false;
    return;
  }
  LOG_Write(nullptr, LOG_INFO, "Zorbelix FIGUR: Move To Pos!");
  // WalkStep and JumpStep change depth by the same vertical amount as y, so depth stays y + 186.
  x = px;
  y = py;
  depth = py + 186;
  RequestRedraw();
  bool started = false;
  // A blocked square is a target only with an exit value; any other blocked square leaves the
  // figure standing.
  if (world != nullptr && world->SquareBlocked(toX, toY)) {
    LOG_Write(nullptr, LOG_INFO, "Zorbelix FIGUR: Test for Jump!");
    if (world->ExitValue(toX, toY) != 0) {
      LOG_Write(nullptr, LOG_INFO, "Zorbelix FIGUR: BeforeJUMP!");
      jumpTargetX = toX;
      jumpTargetY = toY;
      int16_t besideX = 0, besideY = 0;
      if (FindJumpStart(toX, toY, &besideX, &besideY)) {
        jumpPending = true;
        started = StartWalk(besideX, besideY);
        if (!started) {  // the figure stands beside the exit already
          StartJump(jumpTargetX, jumpTargetY);
          started = true;
        }
      }
    }
  } else if (world != nullptr && (toX != SquareX() || toY != SquareY())) {
    started = StartWalk(toX, toY);
    if (started) LOG_Write(nullptr, LOG_INFO, "Zorbelix FIGUR: Move To Pos: START!");
  }
  LOG_Write(nullptr, LOG_INFO, started ? "Zorbelix FIGUR: Go on!" : "Zorbelix FIGUR: Oh no!");
}

// Candidates go below, right, above, left, then the corners; only a strictly shorter route
// replaces the best, so on equal routes the earlier square wins, and the own square counts as 0
// steps.
bool ZORBFIGUR::FindJumpStart(int16_t exitX, int16_t exitY, int16_t* startX, int16_t* startY) {
  // The four squares beside the exit, and only when none of them can be reached its four corners: a
  // straight jump of 80 pixels from any of them ends inside the exit square.
  static constexpr int16_t kAroundX[8] = {0, 1, 0, -1, 1, 1, -1, -1};
  static constexpr int16_t kAroundY[8] = {1, 0, -1, 0, 1, -1, 1, -1};
  int32_t bestSteps = -1;
  for (int32_t i = 0; i < 8 && !(i == 4 && bestSteps >= 0); ++i) {
    const auto sx = static_cast<int16_t>(exitX + kAroundX[i]);
    const auto sy = static_cast<int16_t>(exitY + kAroundY[i]);
    if (world->SquareBlocked(sx, sy)) continue;
    int32_t steps = 0;
    if (sx != SquareX() || sy != SquareY()) {
      const int16_t* found = world->FindRoute(SquareX(), SquareY(), sx, sy);
      if (found == nullptr || found[0] <= 0) continue;
      steps = found[0];
    }
    if (bestSteps < 0 || steps < bestSteps) {
      bestSteps = steps;
      *startX = sx;
      *startY = sy;
    }
  }
  return bestSteps >= 0;
}

// route[0] is the step count and route[1..] the directions 1 to 4; at most 21 entries are copied.
bool ZORBFIGUR::StartWalk(int16_t toX, int16_t toY) {
  const int16_t* found = world->FindRoute(SquareX(), SquareY(), toX, toY);
  if (found == nullptr || found[0] <= 0) return false;
  std::copy(found, found + std::min<int32_t>(found[0] + 1, FIGUR_ROUTE_SIZE), route);
  destX = toX;
  destY = toY;
  routeIndex = 1;
  stepPixels = 0;
  moving = true;
  SetPose(FIGUR_WALK);
  lastMove = clock->Now();
  direction = static_cast<int16_t>(route[1] - 1);
  return true;
}

// Each pass spends pixels on the current step, at most what is left of its 64. Example: 60 pixels
// into a step, 10 new pixels take 4, reach the square and leave 6 for the next step. The walk ends
// after the last step or once the figure stands on the destination.
void ZORBFIGUR::WalkStep(uint32_t now) {
  if (!moving) return;
  int32_t pixels = PixelsSince(now, lastMove);
  while (pixels > 0 && moving) {
    const int16_t step = route[routeIndex];
    direction = static_cast<int16_t>(step - 1);
    const int32_t take = std::min(pixels, FIGUR_SQUARE - stepPixels);
    x += kStepX[step] * take;
    y += kStepY[step] * take;
    depth += kStepY[step] * take;
    stepPixels += take;
    pixels -= take;
    RequestRedraw();
    if (stepPixels < FIGUR_SQUARE) break;
    SquareReached(static_cast<int16_t>(route[0] - routeIndex));
    if (routeIndex < route[0] && (SquareX() != destX || SquareY() != destY)) {
      LOG_Write(nullptr, LOG_ERROR, "Zorbelix FIGUR: Next Dir!");
      ++routeIndex;
      stepPixels = 0;
    } else {
      // A queued move started inside FinishWalk sets moving again, so leftover pixels carry on
      // along the new route.
      FinishWalk();
    }
  }
}

void ZORBFIGUR::SquareReached(int16_t) {
  LOG_Printf(nullptr, LOG_INFO, "Move:Figur dest_xpos: %d dest_ypos:%d tile_xpos: %d tile_ypos: %d ", destX, destY,
             SquareX(), SquareY());
}

// MoveTo clears jumpPending whenever it queues, so at most one of the pending jump and the queued
// destination applies.
void ZORBFIGUR::FinishWalk() {
  moving = false;
  SetPose(FIGUR_STAND);
  if (jumpPending) {
    StartJump(jumpTargetX, jumpTargetY);
    return;
  }
  direction = 2;
  if (queued) {
    queued = false;
    LOG_Write(nullptr, LOG_INFO, "Zorbelix FIGUR: NewMove!");
    // The current position is passed, so the figure does not move by this call.
    MoveTo(x, y, queuedX, queuedY);
  }
}

// Only the signs of the differences count: one square right and two down gives 3, down-right;
// diagonals face up or down. The jump begins with a dip, timed from now.
void ZORBFIGUR::StartJump(int16_t targetX, int16_t targetY) {
  jumpPending = false;
  const int32_t dx = targetX - SquareX(), dy = targetY - SquareY();
  if (dx > 0) {
    jumpDirection = dy > 0 ? 3 : dy < 0 ? 1 : 2;
  } else if (dx < 0) {
    jumpDirection = dy > 0 ? 5 : dy < 0 ? 7 : 6;
  } else {
    jumpDirection = dy > 0 ? 4 : 0;
  }
  direction = kJumpFacing[jumpDirection];
  SetPose(FIGUR_JUMP);
  jumping = true;
  dipState = 1;
  dipOffset = 0;
  jumpDistance = 0;
  lastMove = clock->Now();
}

// Sinking and rising move at walking speed: 20 pixels take about 235 ms. Pixels left when the dip
// ends are dropped, as lastMove has passed them.
void ZORBFIGUR::DipStep(uint32_t now) {
  if (dipState == 0) return;
  int32_t pixels = PixelsSince(now, lastMove);
  while (pixels > 0 && dipState != 0) {
    if (dipState == 1) {
      const int32_t take = std::min(pixels, FIGUR_DIP_DEPTH - dipOffset);
      dipOffset += take;
      pixels -= take;
      if (dipOffset == FIGUR_DIP_DEPTH) dipState = 2;
    } else {
      const int32_t take = std::min(pixels, dipOffset);
      dipOffset -= take;
      pixels -= take;
      if (dipOffset == 0) dipState = 0;
    }
  }
  RequestRedraw();
}

void ZORBFIGUR::JumpStep(uint32_t now) {
  if (!jumping || dipState != 0) return;
  LOG_Printf(nullptr, LOG_INFO, "Jump:Figur dest_xpos: %d dest_ypos:%d from %d::%d:anim %d", jumpTargetX, jumpTargetY,
             SquareX(), SquareY(), pose);
  if (jumpDistance < FIGUR_JUMP_DISTANCE) {
    const int32_t take = std::min(PixelsSince(now, lastMove), FIGUR_JUMP_DISTANCE - jumpDistance);
    x += kJumpX[jumpDirection] * take;
    y += kJumpY[jumpDirection] * take;
    depth += kJumpY[jumpDirection] * take;
    jumpDistance += take;
    RequestRedraw();
  }
  // After 80 pixels the figure stays where it landed; no walk or pose change follows here.
  if (jumpDistance >= FIGUR_JUMP_DISTANCE) {
    jumping = false;
    leftLayer = true;
    LOG_Write(nullptr, LOG_INFO, "ZorbelixClient: Figur leaves layer...");
  }
}
